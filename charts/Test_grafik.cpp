#include "Test_grafik.h"

#include "Test_chart_layout.h"
#include "model/generators.h"
#include "raster/Bin_index.h"
#include "platform/cpu_state.h"
#include "raster/pixel_math.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

constexpr int bin_count = Bin_index::bin_count;

struct Bins
{
    std::array<int, bin_count> counts{};
    int counted = 0;
};

// The values are drawn a block at a time and sorted afterwards: sorting
// each value as it comes makes every draw wait for the one before to be
// counted. Neighbouring values mostly fall into one bin; counting them in
// separate lanes keeps each increment from waiting for the one before.
// draw(out, n) fills out[0..n-1] with the next n values.
template <typename Draw>
Bins sort_into_bins(int sample_count, double x_max, Draw draw)
{
    constexpr int block = 512;
    constexpr int lanes = 8;
    const Bin_index bin_of(x_max);
    std::array<double, block> values;
    std::array<std::array<int, bin_count>, lanes> counts{};
    for (int done = 0; done < sample_count;) {
        const int n = std::min(block, sample_count - done);
        draw(values.data(), n);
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

Test_grafik::Test_grafik(QPaintDevice *device) : Grafik(device) {}

void Test_grafik::set_stage(Stage stage)
{
    this->stage = stage;
}

void Test_grafik::paint(QPaintDevice &on)
{
    const Stage_params params = get_stage_params(stage);
    const Dist_kind kind = get_dist_kind(stage);
    const Test_chart_layout layout =
        test_chart_layout(QSize(on.width(), on.height()), kind, params, title);
    draw_frame(on, layout);
    draw_sample(on, layout, kind, params);
}

void Test_grafik::draw_frame(QPaintDevice &on, const Test_chart_layout &l) const
{
    QPainter painter(&on);
    painter.setPen(l.colours.line);
    painter.setBrush(brush_white);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(l.size.width() - 1, l.size.height() - 1)));
    painter.drawRect(l.margin, l.margin, l.plot_width, l.plot_height);
    painter.setPen(l.colours.text);
    painter.drawText(l.title_at, title);
}

void Test_grafik::draw_sample(QPaintDevice &on, const Test_chart_layout &l, Dist_kind kind,
                              const Stage_params &p) const
{
    const double x_max = l.x_max;
    clear_avx_upper_state();
    Bins bins;
    switch (kind) {
    case DIST_NORM:
        bins = sort_into_bins(sample_count, x_max,
                              [&](double *out, int n) { rand_norm_n(p.t1, p.sigma, out, n); });
        break;
    case DIST_VEIB:
        bins = sort_into_bins(sample_count, x_max, [&](double *out, int n) {
            for (int k = 0; k < n; ++k)
                out[k] = rand_veib(p.niu, p.t1);
        });
        break;
    default:
        bins = sort_into_bins(sample_count, x_max, [&](double *out, int n) {
            for (int k = 0; k < n; ++k)
                out[k] = rand_exp(p.liambda);
        });
        break;
    }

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
    painter.setPen(l.colours.text);
    painter.setBrush(brush_red);
    const int axis_y = l.margin + l.plot_height + 12;
    painter.drawText(l.margin - 2, axis_y, QStringLiteral("0"));
    const QString x_max_text = QString::number(x_max, 'g', 6);
    painter.drawText(l.margin + l.plot_width - 4 * int(x_max_text.size()), axis_y, x_max_text);
    painter.drawText(l.margin - 15, l.margin - 2, QString::number(y_top, 'g', 6));

    painter.setPen(l.colours.line);
    const double full_count = y_top * area;
    const int base = l.margin + l.plot_height;
    for (int i = 0; i < bin_count; ++i) {
        const double raised = bins.counts[i] / full_count * l.plot_height;
        // Nothing counted leaves 0 / 0: such bars have no height.
        const int h = has_pixel(raised) ? int(truncate_pixel(raised)) : 0;
        painter.drawRect(l.margin + (i * l.plot_width) / bin_count, base, l.plot_width / bin_count, -h);
    }
}
