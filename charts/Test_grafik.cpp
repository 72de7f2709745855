#include "Test_grafik.h"

#include "Device_pixels.h"
#include "Test_chart_layout.h"
#include "axis_labels.h"
#include "cpu_state.h"
#include "raster/Bin_index.h"
#include "raster/pixel_math.h"
#include "raster/plot_frame.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int bin_count = Bin_index::bin_count;

// Reads on white and beside the red bars.
const QColor density_colour(0, 0, 255);

struct Bins
{
    Bin_counts counts{};
    int counted = 0;
};

// The values are sampled a block at a time and sorted afterwards: sorting
// each value as it comes makes every draw wait for the one before to be
// counted. Neighbouring values mostly fall into one bin; counting them in
// separate lanes keeps each increment from waiting for the one before.
// sample(out, n) fills out[0..n-1] with the next n values.
template <typename Sample> Bins sort_into_bins(int sample_count, double x_max, Sample sample)
{
    constexpr int block = 512;
    constexpr int lanes = 8;
    const Bin_index bin_of(x_max);
    std::array<double, block> values;
    std::array<std::array<int, bin_count>, lanes> counts{};
    for (int done = 0; done < sample_count;) {
        const int n = std::min(block, sample_count - done);
        sample(values.data(), n);
        for (int k = 0; k < n; ++k) {
            const int bin = bin_of(values[k]);
            if (bin >= 0)
                ++counts[k % lanes][bin];
        }
        done += n;
    }
    Bins bins;
    for (const auto &lane : counts) {
        for (int i = 0; i < bin_count; ++i) {
            bins.counts[i] += lane[i];
            bins.counted += lane[i];
        }
    }
    return bins;
}

} // namespace

Test_grafik::Test_grafik(QPaintDevice *device) : Grafik(device)
{}

void Test_grafik::set_stage(Stage stage)
{
    this->stage = stage;
    show_change();
}

void Test_grafik::set_density_shown(bool shown)
{
    density_shown = shown;
    show_change();
}

void Test_grafik::set_painted(std::function<void()> painted)
{
    this->painted = std::move(painted);
}

const Bin_counts &Test_grafik::bin_counts() const
{
    return counts;
}

const Sampled_bins &Test_grafik::law_bins()
{
    return law_cache.bins(painted_kind, painted_params, painted_x_max);
}

void Test_grafik::paint(QPaintDevice &on)
{
    const Stage_params params = get_stage_params(stage);
    const Dist_kind kind = get_dist_kind(stage);
    const Test_chart_layout layout =
        test_chart_layout(device_pixels(on).logical, kind, params, title);
    painted_kind = kind;
    painted_params = params;
    painted_x_max = layout.x_max;
    paint_plot_frame(on, plot_frame(layout), brush_white, title);
    const double y_top = paint_sample(on, layout, kind, params);
    if (density_shown)
        paint_density(on, layout, y_top);
    if (painted)
        painted();
}

// Keeps the sample's counts; returns the density at the plot's top edge.
double Test_grafik::paint_sample(QPaintDevice &on, const Test_chart_layout &layout, Dist_kind kind,
                                 const Stage_params &params)
{
    const double x_max = layout.x_max;
    clear_avx_upper_state();
    const Law_facts &law = law_facts(kind);
    const Bins bins = sort_into_bins(sample_count, x_max,
                                     [&](double *out, int n) { law.test_sample(params, out, n); });

    const double bin_width = x_max / bin_count;
    const double area = bin_width * bins.counted;
    double y_top = 0;
    for (int count : bins.counts) {
        if (count / area > y_top)
            y_top = 1.1 * count / area;
    }
    if (y_top == 0)
        y_top = 1;

    QPainter painter(&on);
    painter.setPen(layout.colours.text);
    painter.setBrush(brush_red);
    const int axis_y = layout.margin + layout.plot_height + 12;
    painter.drawText(layout.margin - 2, axis_y, QStringLiteral("0"));
    const QString x_max_text = QString::number(x_max, 'g', 6);
    painter.drawText(end_label_x(x_max_text,
                                 layout.margin + layout.plot_width - 4 * int(x_max_text.size()),
                                 layout.size.width() - 1, painter.font(), &on),
                     axis_y, x_max_text);
    painter.drawText(layout.margin - 15, layout.margin - 2, QString::number(y_top, 'g', 6));

    painter.setPen(layout.colours.line);
    const double full_count = y_top * area;
    const int base = layout.margin + layout.plot_height;
    for (int i = 0; i < bin_count; ++i) {
        const double raised = bins.counts[i] / full_count * layout.plot_height;
        // Nothing counted leaves 0 / 0: such bars have no height.
        const int bar_height = has_pixel(raised) ? int(truncate_pixel(raised)) : 0;
        painter.drawRect(layout.margin + (i * layout.plot_width) / bin_count, base,
                         layout.plot_width / bin_count, -bar_height);
    }
    counts = bins.counts;
    return y_top;
}

// The height each bar has on average, in the bars' own scale: the expected
// count n p of a bar over the count y_top w n at the top edge, for bars w wide.
void Test_grafik::paint_density(QPaintDevice &on, const Test_chart_layout &layout, double y_top)
{
    const Sampled_bins &law = law_bins();
    if (!(law.on_axis > 0) || layout.plot_width < 2 || layout.plot_height < 2)
        return;
    const double pixels_per_probability = layout.plot_height / (y_top * (layout.x_max / bin_count));
    const int base = layout.margin + layout.plot_height;
    // Far enough past the plot's edges for a line that leaves it to keep its slope inside.
    const double lowest = base + 4.0 * layout.plot_height;
    const double highest = layout.margin - 4.0 * layout.plot_height;
    QPolygonF line;
    for (int i = 0; i < bin_count; ++i) {
        const double y = base - law.probability[i] * pixels_per_probability;
        if (!std::isfinite(y))
            return;
        const double x = layout.margin + (i * layout.plot_width) / bin_count
                         + (layout.plot_width / bin_count) / 2.0;
        line.append(QPointF(x, std::clamp(y, highest, lowest)));
    }
    QPainter painter(&on);
    // Inside the plot's outline, which stays whole.
    painter.setClipRect(layout.margin + 1, layout.margin + 1, layout.plot_width - 1,
                        layout.plot_height - 1);
    painter.setPen(QPen(density_colour, 2));
    painter.drawPolyline(line);
}
