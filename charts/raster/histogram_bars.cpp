#include "histogram_bars.h"

#include "Device_pixels.h"
#include "Histogram_layout.h"
#include "Rect_set.h"
#include "cpu_state.h"
#include "pixel_math.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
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
    none,    // NaN: the bar is not painted
    exact,   // the truncated raise
    clamped, // a raise without a pixel, cut to the plot's height
};

Bar_height bar_height(const Histogram_layout &layout, double max_value, double length,
                      std::int64_t &height)
{
    const double raised = layout.plot_height * length / (1.1 * max_value);
    if (std::isnan(raised))
        return Bar_height::none;
    if (!has_pixel(raised)) {
        height =
            raised > 0 ? layout.plot_height : -layout.plot_height; // no higher than the plot area
        return Bar_height::clamped;
    }
    height = truncate_pixel(raised);
    return Bar_height::exact;
}

// The device pixels of one bar at a scale of 1 or 2 device pixels to a
// logical one: columns [left, right] by rows [top, bottom], but for the
// holes, rows of column hole_column the painter leaves unpainted (-1 none).
template <int scale> struct Bar_pixels
{
    std::int64_t left;
    std::int64_t right;
    std::int64_t top;
    std::int64_t bottom;
    std::int64_t hole_column = -1;
    std::array<std::int64_t, scale> holes;

    // Of a bar over logical columns [first, last] and rows [top, bottom],
    // width and height as given to the painter. At 1 the corner of largest x
    // and y may be left out (see corner_unpainted). At 2 the outline is two
    // pixels thick about each edge and leaves out the left column's end
    // rows; a line of no width is two columns beside first, between those
    // rows; one of no height is the end rows alone, over [2 first, 2 last - 1].
    Bar_pixels(std::int64_t first, std::int64_t last, std::int64_t top, std::int64_t bottom,
               std::int64_t width, std::int64_t height, QPoint device_offset)
    {
        holes.fill(-1);
        if constexpr (scale == 1) {
            left = first;
            right = last;
            this->top = top;
            this->bottom = bottom;
            hole_column = last;
            if (corner_unpainted(width, height, first, top, device_offset))
                holes[0] = bottom;
        } else if (width == 0) {
            left = 2 * first - 1;
            right = 2 * first;
            this->top = 2 * top;
            this->bottom = 2 * bottom - 1;
        } else if (height == 0) {
            left = 2 * first;
            right = 2 * last - 1;
            this->top = 2 * top - 1;
            this->bottom = 2 * top;
        } else {
            left = 2 * first - 1;
            right = 2 * last;
            this->top = 2 * top - 1;
            this->bottom = 2 * bottom;
            hole_column = left;
            holes = {this->top, this->bottom};
        }
    }
};

// What the histogram's chart asks of its bars.
struct Bar_source
{
    const Histogram_layout &layout;
    const QList<Interval> &intervals;
    qsizetype bars;
    double max_value;

    // The distance from one bar's left edge to the next one's.
    double step() const { return double(layout.bar_width) + layout.bar_gap; }
    // Bar i's (from 1) left edge and height in pixels, given step(); false
    // for a bar not painted.
    bool bar(qsizetype i, double step, std::int64_t &x, std::int64_t &height) const
    {
        const Interval &interval = intervals[i - 1];
        if (bar_height(layout, max_value, interval.end - interval.start, height)
            == Bar_height::none)
            return false;
        x = truncate_pixel(layout.left_offset + (i - 1) * step + layout.bar_gap);
        return true;
    }
};

// Paints what drawing every bar in order would, from a layer computed at
// device resolution, at a cost that follows the pixels, not the bars: where
// all bars stand in one column of no width, their lengths' range alone
// decides the picture. device: the device's size in device pixels.
template <int scale>
void paint_bars(QPainter &painter, const Bar_source &source, QSize device, QRgb outline, QRgb fill,
                const Bar_lengths &lengths)
{
    const Histogram_layout &layout = source.layout;
    const int device_width = device.width();
    const int device_height = device.height();
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);

    const std::int64_t base = layout.margin + layout.plot_height;
    const int bar_width = layout.bar_width;
    const double step = source.step();

    // More bars than pixels: every bar is the same line of outline from the
    // base line, so the picture is the rows between the highest and the
    // deepest bar. Raises follow the lengths in order, save where NaN or a
    // raise without a pixel breaks that; there every bar is visited.
    std::int64_t shortest_height = 0;
    std::int64_t longest_height = 0;
    if (bar_width == 0 && step == 0 && lengths.any
        && bar_height(layout, source.max_value, lengths.shortest, shortest_height)
               == Bar_height::exact
        && bar_height(layout, source.max_value, lengths.longest, longest_height)
               == Bar_height::exact) {
        const std::int64_t x = truncate_pixel(layout.left_offset + layout.bar_gap);
        const std::int64_t top =
            base - std::max<std::int64_t>({0, shortest_height, longest_height});
        const std::int64_t bottom =
            base - std::min<std::int64_t>({0, shortest_height, longest_height});
        // Bars of no width and no height paint nothing.
        if (top == bottom)
            return;
        const Bar_pixels<scale> line_pixels(x, x, top, bottom, 0, 1, device_offset);
        const std::int64_t x_from = std::max<std::int64_t>(line_pixels.left, 0);
        const std::int64_t x_to = std::min<std::int64_t>(line_pixels.right, device_width - 1);
        const std::int64_t y_from = std::max<std::int64_t>(line_pixels.top, 0);
        const std::int64_t y_to = std::min<std::int64_t>(line_pixels.bottom, device_height - 1);
        if (x_to < x_from || y_to < y_from)
            return;
        QImage line(int(x_to - x_from + 1), int(y_to - y_from + 1),
                    QImage::Format_ARGB32_Premultiplied);
        line.fill(outline);
        if constexpr (scale == 1) {
            painter.drawImage(QPoint(int(x_from), int(y_from)), line);
        } else {
            line.setDevicePixelRatio(scale);
            painter.drawImage(QPointF(double(x_from) / scale, double(y_from) / scale), line);
        }
        return;
    }
    QImage layer(device_width, device_height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QRgb *const pixels = reinterpret_cast<QRgb *>(layer.bits());
    const qsizetype stride = layer.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::int64_t painted_from = device_height;
    std::int64_t painted_to = -1;
    std::vector<Column_cover> covers(device_width);
    clear_avx_upper_state();

    // From the last bar back: each pixel takes the colour of the last bar
    // over it, as if every bar had been painted in order, and is written once.
    for (qsizetype i = source.bars; i >= 1; --i) {
        std::int64_t x, height;
        if (!source.bar(i, step, x, height))
            continue;
        if (bar_width == 0 && height == 0)
            continue;
        const Bar_pixels<scale> bar(std::min<std::int64_t>(x, x + bar_width),
                                    std::max<std::int64_t>(x, x + bar_width),
                                    std::min(base, base - height), std::max(base, base - height),
                                    bar_width, -height, device_offset);
        const std::int64_t top = bar.top;
        const std::int64_t bottom = bar.bottom;
        const std::int64_t y_from = std::max<std::int64_t>(top, 0);
        const std::int64_t y_to = std::min<std::int64_t>(bottom, device_height - 1);
        if (bar.right < 0 || bar.left >= device_width || y_to < y_from)
            continue;
        for (std::int64_t column = std::max<std::int64_t>(bar.left, 0);
             column <= std::min<std::int64_t>(bar.right, device_width - 1); ++column) {
            const bool edge = column - bar.left < scale || bar.right - column < scale;
            const bool holed = column == bar.hole_column;
            const auto skipped = [&](std::int64_t y) {
                if (!holed)
                    return false;
                for (const std::int64_t hole : bar.holes) {
                    if (y == hole)
                        return true;
                }
                return false;
            };
            const auto paint = [&](std::int64_t from, std::int64_t to) {
                for (std::int64_t y = std::max(from, y_from); y <= std::min(to, y_to); ++y) {
                    if (skipped(y))
                        continue;
                    const bool line = edge || y - top < scale || bottom - y < scale;
                    pixels[y * stride + column] = line ? outline : fill;
                }
            };
            Column_cover &cover = covers[column];
            const auto add_holes = [&](bool outside_cover_only) {
                if (!holed)
                    return;
                for (const std::int64_t hole : bar.holes) {
                    if (hole >= 0
                        && (!outside_cover_only || hole < cover.top || hole > cover.bottom))
                        cover.holes.push_back(hole);
                }
            };
            if (cover.bottom < cover.top) {
                paint(top, bottom);
                cover.top = top;
                cover.bottom = bottom;
                add_holes(false);
                continue;
            }
            paint(top, cover.top - 1);
            paint(cover.bottom + 1, bottom);
            std::erase_if(cover.holes, [&](std::int64_t y) {
                if (y < top || y > bottom || skipped(y))
                    return false;
                paint(y, y);
                return true;
            });
            add_holes(true);
            cover.top = std::min(cover.top, top);
            cover.bottom = std::max(cover.bottom, bottom);
        }
        painted_from = std::min(painted_from, y_from);
        painted_to = std::max(painted_to, y_to);
    }
    if (painted_to < painted_from)
        return;
    const QRect band(0, int(painted_from), device_width, int(painted_to - painted_from + 1));
    if constexpr (scale == 1) {
        painter.drawImage(band.topLeft(), layer, band);
    } else {
        layer.setDevicePixelRatio(scale);
        painter.drawImage(QPointF(0, double(painted_from) / scale), layer, QRectF(band));
    }
}

// Every bar painted with QPainter in order, as at ratios where the painter's
// pixels are not worked out here; of bars of one rectangle only the last is
// painted (see Rect_set): more bars than pixels give few rectangles.
void draw_bars_plainly(QPainter &painter, const Bar_source &source, QColor outline, QColor fill)
{
    const Histogram_layout &layout = source.layout;
    const int base = layout.margin + layout.plot_height;
    // Heights past this reach far beyond the device: cut to where a rectangle's coordinates fit.
    constexpr std::int64_t far = std::int64_t(1) << 24;
    const double step = source.step();
    std::vector<QRect> to_draw;
    Rect_set seen;
    for (qsizetype i = source.bars; i >= 1; --i) {
        std::int64_t x, height;
        if (!source.bar(i, step, x, height))
            continue;
        const QRect rect(int(x), base, layout.bar_width, int(-std::clamp(height, -far, far)));
        if (seen.insert(rect))
            to_draw.push_back(rect);
    }
    painter.setPen(outline);
    painter.setBrush(fill);
    for (auto rect = to_draw.rbegin(); rect != to_draw.rend(); ++rect)
        painter.drawRect(*rect);
}

} // namespace

Bar_lengths bar_lengths(const QList<Interval> &intervals, qsizetype count)
{
    // Comparisons with NaN fail, so NaN lengths leave both ends as they are.
    Bar_lengths lengths;
    lengths.shortest = std::numeric_limits<double>::infinity();
    lengths.longest = -lengths.shortest;
    const Interval *const bars = intervals.constData();
    const qsizetype bar_count = std::min<qsizetype>(count, intervals.size());
    for (qsizetype i = 0; i < bar_count; ++i) {
        const double length = bars[i].end - bars[i].start;
        lengths.shortest = length < lengths.shortest ? length : lengths.shortest;
        lengths.longest = length > lengths.longest ? length : lengths.longest;
    }
    lengths.any = lengths.shortest <= lengths.longest;
    return lengths;
}

void paint_histogram_bars(QPaintDevice &on, const Histogram_layout &layout,
                          const Device_pixels &device, const QList<Interval> &intervals,
                          int bar_count, double max_value, const Bar_lengths &lengths, QColor up,
                          QColor down)
{
    const qsizetype bars = std::min<qsizetype>(bar_count, intervals.size());
    if (bars <= 0 || layout.size.width() <= 0 || layout.size.height() <= 0)
        return;

    QPainter painter(&on);
    const QColor fill = intervals.front().state ? up : down;
    const Bar_source source{layout, intervals, bars, max_value};
    if (!fast_painting_fits(device.ratio)) {
        draw_bars_plainly(painter, source, layout.colours.line, fill);
        return;
    }
    const QRgb outline_pixel = qPremultiply(layout.colours.line.rgba());
    const QRgb fill_pixel = qPremultiply(fill.rgba());
    if (device.ratio == 2.0)
        paint_bars<2>(painter, source, device.device, outline_pixel, fill_pixel, lengths);
    else
        paint_bars<1>(painter, source, device.device, outline_pixel, fill_pixel, lengths);
}
