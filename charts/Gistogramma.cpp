#include "Gistogramma.h"

#include "Device_pixels.h"
#include "Histogram_layout.h"
#include "bar_labels.h"
#include "platform/cpu_state.h"
#include "raster/pixel_math.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Pixel rows of one column already decided by later bars. Every bar spans
// the base line, so what the later bars cover is one run of rows around it,
// save for corners that the painter leaves out (see corner_unpainted).
struct Column_cover
{
    std::int64_t top = 0;
    std::int64_t bottom = -1; // empty while bottom < top
    std::vector<std::int64_t> holes;
};

enum class Bar_height {
    none,    // NaN: the bar is not drawn
    exact,   // the truncated raise
    clamped, // a raise without a pixel, cut to the plot's height
};

Bar_height bar_height(const Histogram_layout &l, double max_value, double length, std::int64_t &h)
{
    const double raised = l.plot_height * length / (1.1 * max_value);
    if (std::isnan(raised))
        return Bar_height::none;
    if (!has_pixel(raised)) {
        h = raised > 0 ? l.plot_height : -l.plot_height; // no higher than the plot area
        return Bar_height::clamped;
    }
    h = truncate_pixel(raised);
    return Bar_height::exact;
}

} // namespace

Gistogramma::Gistogramma(QPaintDevice *device) : Grafik(device) {}

void Gistogramma::set_intervals(const QList<Interval> &intervals)
{
    Grafik::set_intervals(intervals);
    lengths.reset();
}

void Gistogramma::set_scale(int count, double max_value)
{
    bar_count = count;
    this->max_value = max_value;
    lengths.reset();
}

void Gistogramma::paint(QPaintDevice &on)
{
    if (bar_count <= 0)
        return;
    if (!lengths) {
        // Comparisons with NaN fail, so NaN lengths leave both ends as they are.
        Length_range range;
        range.shortest = std::numeric_limits<double>::infinity();
        range.longest = -range.shortest;
        const Interval *const bars = intervals.constData();
        const qsizetype count = std::min<qsizetype>(bar_count, intervals.size());
        for (qsizetype i = 0; i < count; ++i) {
            const double length = bars[i].end - bars[i].start;
            range.shortest = length < range.shortest ? length : range.shortest;
            range.longest = length > range.longest ? length : range.longest;
        }
        range.any = range.shortest <= range.longest;
        lengths = range;
    }
    const Histogram_layout layout = histogram_layout(device_pixels(on).logical, bar_count, title);
    draw_frame(on, layout);
    draw_bars(on, layout, *lengths);
}

void Gistogramma::draw_frame(QPaintDevice &on, const Histogram_layout &l) const
{
    QPainter painter(&on);
    painter.setPen(l.colours.line);
    painter.setBrush(brush_white);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(l.size.width() - 2, l.size.height() - 2)));
    painter.drawRect(l.plot_left, l.margin, l.plot_width, l.plot_height);

    const auto grid_y = [&](int k) {
        return layout_pixel(l.margin + l.plot_height - k * 0.125 * l.grid_step);
    };
    painter.setPen(l.grid);
    for (int k = 1; k <= 8; ++k)
        painter.drawLine(l.plot_left, grid_y(k), layout_pixel(l.left_offset + l.plot_width), grid_y(k));

    painter.setPen(l.colours.text);
    for (int j = 0; j <= 8; ++j) {
        painter.drawText(layout_pixel(l.left_offset - 42), grid_y(j) + 3,
                         QString::number(j * max_value * 0.125, 'g', 6));
    }

    // The bars' numbers, as many as keep clear of each other.
    const double step = double(l.bar_width) + l.bar_gap;
    draw_bar_labels(painter, bar_count, [&](int i) {
        return layout_pixel(l.left_offset + l.bar_width / 3 + l.bar_gap + (i - 1) * step);
    }, l.margin + l.plot_height + 15);

    painter.drawText(l.title_at, title);
}

void Gistogramma::draw_bars(QPaintDevice &on, const Histogram_layout &l, const Length_range &lengths) const
{
    const int width = l.size.width();
    const int height = l.size.height();
    const qsizetype bars = std::min<qsizetype>(bar_count, intervals.size());
    if (bars <= 0 || width <= 0 || height <= 0)
        return;

    QPainter painter(&on);
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);
    const QRgb outline = qPremultiply(l.colours.line.rgba());
    const bool failed = !intervals.front().state;
    const QRgb fill = qPremultiply((failed ? brush_red : brush_green).color().rgba());

    const std::int64_t base = l.margin + l.plot_height;
    const int bar_width = l.bar_width;
    const double step = double(bar_width) + l.bar_gap;

    // More bars than pixels: every bar is the same line of outline from the
    // base line, so the picture is the rows between the highest and the
    // deepest bar. Raises follow the lengths in order, save where NaN or a
    // raise without a pixel breaks that; there every bar is visited.
    std::int64_t shortest_h = 0;
    std::int64_t longest_h = 0;
    if (bar_width == 0 && step == 0 && lengths.any
        && bar_height(l, max_value, lengths.shortest, shortest_h) == Bar_height::exact
        && bar_height(l, max_value, lengths.longest, longest_h) == Bar_height::exact) {
        const std::int64_t x = truncate_pixel(l.left_offset + l.bar_gap);
        const std::int64_t top = base - std::max<std::int64_t>({0, shortest_h, longest_h});
        const std::int64_t bottom = base - std::min<std::int64_t>({0, shortest_h, longest_h});
        const std::int64_t y_from = std::max<std::int64_t>(top, 0);
        const std::int64_t y_to = std::min<std::int64_t>(bottom, height - 1);
        // Bars of no width and no height paint nothing.
        if (top == bottom || x < 0 || x >= width || y_to < y_from)
            return;
        QImage line(1, int(y_to - y_from + 1), QImage::Format_ARGB32_Premultiplied);
        line.fill(outline);
        painter.drawImage(QPoint(int(x), int(y_from)), line);
        return;
    }
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QRgb *const pixels = reinterpret_cast<QRgb *>(layer.bits());
    const qsizetype stride = layer.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::int64_t painted_from = height;
    std::int64_t painted_to = -1;
    std::vector<Column_cover> covers(width);
    clear_avx_upper_state();

    // From the last bar back: each pixel takes the colour of the last bar
    // over it, as if every bar had been drawn in order, and is written once.
    for (qsizetype i = bars; i >= 1; --i) {
        const Interval &interval = intervals[i - 1];
        std::int64_t h;
        if (bar_height(l, max_value, interval.end - interval.start, h) == Bar_height::none)
            continue;
        const std::int64_t x = truncate_pixel(l.left_offset + (i - 1) * step + l.bar_gap);
        if (bar_width == 0 && h == 0)
            continue;
        const std::int64_t a = std::min<std::int64_t>(x, x + bar_width);
        const std::int64_t b = std::max<std::int64_t>(x, x + bar_width);
        const std::int64_t top = std::min(base, base - h);
        const std::int64_t bottom = std::max(base, base - h);
        const std::int64_t y_from = std::max<std::int64_t>(top, 0);
        const std::int64_t y_to = std::min<std::int64_t>(bottom, height - 1);
        if (b < 0 || a >= width || y_to < y_from)
            continue;
        const std::int64_t corner =
            corner_unpainted(bar_width, -h, a, top, device_offset) ? bottom : -1;
        for (std::int64_t c = std::max<std::int64_t>(a, 0); c <= std::min<std::int64_t>(b, width - 1);
             ++c) {
            const bool edge = c == a || c == b;
            const std::int64_t skipped = c == b ? corner : -1;
            const auto paint = [&](std::int64_t from, std::int64_t to) {
                for (std::int64_t y = std::max(from, y_from); y <= std::min(to, y_to); ++y) {
                    if (y == skipped)
                        continue;
                    const bool line = edge || y == top || y == bottom;
                    pixels[y * stride + c] = line ? outline : fill;
                }
            };
            Column_cover &cover = covers[c];
            if (cover.bottom < cover.top) {
                paint(top, bottom);
                cover.top = top;
                cover.bottom = bottom;
            } else {
                paint(top, cover.top - 1);
                paint(cover.bottom + 1, bottom);
                std::erase_if(cover.holes, [&](std::int64_t y) {
                    if (y < top || y > bottom || y == skipped)
                        return false;
                    paint(y, y);
                    return true;
                });
                if (skipped >= 0 && (skipped < cover.top || skipped > cover.bottom))
                    cover.holes.push_back(skipped);
                cover.top = std::min(cover.top, top);
                cover.bottom = std::max(cover.bottom, bottom);
                continue;
            }
            if (skipped >= 0)
                cover.holes.push_back(skipped);
        }
        painted_from = std::min(painted_from, y_from);
        painted_to = std::max(painted_to, y_to);
    }
    if (painted_to >= painted_from) {
        const QRect band(0, int(painted_from), width, int(painted_to - painted_from + 1));
        painter.drawImage(band.topLeft(), layer, band);
    }
}
