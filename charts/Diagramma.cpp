#include "Diagramma.h"

#include "Device_pixels.h"
#include "Diagram_layout.h"
#include "model/Task_params.h"
#include "raster/Pixel_scale.h"
#include "raster/Rect_set.h"
#include "platform/cpu_state.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

// How the last record touching a pixel column of a row paints that column.
enum Column_look : std::uint8_t {
    look_solid = 1,    // element row: outline and fill of one colour
    look_edge = 2,     // system row, left or right end: all outline
    look_interior = 3, // system row: outline at top and bottom, fill between
};
constexpr std::uint8_t look_kind = 3;
constexpr std::uint8_t look_failed = 4;

// The deciding record of a pixel: its list position above its look, so the
// larger of two decisions is the later record's; 0 is none.
using Column_decision = std::uint64_t;
constexpr int look_bits = 3;

Column_decision decide(std::int64_t position, std::uint8_t look)
{
    return (std::uint64_t(position) << look_bits) | look;
}

std::uint8_t look_of(Column_decision decision)
{
    return std::uint8_t(decision & ((1u << look_bits) - 1));
}

// All rectangles of one row share their vertical span, so a pixel column of
// the row shows only the last record (in list order) that touches it. The
// rows at the span's ends are decided apart where the painter paints fewer
// of their pixels: at scale 1 it leaves the bottom right corner of a
// rectangle unpainted when the rectangle reaches past the device's left or
// top edge (see corner_unpainted); at scale 2 the outline is two pixels
// thick about each edge, and its top and bottom rows leave out their left
// pixel.
struct Row_columns
{
    bool visible = false;
    bool outlined = false;   // the system row: default pen
    std::int64_t height = 0; // of every rectangle of the row, logical; 0 draws lines
    std::int64_t top = 0;    // device pixel rows covered, inclusive
    std::int64_t bottom = 0;
    // Starts known to give the column fast_column, which saves the division
    // for the many records that share a pixel.
    double fast_low = 1;
    double fast_high = 0;
    std::int64_t fast_column = 0;
    std::vector<Column_decision> columns; // one per device pixel column
    // Scale 1: the bottom row, only when some corner is left out. Scale 2:
    // the top and bottom rows.
    std::vector<Column_decision> edge_rows;
};

// The device pixels a row covers at a scale of 1 or 2 device pixels to a
// logical one: at 2 a rectangle spans [2t - 1, 2b], a line of no height [2t - 1, 2t].
template <int scale>
Row_columns make_row(const Diagram_layout &g, std::int64_t r, QSize device)
{
    Row_columns row;
    const double top = (g.plot_height + g.margin) - (g.row_height + g.row_gap) * r;
    if (!has_pixel(top))
        return row;
    const std::int64_t y = truncate_pixel(top);
    row.height = truncate_pixel(g.row_height);
    const std::int64_t t = std::min(y, y + row.height);
    const std::int64_t b = std::max(y, y + row.height);
    row.top = scale * t - (scale - 1);
    row.bottom = row.height == 0 ? scale * t : scale * b;
    row.outlined = r == g.row_count;
    row.visible = row.bottom >= 0 && row.top < device.height() && device.width() > 0;
    if (row.visible) {
        row.columns.assign(device.width(), 0);
        if constexpr (scale == 2)
            row.edge_rows.assign(device.width(), 0);
    }
    return row;
}

// Rows by number. The program's rows are small numbers, built up front;
// others are built on first use.
template <int scale>
class Row_table
{
public:
    Row_table(const Diagram_layout &geometry, QSize device) : geometry(geometry), device(device)
    {
        for (std::size_t r = 0; r < small_rows.size(); ++r)
            small_rows[r] = build(std::int64_t(r));
    }

    // Null for a row that shows nowhere on the device.
    Row_columns *find(std::int64_t r)
    {
        if (std::uint64_t(r) < small_rows.size()) [[likely]]
            return small_rows[r];
        return find_other(r);
    }

    const std::deque<Row_columns> &visible() const { return rows; }

    void start_bottom_pixels()
    {
        for (Row_columns &row : rows)
            row.edge_rows.assign(device.width(), 0);
    }

private:
    Q_NEVER_INLINE Row_columns *find_other(std::int64_t r)
    {
        const auto [place, inserted] = other_rows.try_emplace(r, nullptr);
        if (inserted)
            place->second = build(r);
        return place->second;
    }

    Row_columns *build(std::int64_t r)
    {
        Row_columns row = make_row<scale>(geometry, r, device);
        if (!row.visible)
            return nullptr;
        rows.push_back(std::move(row));
        return &rows.back();
    }

    Diagram_layout geometry;
    QSize device;
    std::array<Row_columns *, 16> small_rows;
    std::unordered_map<std::int64_t, Row_columns *> other_rows;
    std::deque<Row_columns> rows; // stable addresses
};

struct Look_colours
{
    QRgb outline; // the system row's outline
    QRgb up;
    QRgb down;
};

QRgb pixel_colour(const Look_colours &colours, std::uint8_t look, bool outline_line)
{
    const QRgb fill = (look & look_failed) ? colours.down : colours.up;
    switch (look & look_kind) {
    case look_edge:
        return colours.outline;
    case look_interior:
        return outline_line ? colours.outline : fill;
    default:
        return fill;
    }
}

using Record_lists = std::array<const QList<Interval> *, 3>;

enum class Decided { columns, bottom_pixels };

// Decides device columns [from, to] of a row, as far as the device reaches.
inline void decide_span(Column_decision *columns, std::int64_t from, std::int64_t to, int width,
                        Column_decision decision)
{
    for (std::int64_t c = std::max<std::int64_t>(from, 0); c <= std::min<std::int64_t>(to, width - 1);
         ++c)
        columns[c] = decision;
}

// One pass over the records in list order, at a scale of 1 or 2 device
// pixels to a logical one. At 1 the columns pass decides whole columns and
// tells whether any rectangle leaves its corner out; only then does a second
// pass decide the bottom pixels, skipping those corners. At 2 the columns
// pass decides the end rows as well: no corner is left out at the device's
// edge there. width: in device pixels.
template <int scale, Decided decided>
bool decide_columns(const Record_lists &lists, Row_table<scale> &rows, const Pixel_scale &pixels,
                    int margin, int width, QPoint device_offset)
{
    bool corners_left_out = false;
    double no_width_low;
    double no_width_high;
    pixels.same_pixel_range(0, 0, 0, no_width_low, no_width_high);
    std::int64_t position = 0;
    for (const QList<Interval> *list : lists) {
        for (const Interval &interval : *list) {
            const std::int64_t order = position++;
            Row_columns *row = rows.find(std::int64_t(interval.row) + 1);
            if (!row)
                continue;
            Column_decision *const columns = decided == Decided::columns
                                                 ? row->columns.data()
                                                 : row->edge_rows.data();
            const std::uint8_t failed = interval.state ? 0 : look_failed;
            const double length = interval.end - interval.start;
            if (interval.start >= row->fast_low && interval.start <= row->fast_high
                && length >= no_width_low && length <= no_width_high) {
                // A line at the known column: all outline.
                const std::int64_t c = row->fast_column;
                const Column_decision edge =
                    decide(order, (row->outlined ? look_edge : look_solid) | failed);
                if constexpr (scale == 1) {
                    if (row->height != 0 && c >= 0 && c < width)
                        columns[c] = edge;
                } else if (row->height != 0) {
                    decide_span(columns, 2 * c - 1, 2 * c, width, edge);
                }
                continue;
            }
            std::int64_t x;
            std::int64_t w;
            if (!pixels.pixel(interval.start, margin, x) || !pixels.pixel(length, 0, w))
                continue;
            pixels.same_pixel_range(interval.start, margin, x, row->fast_low, row->fast_high);
            row->fast_column = x;
            if (w == 0 && row->height == 0)
                continue; // a rectangle of no width and no height paints nothing
            const std::int64_t a = std::min(x, x + w);
            const std::int64_t b = std::max(x, x + w);
            if constexpr (scale == 1) {
                if (b < 0 || a >= width)
                    continue;
                const bool corner = corner_unpainted(w, row->height, a, row->top, device_offset);
                corners_left_out = corners_left_out || corner;
                const std::int64_t from = std::max<std::int64_t>(a, 0);
                const std::int64_t to = std::min<std::int64_t>(b, width - 1);
                const Column_decision inside =
                    decide(order, (row->outlined ? look_interior : look_solid) | failed);
                const bool keeps_corner = decided == Decided::bottom_pixels && corner && b == to;
                const Column_decision kept = keeps_corner ? columns[b] : 0;
                for (std::int64_t c = from; c <= to; ++c)
                    columns[c] = inside;
                if (row->outlined) {
                    const Column_decision edge = decide(order, look_edge | failed);
                    if (a == from)
                        columns[a] = edge;
                    if (b == to)
                        columns[b] = edge;
                }
                if (keeps_corner)
                    columns[b] = kept; // not painted: it shows what the records before left
            } else {
                // Columns [2a - 1, 2b], two of outline at each end; the end
                // rows start a column later. A line of no width is two
                // columns beside a, between the end rows; one of no height
                // is the end rows alone, over [2a, 2b - 1].
                if (2 * b < 0 || 2 * a - 1 >= width)
                    continue;
                const Column_decision edge =
                    decide(order, (row->outlined ? look_edge : look_solid) | failed);
                if (w == 0) {
                    decide_span(columns, 2 * a - 1, 2 * a, width, edge);
                } else if (row->height == 0) {
                    decide_span(row->edge_rows.data(), 2 * a, 2 * b - 1, width, edge);
                } else {
                    decide_span(columns, 2 * a - 1, 2 * b, width,
                                decide(order, (row->outlined ? look_interior : look_solid) | failed));
                    if (row->outlined) {
                        decide_span(columns, 2 * a - 1, 2 * a, width, edge);
                        decide_span(columns, 2 * b - 1, 2 * b, width, edge);
                    }
                    decide_span(row->edge_rows.data(), 2 * a, 2 * b, width, edge);
                }
            }
        }
    }
    return corners_left_out;
}

// A row covering a device pixel row, with the decisions of that pixel row.
struct Covering_row
{
    const Column_decision *decisions;
    bool outline_line; // the outline's rows: all outline
};

// The records' rows painted from a layer computed at device resolution.
template <int scale>
void paint_rows(QPainter &painter, const Diagram_layout &l, QSize device, const Record_lists &lists,
                const Pixel_scale &pixels, const Look_colours &colours)
{
    const int width = device.width();
    const int height = device.height();
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);

    Row_table<scale> rows(l, device);
    clear_avx_upper_state();
    const bool corners_left_out = decide_columns<scale, Decided::columns>(lists, rows, pixels, l.margin,
                                                                          width, device_offset);
    if (corners_left_out) {
        rows.start_bottom_pixels();
        decide_columns<scale, Decided::bottom_pixels>(lists, rows, pixels, l.margin, width,
                                                      device_offset);
    }
    std::vector<const Row_columns *> visible;
    std::int64_t y_from = height;
    std::int64_t y_to = -1;
    for (const Row_columns &row : rows.visible()) {
        visible.push_back(&row);
        y_from = std::min(y_from, std::max<std::int64_t>(row.top, 0));
        y_to = std::max(y_to, std::min<std::int64_t>(row.bottom, height - 1));
    }
    if (visible.empty())
        return;

    // Rows overlap only in frames too low for their gaps; where they do, the
    // later record wins, as it would when drawn.
    QImage layer(width, int(y_to - y_from + 1), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    std::vector<Covering_row> covering;
    for (std::int64_t y = y_from; y <= y_to; ++y) {
        covering.clear();
        for (const Row_columns *row : visible) {
            if (row->top <= y && y <= row->bottom) {
                const bool end_row = y == row->top || y == row->bottom;
                const bool apart = scale == 1 ? corners_left_out && y == row->bottom : end_row;
                const bool outline_line = y < row->top + scale || y > row->bottom - scale;
                covering.push_back({apart ? row->edge_rows.data() : row->columns.data(), outline_line});
            }
        }
        if (covering.empty())
            continue;
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(int(y - y_from)));
        for (int c = 0; c < width; ++c) {
            const Covering_row *shown = nullptr;
            Column_decision decision = 0;
            for (const Covering_row &row : covering) {
                const Column_decision d = row.decisions[c];
                if (d > decision) {
                    shown = &row;
                    decision = d;
                }
            }
            if (shown)
                line[c] = pixel_colour(colours, look_of(decision), shown->outline_line);
        }
    }
    if constexpr (scale == 1) {
        painter.drawImage(QPoint(0, int(y_from)), layer);
    } else {
        layer.setDevicePixelRatio(scale);
        painter.drawImage(QPointF(0, double(y_from) / scale), layer);
    }
}

// Where a record's rectangle stands, in logical pixels; false for one
// without pixels or far off the device, which paints nothing there.
bool record_rect(const Diagram_layout &l, const Pixel_scale &pixels, const Interval &interval,
                 QRect &rect)
{
    const double top = (l.plot_height + l.margin) - (l.row_height + l.row_gap) * (interval.row + 1.0);
    std::int64_t x;
    std::int64_t w;
    if (!has_pixel(top) || !pixels.pixel(interval.start, l.margin, x)
        || !pixels.pixel(interval.end - interval.start, 0, w))
        return false;
    const std::int64_t y = truncate_pixel(top);
    const std::int64_t h = truncate_pixel(l.row_height);
    // A pixel of slack about the device for the outline's width.
    constexpr std::int64_t slack = 2;
    if (std::max(y, y + h) < -slack || std::min(y, y + h) > l.size.height() + slack
        || std::max(x, x + w) < -slack || std::min(x, x + w) > l.size.width() + slack)
        return false;
    // Ends far past the device's left or right edge paint nothing that shows: brought in to
    // where a rectangle's coordinates fit.
    constexpr std::int64_t far = std::int64_t(1) << 24;
    if (std::abs(x) > far || std::abs(x + w) > far) {
        const std::int64_t a = std::clamp<std::int64_t>(std::min(x, x + w), -far, far);
        const std::int64_t b = std::clamp<std::int64_t>(std::max(x, x + w), -far, far);
        x = a;
        w = b - a;
    }
    rect = QRect(int(x), int(y), int(w), int(h));
    return true;
}

// Every record drawn with QPainter in list order, as at ratios where the
// painter's pixels are not worked out here; of the records of one rectangle
// only the last is drawn (see Rect_set): a dense run gives few rectangles.
void draw_records(QPainter &painter, const Diagram_layout &l, const Record_lists &lists,
                  const Pixel_scale &pixels, QColor up, QColor down)
{
    struct Drawn
    {
        QRect rect;
        const Interval *record;
    };
    std::vector<Drawn> drawn;
    Rect_set seen;
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        for (auto interval = (*list)->crbegin(); interval != (*list)->crend(); ++interval) {
            QRect rect;
            if (record_rect(l, pixels, *interval, rect) && seen.insert(rect))
                drawn.push_back({rect, &*interval});
        }
    }
    for (auto d = drawn.rbegin(); d != drawn.rend(); ++d) {
        const QColor colour = d->record->state ? up : down;
        painter.setBrush(colour);
        painter.setPen(d->record->row + 1 == l.row_count ? l.colours.line : colour);
        painter.drawRect(d->rect);
    }
}

} // namespace

Diagramma::Diagramma(QPaintDevice *device) : Grafik(device) {}

void Diagramma::set_t_max(double t_max)
{
    this->t_max = t_max;
}

void Diagramma::set_intervals(const QList<Interval> &intervals)
{
    set_intervals(intervals, {}, {});
}

void Diagramma::set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                              const QList<Interval> &down)
{
    Grafik::set_intervals(elem);
    up_intervals = up;
    down_intervals = down;
}

void Diagramma::paint(QPaintDevice &on)
{
    const Device_pixels pixels = device_pixels(on);
    const Diagram_layout layout = diagram_layout(pixels.logical, get_element_count(), title);
    draw_frame(on, layout);
    draw_intervals(on, layout, pixels);
}

void Diagramma::draw_frame(QPaintDevice &on, const Diagram_layout &l) const
{
    QPainter painter(&on);
    painter.setPen(l.colours.line);
    painter.setBrush(brush_white);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(l.size.width() - 2, l.size.height() - 2)));
    painter.drawRect(l.margin, l.margin, l.plot_width, l.plot_height);

    painter.setPen(l.colours.text);
    const int axis_y = l.margin + l.plot_height + 12;
    painter.drawText(l.margin - 2, axis_y, QStringLiteral("0"));
    const QString t_max_text = QString::number(t_max, 'g', 6);
    painter.drawText(l.margin + l.plot_width - 4 * int(t_max_text.size()), axis_y, t_max_text);

    for (int i = 1; i <= l.row_count; ++i) {
        const QString label = i == l.row_count ? QStringLiteral("->") : QString::number(i);
        const double y = l.margin + l.plot_height - (0.25 * l.row_height + l.row_gap)
                         - (l.row_height + l.row_gap) * (i - 1);
        painter.drawText(l.margin - 13, layout_pixel(y), label);
    }

    painter.drawText(l.title_at, title);
}

void Diagramma::draw_intervals(QPaintDevice &on, const Diagram_layout &l,
                               const Device_pixels &device) const
{
    QPainter painter(&on);
    const Pixel_scale pixels(l.plot_width, t_max);
    const Record_lists lists{&intervals, &up_intervals, &down_intervals};
    if (!fast_painting_fits(device.ratio)) {
        draw_records(painter, l, lists, pixels, brush_green.color(), brush_red.color());
        return;
    }
    const Look_colours colours{qPremultiply(l.colours.line.rgba()),
                               qPremultiply(brush_green.color().rgba()),
                               qPremultiply(brush_red.color().rgba())};
    if (device.ratio == 2.0)
        paint_rows<2>(painter, l, device.device, lists, pixels, colours);
    else
        paint_rows<1>(painter, l, device.device, lists, pixels, colours);
}
