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
#include <cmath>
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
// device resolution, at a cost that follows the pixels, not the bars.
// device: the device's size in device pixels.
template <int scale>
void paint_bars(QPainter &painter, const Bar_source &source, QSize device, QRgb outline, QRgb fill)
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

// Each column of the envelope filled over the range of its bars' raises, in
// the fill colour and without an outline: the base line's and the plot's top
// outline stay as the frame drew them.
void paint_envelope(QPainter &painter, const Histogram_layout &layout, const Bar_envelope &envelope,
                    double max_value, QSize device, QRgb fill)
{
    const double ratio = envelope.columns.ratio;
    const std::int64_t base = layout.margin + layout.plot_height;
    const std::int64_t highest = device_line_last(layout.margin, ratio) + 1;
    const std::int64_t lowest = std::int64_t(device.height()) - 1;
    const std::int64_t above_base = device_line_first(double(base), ratio) - 1;
    const std::int64_t below_base = device_line_last(double(base), ratio) + 1;
    // Of each column inside the plot, the rows over the base line and those
    // under it, empty while bottom < top.
    struct Column_runs
    {
        std::int64_t rise_top = 0;
        std::int64_t rise_bottom = -1;
        std::int64_t fall_top = 0;
        std::int64_t fall_bottom = -1;
    };
    const int first = std::max(envelope.columns.first, 0);
    const int end = std::min(envelope.columns.end, device.width());
    if (end <= first)
        return;
    std::vector<Column_runs> runs(std::size_t(end - first));
    std::int64_t painted_from = device.height();
    std::int64_t painted_to = -1;
    const auto clip = [&](std::int64_t &top, std::int64_t &bottom) {
        top = std::max<std::int64_t>(top, 0);
        bottom = std::min(bottom, lowest);
        if (top > bottom)
            return;
        painted_from = std::min(painted_from, top);
        painted_to = std::max(painted_to, bottom);
    };
    for (int column = first; column < end; ++column) {
        const auto at = std::size_t(column - envelope.columns.first);
        if (!(envelope.shortest[at] <= envelope.longest[at]))
            continue; // no bar touches it
        // A raise grows or falls with the length, so the two ends hold the range.
        std::int64_t rise = 0;
        std::int64_t fall = 0;
        for (const double length : {envelope.longest[at], envelope.shortest[at]}) {
            std::int64_t height;
            if (bar_height(layout, max_value, length, height) == Bar_height::none)
                continue;
            rise = std::max(rise, height);
            fall = std::min(fall, height);
        }
        Column_runs &run = runs[std::size_t(column - first)];
        if (rise > 0) {
            run.rise_top = std::max(device_line_first(double(base - rise), ratio), highest);
            run.rise_bottom = above_base;
            clip(run.rise_top, run.rise_bottom);
        }
        if (fall < 0) {
            run.fall_top = below_base;
            run.fall_bottom = device_line_last(double(base - fall), ratio);
            clip(run.fall_top, run.fall_bottom);
        }
    }
    if (painted_to < painted_from)
        return;
    // Only the plot's columns, each run written down its column, a pointer
    // step a row: the envelope covers much of the plot (histogram_paint_1e6,
    // histogram_paint_1e6_ratio_1_5).
    QImage layer(end - first, int(painted_to - painted_from + 1),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    auto *const pixels = reinterpret_cast<QRgb *>(layer.bits());
    const qsizetype stride = layer.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto fill_run = [&](int column, std::int64_t top, std::int64_t bottom) {
        QRgb *pixel = pixels + (top - painted_from) * stride + column;
        for (std::int64_t y = top; y <= bottom; ++y, pixel += stride)
            *pixel = fill;
    };
    for (int column = 0; column < end - first; ++column) {
        const Column_runs &run = runs[std::size_t(column)];
        fill_run(column, run.rise_top, run.rise_bottom);
        fill_run(column, run.fall_top, run.fall_bottom);
    }
    // In device pixels, so that a fractional ratio moves no pixel of the layer.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(QPoint(first, int(painted_from)), layer);
}

} // namespace

Envelope_columns envelope_columns(const Histogram_layout &layout, qsizetype bars, double ratio)
{
    Envelope_columns columns;
    columns.ratio = ratio;
    columns.bars = bars;
    columns.first = int(device_line_last(layout.plot_left, ratio)) + 1;
    columns.end = int(device_line_first(double(layout.plot_left) + layout.plot_width, ratio));
    columns.left = layout.left_offset;
    columns.plot_width = layout.plot_width;
    return columns;
}

Bar_envelope bar_envelope(const QList<Interval> &intervals, const Envelope_columns &columns)
{
    Bar_envelope envelope;
    envelope.columns = columns;
    const int count = std::max(columns.end - columns.first, 0);
    envelope.longest.assign(count, -std::numeric_limits<double>::infinity());
    envelope.shortest.assign(count, std::numeric_limits<double>::infinity());
    const qsizetype bars = std::min(columns.bars, intervals.size());
    if (count == 0)
        return envelope;
    const Interval *const bar = intervals.constData();
    const double ratio = columns.ratio;
    double from = ratio * envelope_edge(columns.left, columns.plot_width, bars, 0);
    for (qsizetype i = 1; i <= bars; ++i) {
        const double to = ratio * envelope_edge(columns.left, columns.plot_width, bars, i);
        // The columns the span [from, to) overlaps, inside the plot.
        const double first = std::max(std::floor(from), double(columns.first));
        const double last = std::min(std::ceil(to) - 1, double(columns.end - 1));
        const double length = bar[i - 1].end - bar[i - 1].start;
        // Comparisons with NaN fail, so a NaN length leaves the columns as they are.
        for (double column = first; column <= last; ++column) {
            const auto at = std::size_t(column - columns.first);
            envelope.longest[at] = length > envelope.longest[at] ? length : envelope.longest[at];
            envelope.shortest[at] = length < envelope.shortest[at] ? length : envelope.shortest[at];
        }
        from = to;
    }
    return envelope;
}

void paint_histogram_bars(QPaintDevice &on, const Histogram_layout &layout,
                          const Device_pixels &device, const QList<Interval> &intervals,
                          int bar_count, double max_value, QColor up, QColor down)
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
        paint_bars<2>(painter, source, device.device, outline_pixel, fill_pixel);
    else
        paint_bars<1>(painter, source, device.device, outline_pixel, fill_pixel);
}

void paint_bar_envelope(QPaintDevice &on, const Histogram_layout &layout,
                        const Device_pixels &device, const Bar_envelope &envelope, double max_value,
                        QColor fill)
{
    if (layout.size.width() <= 0 || layout.size.height() <= 0)
        return;
    QPainter painter(&on);
    paint_envelope(painter, layout, envelope, max_value, device.device, qPremultiply(fill.rgba()));
}
