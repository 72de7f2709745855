#include "Gistogramma.h"

#include "Device_pixels.h"
#include "Histogram_layout.h"
#include "bar_labels.h"
#include "platform/cpu_state.h"
#include "raster/Rect_set.h"
#include "raster/pixel_math.h"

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


// The device pixels of one bar at a scale of 1 or 2 device pixels to a
// logical one: columns [left, right] by rows [top, bottom], but for the
// holes, rows of column hole_column the painter leaves unpainted (-1 none).
template <int scale>
struct Bar_pixels
{
    std::int64_t left;
    std::int64_t right;
    std::int64_t top;
    std::int64_t bottom;
    std::int64_t hole_column = -1;
    std::array<std::int64_t, scale> holes;

    // Of a bar over logical columns [a, b] and rows [top, bottom], w and h
    // as drawn. At 1 the corner of largest x and y may be left out (see
    // corner_unpainted). At 2 the outline is two pixels thick about each
    // edge and leaves out the left column's end rows; a line of no width is
    // two columns beside a, between those rows; one of no height is the end
    // rows alone, over [2a, 2b - 1].
    Bar_pixels(std::int64_t a, std::int64_t b, std::int64_t top, std::int64_t bottom, std::int64_t w,
               std::int64_t h, QPoint device_offset)
    {
        holes.fill(-1);
        if constexpr (scale == 1) {
            left = a;
            right = b;
            this->top = top;
            this->bottom = bottom;
            hole_column = b;
            if (corner_unpainted(w, h, a, top, device_offset))
                holes[0] = bottom;
        } else if (w == 0) {
            left = 2 * a - 1;
            right = 2 * a;
            this->top = 2 * top;
            this->bottom = 2 * bottom - 1;
        } else if (h == 0) {
            left = 2 * a;
            right = 2 * b - 1;
            this->top = 2 * top - 1;
            this->bottom = 2 * top;
        } else {
            left = 2 * a - 1;
            right = 2 * b;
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
    // for a bar not drawn.
    bool bar(qsizetype i, double step, std::int64_t &x, std::int64_t &h) const
    {
        const Interval &interval = intervals[i - 1];
        if (bar_height(layout, max_value, interval.end - interval.start, h) == Bar_height::none)
            return false;
        x = truncate_pixel(layout.left_offset + (i - 1) * step + layout.bar_gap);
        return true;
    }
};

// Draws what drawing every bar in order would, from a layer computed at
// device resolution, at a cost that follows the pixels, not the bars: where
// all bars stand in one column of no width, their lengths' range alone
// decides the picture. device: the device's size in device pixels.
template <int scale>
void paint_bars(QPainter &painter, const Bar_source &source, QSize device, QRgb outline, QRgb fill,
                bool lengths_known, double shortest, double longest)
{
    const Histogram_layout &l = source.layout;
    const int width = device.width();
    const int height = device.height();
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);

    const std::int64_t base = l.margin + l.plot_height;
    const int bar_width = l.bar_width;
    const double step = source.step();

    // More bars than pixels: every bar is the same line of outline from the
    // base line, so the picture is the rows between the highest and the
    // deepest bar. Raises follow the lengths in order, save where NaN or a
    // raise without a pixel breaks that; there every bar is visited.
    std::int64_t shortest_h = 0;
    std::int64_t longest_h = 0;
    if (bar_width == 0 && step == 0 && lengths_known
        && bar_height(l, source.max_value, shortest, shortest_h) == Bar_height::exact
        && bar_height(l, source.max_value, longest, longest_h) == Bar_height::exact) {
        const std::int64_t x = truncate_pixel(l.left_offset + l.bar_gap);
        const std::int64_t top = base - std::max<std::int64_t>({0, shortest_h, longest_h});
        const std::int64_t bottom = base - std::min<std::int64_t>({0, shortest_h, longest_h});
        // Bars of no width and no height paint nothing.
        if (top == bottom)
            return;
        const Bar_pixels<scale> line_pixels(x, x, top, bottom, 0, 1, device_offset);
        const std::int64_t x_from = std::max<std::int64_t>(line_pixels.left, 0);
        const std::int64_t x_to = std::min<std::int64_t>(line_pixels.right, width - 1);
        const std::int64_t y_from = std::max<std::int64_t>(line_pixels.top, 0);
        const std::int64_t y_to = std::min<std::int64_t>(line_pixels.bottom, height - 1);
        if (x_to < x_from || y_to < y_from)
            return;
        QImage line(int(x_to - x_from + 1), int(y_to - y_from + 1), QImage::Format_ARGB32_Premultiplied);
        line.fill(outline);
        if constexpr (scale == 1) {
            painter.drawImage(QPoint(int(x_from), int(y_from)), line);
        } else {
            line.setDevicePixelRatio(scale);
            painter.drawImage(QPointF(double(x_from) / scale, double(y_from) / scale), line);
        }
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
    for (qsizetype i = source.bars; i >= 1; --i) {
        std::int64_t x, h;
        if (!source.bar(i, step, x, h))
            continue;
        if (bar_width == 0 && h == 0)
            continue;
        const Bar_pixels<scale> bar(std::min<std::int64_t>(x, x + bar_width),
                                    std::max<std::int64_t>(x, x + bar_width), std::min(base, base - h),
                                    std::max(base, base - h), bar_width, -h, device_offset);
        const std::int64_t a = bar.left;
        const std::int64_t b = bar.right;
        const std::int64_t top = bar.top;
        const std::int64_t bottom = bar.bottom;
        const std::int64_t y_from = std::max<std::int64_t>(top, 0);
        const std::int64_t y_to = std::min<std::int64_t>(bottom, height - 1);
        if (b < 0 || a >= width || y_to < y_from)
            continue;
        for (std::int64_t c = std::max<std::int64_t>(a, 0); c <= std::min<std::int64_t>(b, width - 1);
             ++c) {
            const bool edge = c - a < scale || b - c < scale;
            const bool holed = c == bar.hole_column;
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
                    pixels[y * stride + c] = line ? outline : fill;
                }
            };
            Column_cover &cover = covers[c];
            const auto add_holes = [&](bool outside_cover_only) {
                if (!holed)
                    return;
                for (const std::int64_t hole : bar.holes) {
                    if (hole >= 0 && (!outside_cover_only || hole < cover.top || hole > cover.bottom))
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
    const QRect band(0, int(painted_from), width, int(painted_to - painted_from + 1));
    if constexpr (scale == 1) {
        painter.drawImage(band.topLeft(), layer, band);
    } else {
        layer.setDevicePixelRatio(scale);
        painter.drawImage(QPointF(0, double(painted_from) / scale), layer, QRectF(band));
    }
}

// Every bar drawn with QPainter in order, as at ratios where the painter's
// pixels are not worked out here; of bars of one rectangle only the last is
// drawn (see Rect_set): more bars than pixels give few rectangles.
void draw_bars_plainly(QPainter &painter, const Bar_source &source, QColor outline, QColor fill)
{
    const Histogram_layout &l = source.layout;
    const int base = l.margin + l.plot_height;
    // Heights past this reach far beyond the device: cut to where a rectangle's coordinates fit.
    constexpr std::int64_t far = std::int64_t(1) << 24;
    const double step = source.step();
    std::vector<QRect> drawn;
    Rect_set seen;
    for (qsizetype i = source.bars; i >= 1; --i) {
        std::int64_t x, h;
        if (!source.bar(i, step, x, h))
            continue;
        const QRect rect(int(x), base, l.bar_width, int(-std::clamp(h, -far, far)));
        if (seen.insert(rect))
            drawn.push_back(rect);
    }
    painter.setPen(outline);
    painter.setBrush(fill);
    for (auto rect = drawn.rbegin(); rect != drawn.rend(); ++rect)
        painter.drawRect(*rect);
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
    const Device_pixels pixels = device_pixels(on);
    const Histogram_layout layout = histogram_layout(pixels.logical, bar_count, title);
    draw_frame(on, layout);
    draw_bars(on, layout, *lengths, pixels);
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

void Gistogramma::draw_bars(QPaintDevice &on, const Histogram_layout &l, const Length_range &lengths,
                            const Device_pixels &device) const
{
    const qsizetype bars = std::min<qsizetype>(bar_count, intervals.size());
    if (bars <= 0 || l.size.width() <= 0 || l.size.height() <= 0)
        return;

    QPainter painter(&on);
    const bool failed = !intervals.front().state;
    const QColor fill = (failed ? brush_red : brush_green).color();
    const Bar_source source{l, intervals, bars, max_value};
    if (!fast_painting_fits(device.ratio)) {
        draw_bars_plainly(painter, source, l.colours.line, fill);
        return;
    }
    const QRgb outline_pixel = qPremultiply(l.colours.line.rgba());
    const QRgb fill_pixel = qPremultiply(fill.rgba());
    if (device.ratio == 2.0)
        paint_bars<2>(painter, source, device.device, outline_pixel, fill_pixel, lengths.any,
                      lengths.shortest, lengths.longest);
    else
        paint_bars<1>(painter, source, device.device, outline_pixel, fill_pixel, lengths.any,
                      lengths.shortest, lengths.longest);
}
