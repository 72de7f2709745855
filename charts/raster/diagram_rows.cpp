#include "diagram_rows.h"

#include "Device_pixels.h"
#include "Diagram_layout.h"
#include "Pixel_scale.h"
#include "Rect_set.h"
#include "cpu_state.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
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
    std::int64_t height = 0; // of every rectangle of the row, logical; 0 paints lines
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
    // The row as it is without outlines: its pixel rows, inclusive, and
    // columns; used when outlines_dropped(periods, short_periods).
    std::int64_t fill_top = 0;
    std::int64_t fill_bottom = 0;
    std::vector<Column_decision> fill_columns;
    // The periods counted, in the low 32 bits, and the short ones above:
    // one addition a period (diagram_paint_1e6).
    std::uint64_t counts = 0;
    // The fill of the periods at fast_column, put in fill_columns when the
    // column changes: most periods of a long run fall in the last one's
    // column, and a decision kept here is cheaper than one stored there
    // (diagram_paint_1e6).
    Column_decision pending_fill = 0;

    bool filled() const
    {
        return outlines_dropped(std::int64_t(counts & 0xffffffffu), std::int64_t(counts >> 32));
    }
    std::int64_t shown_top() const { return filled() ? fill_top : top; }
    std::int64_t shown_bottom() const { return filled() ? fill_bottom : bottom; }
};

// The device pixels row row_number covers at a scale of 1 or 2 device pixels
// to a logical one: at 2 a rectangle spans [2t - 1, 2b], a line of no height
// [2t - 1, 2t], for its logical top t and bottom b.
template <int scale>
Row_columns make_row(const Diagram_layout &layout, std::int64_t row_number, QSize device)
{
    Row_columns row;
    const double top = row_top(layout, double(row_number));
    if (!has_pixel(top))
        return row;
    const std::int64_t y = truncate_pixel(top);
    row.height = truncate_pixel(layout.row_height);
    const std::int64_t upper = std::min(y, y + row.height);
    const std::int64_t lower = std::max(y, y + row.height);
    row.top = scale * upper - (scale - 1);
    row.bottom = row.height == 0 ? scale * upper : scale * lower;
    // A fill covers its logical pixels whole: rows [s t, s b + s - 1].
    row.fill_top = scale * upper;
    row.fill_bottom = scale * lower + (scale - 1);
    row.outlined = row_number == layout.row_count;
    row.visible = std::max(row.bottom, row.fill_bottom) >= 0
                  && std::min(row.top, row.fill_top) < device.height() && device.width() > 0;
    if (row.visible) {
        row.columns.assign(device.width(), 0);
        row.fill_columns.assign(device.width(), 0);
        if constexpr (scale == 2)
            row.edge_rows.assign(device.width(), 0);
    }
    return row;
}

// Rows by number. The program's rows are small numbers, built up front;
// others are built on first use.
template <int scale> class Row_table
{
public:
    Row_table(const Diagram_layout &layout, QSize device) : layout(layout), device(device)
    {
        for (std::size_t row_number = 0; row_number < small_rows.size(); ++row_number)
            small_rows[row_number] = build(std::int64_t(row_number));
    }

    // Null for a row that shows nowhere on the device.
    Row_columns *find(std::int64_t row_number)
    {
        if (std::uint64_t(row_number) < small_rows.size()) [[likely]]
            return small_rows[row_number];
        return find_other(row_number);
    }

    const std::deque<Row_columns> &visible() const { return rows; }
    std::deque<Row_columns> &visible() { return rows; }

    void start_bottom_pixels()
    {
        for (Row_columns &row : rows)
            row.edge_rows.assign(device.width(), 0);
    }

private:
    Q_NEVER_INLINE Row_columns *find_other(std::int64_t row_number)
    {
        const auto [place, inserted] = other_rows.try_emplace(row_number, nullptr);
        if (inserted)
            place->second = build(row_number);
        return place->second;
    }

    Row_columns *build(std::int64_t row_number)
    {
        Row_columns row = make_row<scale>(layout, row_number, device);
        if (!row.visible)
            return nullptr;
        rows.push_back(std::move(row));
        return &rows.back();
    }

    Diagram_layout layout;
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

// The passes over the records: the fills of rows without outlines and each
// row's count first; then, for the rows that keep their outlines, the
// columns and, where corners are left out, the bottom pixels. A long run's
// rows are mostly all without outlines, and take the first pass alone
// (diagram_paint_1e6).
enum class Decided { fills, columns, bottom_pixels };

// One period counted, and one short one.
constexpr std::uint64_t one_period = 1;
constexpr std::uint64_t one_short_period = (std::uint64_t(1) << 32) + 1;

// The decision of a period's fill: down periods count from down_after, so
// each comes after all up ones.
inline Column_decision fill_decision(std::int64_t order, std::uint8_t failed,
                                     std::int64_t down_after)
{
    return decide(order + (failed ? down_after : 0), look_solid | failed);
}

// Keeps the decision where no later one, and no down period, covers columns
// [left, right] of a row without outlines, logical, as far as the device reaches.
template <int scale>
inline void decide_fill_span(Row_columns &row, std::int64_t left, std::int64_t right, int width,
                             Column_decision decision)
{
    Column_decision *const columns = row.fill_columns.data();
    for (std::int64_t column = std::max<std::int64_t>(scale * left, 0);
         column <= std::min<std::int64_t>(scale * right + (scale - 1), width - 1); ++column)
        columns[column] = std::max(columns[column], decision);
}

// The fill kept for the row's fast column put in place.
template <int scale> inline void flush_fill(Row_columns &row, int width)
{
    if (row.pending_fill != 0)
        decide_fill_span<scale>(row, row.fast_column, row.fast_column, width, row.pending_fill);
    row.pending_fill = 0;
}

// A period of a row without outlines: its fill over columns [left, left +
// max(|w|, 1) - 1], logical. Counts the row's periods as well.
template <int scale>
inline void decide_fill(Row_columns &row, std::int64_t x, std::int64_t w, int width,
                        Column_decision decision)
{
    const std::int64_t pixels = w < 0 ? -w : w;
    row.counts += pixels < short_period_pixels ? one_short_period : one_period;
    const std::int64_t left = w < 0 ? x + w : x;
    decide_fill_span<scale>(row, left, left + std::max<std::int64_t>(pixels, 1) - 1, width,
                            decision);
}

// Decides device columns [from, to] of a row, as far as the device reaches.
inline void decide_span(Column_decision *columns, std::int64_t from, std::int64_t to, int width,
                        Column_decision decision)
{
    for (std::int64_t column = std::max<std::int64_t>(from, 0);
         column <= std::min<std::int64_t>(to, width - 1); ++column)
        columns[column] = decision;
}

// One pass over the records in list order, at a scale of 1 or 2 device
// pixels to a logical one. At 1 the columns pass decides whole columns and
// tells whether any rectangle leaves its corner out; only then does a second
// pass decide the bottom pixels, skipping those corners. At 2 the columns
// pass decides the end rows as well: no corner is left out at the device's
// edge there. width: in device pixels.
template <int scale, Decided decided>
bool decide_columns(const Record_lists &lists, const Rows_view &view, Row_table<scale> &rows,
                    const Pixel_scale &pixels, int margin, int width, QPoint device_offset)
{
    bool corners_left_out = false;
    double no_width_low;
    double no_width_high;
    pixels.same_pixel_range(0, 0, 0, no_width_low, no_width_high);
    const std::int64_t down_after = lists[0]->size() + lists[1]->size() + lists[2]->size();
    std::int64_t position = 0;
    for (const QList<Interval> *list : lists) {
        for (const Interval &interval : *list) {
            const std::int64_t order = position++;
            Row_columns *row = rows.find(std::int64_t(interval.row) + 1);
            if (!row)
                continue;
            if constexpr (decided != Decided::fills) {
                if (row->filled())
                    continue;
            }
            double start;
            double length;
            if (!shown_part(view, interval, start, length))
                continue;
            Column_decision *const columns =
                decided == Decided::columns ? row->columns.data() : row->edge_rows.data();
            const std::uint8_t failed = interval.state ? 0 : look_failed;
            if (start >= row->fast_low && start <= row->fast_high && length >= no_width_low
                && length <= no_width_high) {
                // A line at the known column: all outline.
                const std::int64_t column = row->fast_column;
                if constexpr (decided == Decided::fills) {
                    row->counts += one_short_period;
                    row->pending_fill =
                        std::max(row->pending_fill, fill_decision(order, failed, down_after));
                    continue;
                }
                const Column_decision edge =
                    decide(order, (row->outlined ? look_edge : look_solid) | failed);
                if constexpr (scale == 1) {
                    if (row->height != 0 && column >= 0 && column < width)
                        columns[column] = edge;
                } else if (row->height != 0) {
                    decide_span(columns, 2 * column - 1, 2 * column, width, edge);
                }
                continue;
            }
            std::int64_t x;
            std::int64_t w;
            if (!pixels.pixel(start, margin, x) || !pixels.pixel(length, 0, w))
                continue;
            if constexpr (decided == Decided::fills)
                flush_fill<scale>(*row, width);
            pixels.same_pixel_range(start, margin, x, row->fast_low, row->fast_high);
            row->fast_column = x;
            if constexpr (decided == Decided::fills) {
                decide_fill<scale>(*row, x, w, width, fill_decision(order, failed, down_after));
                continue;
            }
            if (w == 0 && row->height == 0)
                continue; // a rectangle of no width and no height paints nothing
            const std::int64_t left = std::min(x, x + w);
            const std::int64_t right = std::max(x, x + w);
            if constexpr (scale == 1) {
                if (right < 0 || left >= width)
                    continue;
                const bool corner = corner_unpainted(w, row->height, left, row->top, device_offset);
                corners_left_out = corners_left_out || corner;
                const std::int64_t from = std::max<std::int64_t>(left, 0);
                const std::int64_t to = std::min<std::int64_t>(right, width - 1);
                const Column_decision inside =
                    decide(order, (row->outlined ? look_interior : look_solid) | failed);
                const bool keeps_corner =
                    decided == Decided::bottom_pixels && corner && right == to;
                const Column_decision kept = keeps_corner ? columns[right] : 0;
                for (std::int64_t column = from; column <= to; ++column)
                    columns[column] = inside;
                if (row->outlined) {
                    const Column_decision edge = decide(order, look_edge | failed);
                    if (left == from)
                        columns[left] = edge;
                    if (right == to)
                        columns[right] = edge;
                }
                if (keeps_corner)
                    columns[right] = kept; // not painted: it shows what the records before left
            } else {
                // Columns [2 left - 1, 2 right], two of outline at each end;
                // the end rows start a column later. A line of no width is
                // two columns beside left, between the end rows; one of no
                // height is the end rows alone, over [2 left, 2 right - 1].
                if (2 * right < 0 || 2 * left - 1 >= width)
                    continue;
                const Column_decision edge =
                    decide(order, (row->outlined ? look_edge : look_solid) | failed);
                if (w == 0) {
                    decide_span(columns, 2 * left - 1, 2 * left, width, edge);
                } else if (row->height == 0) {
                    decide_span(row->edge_rows.data(), 2 * left, 2 * right - 1, width, edge);
                } else {
                    decide_span(
                        columns, 2 * left - 1, 2 * right, width,
                        decide(order, (row->outlined ? look_interior : look_solid) | failed));
                    if (row->outlined) {
                        decide_span(columns, 2 * left - 1, 2 * left, width, edge);
                        decide_span(columns, 2 * right - 1, 2 * right, width, edge);
                    }
                    decide_span(row->edge_rows.data(), 2 * left, 2 * right, width, edge);
                }
            }
        }
    }
    if constexpr (decided == Decided::fills) {
        for (Row_columns &row : rows.visible())
            flush_fill<scale>(row, width);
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
void paint_rows(QPainter &painter, const Diagram_layout &layout, QSize device,
                const Record_lists &lists, const Rows_view &view, const Pixel_scale &pixels,
                const Look_colours &colours)
{
    const int width = device.width();
    const int height = device.height();
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);

    Row_table<scale> rows(layout, device);
    clear_avx_upper_state();
    decide_columns<scale, Decided::fills>(lists, view, rows, pixels, layout.margin, width,
                                          device_offset);
    // A row without periods has nothing for the other passes either.
    const bool all_filled = std::ranges::all_of(
        rows.visible(), [](const Row_columns &row) { return row.counts == 0 || row.filled(); });
    const bool corners_left_out =
        !all_filled
        && decide_columns<scale, Decided::columns>(lists, view, rows, pixels, layout.margin, width,
                                                   device_offset);
    if (corners_left_out) {
        rows.start_bottom_pixels();
        decide_columns<scale, Decided::bottom_pixels>(lists, view, rows, pixels, layout.margin,
                                                      width, device_offset);
    }
    std::vector<const Row_columns *> visible;
    std::int64_t y_from = height;
    std::int64_t y_to = -1;
    for (const Row_columns &row : rows.visible()) {
        visible.push_back(&row);
        y_from = std::min(y_from, std::max<std::int64_t>(row.shown_top(), 0));
        y_to = std::max(y_to, std::min<std::int64_t>(row.shown_bottom(), height - 1));
    }
    if (visible.empty() || y_from > y_to)
        return;

    // Rows overlap only in frames too low for their gaps; where they do, the
    // later record wins, as it would when painted.
    QImage layer(width, int(y_to - y_from + 1), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    std::vector<Covering_row> covering;
    for (std::int64_t y = y_from; y <= y_to; ++y) {
        covering.clear();
        for (const Row_columns *row : visible) {
            if (row->filled()) {
                if (row->fill_top <= y && y <= row->fill_bottom)
                    covering.push_back({row->fill_columns.data(), false});
            } else if (row->top <= y && y <= row->bottom) {
                const bool end_row = y == row->top || y == row->bottom;
                const bool apart = scale == 1 ? corners_left_out && y == row->bottom : end_row;
                const bool outline_line = y < row->top + scale || y > row->bottom - scale;
                covering.push_back(
                    {apart ? row->edge_rows.data() : row->columns.data(), outline_line});
            }
        }
        if (covering.empty())
            continue;
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(int(y - y_from)));
        for (int column = 0; column < width; ++column) {
            const Covering_row *shown = nullptr;
            Column_decision decision = 0;
            for (const Covering_row &row : covering) {
                const Column_decision candidate = row.decisions[column];
                if (candidate > decision) {
                    shown = &row;
                    decision = candidate;
                }
            }
            if (shown)
                line[column] = pixel_colour(colours, look_of(decision), shown->outline_line);
        }
    }
    if constexpr (scale == 1) {
        painter.drawImage(QPoint(0, int(y_from)), layer);
    } else {
        layer.setDevicePixelRatio(scale);
        painter.drawImage(QPointF(0, double(y_from) / scale), layer);
    }
}

// The rectangle to draw; false for one far off the device, which paints
// nothing there.
bool drawn_rect(const Diagram_layout &layout, std::int64_t x, std::int64_t y, std::int64_t w,
                std::int64_t h, QRect &rect)
{
    // A pixel of slack about the device for the outline's width.
    constexpr std::int64_t slack = 2;
    if (std::max(y, y + h) < -slack || std::min(y, y + h) > layout.size.height() + slack
        || std::max(x, x + w) < -slack || std::min(x, x + w) > layout.size.width() + slack)
        return false;
    // Ends far past the device's left or right edge paint nothing that shows: brought in to
    // where a rectangle's coordinates fit.
    constexpr std::int64_t far = std::int64_t(1) << 24;
    if (std::abs(x) > far || std::abs(x + w) > far) {
        const std::int64_t left = std::clamp<std::int64_t>(std::min(x, x + w), -far, far);
        const std::int64_t right = std::clamp<std::int64_t>(std::max(x, x + w), -far, far);
        x = left;
        w = right - left;
    }
    rect = QRect(int(x), int(y), int(w), int(h));
    return true;
}

// What the plain drawing keeps of one row: its place, its periods and short
// ones, and the last record's place, whose rectangles the records before it
// in the same place need not offer again.
struct Plain_row
{
    bool has_top = false;
    std::int64_t y = 0; // logical, as every record of the row stands
    // Starts known to give the column fast_x, which saves the division for
    // the many records that share a pixel.
    double fast_low = 1;
    double fast_high = 0;
    std::int64_t fast_x = 0;
    std::int64_t periods = 0;
    std::int64_t short_periods = 0;
    bool seen = false; // a record met: last_x and last_w hold
    std::int64_t last_x = 0;
    std::int64_t last_w = 0;
    // Which of the rectangles of the last place were offered already.
    bool outlined_offered = false;
    bool up_offered = false;
    bool down_offered = false;

    bool filled() const { return outlines_dropped(periods, short_periods); }
};

// Rows by number: the program's rows are small numbers, others are kept apart.
class Plain_rows
{
public:
    explicit Plain_rows(const Diagram_layout &layout) : layout(layout)
    {
        for (std::size_t row_number = 0; row_number < small.size(); ++row_number)
            place(small[row_number], std::int64_t(row_number));
    }

    Plain_row &find(std::int64_t row_number)
    {
        if (std::uint64_t(row_number) < small.size()) [[likely]]
            return small[row_number];
        return find_other(row_number);
    }

private:
    Q_NEVER_INLINE Plain_row &find_other(std::int64_t row_number)
    {
        const auto [found, inserted] = others.try_emplace(row_number);
        if (inserted)
            place(found->second, row_number);
        return found->second;
    }

    void place(Plain_row &row, std::int64_t row_number) const
    {
        const double top = row_top(layout, double(row_number));
        row.has_top = has_pixel(top);
        row.y = row.has_top ? truncate_pixel(top) : 0;
    }

    const Diagram_layout &layout;
    std::array<Plain_row, 16> small{};
    std::unordered_map<std::int64_t, Plain_row> others; // stable addresses
};

// Every record painted with QPainter in list order, as at ratios where the
// painter's pixels are not worked out here: outlined, or filled in a row
// without outlines, whose down periods follow all records. Of the records
// of one rectangle painted alike only the last is painted (see Rect_set): a
// dense run gives few rectangles. One pass from the last record back works
// out each record's place once and offers both its outlined and its filled
// rectangle; the row's count, known at the end, picks which are painted.
// Records in the place of the row's record after them offer nothing anew,
// which spares most of a dense run the set's look-ups
// (diagram_paint_4e6_ratio_1_5_new_records).
void draw_records(QPainter &painter, const Diagram_layout &layout, const Record_lists &lists,
                  const Rows_view &view, const Pixel_scale &pixels, QColor up, QColor down)
{
    enum class Offer : std::uint8_t { outlined, filled, down_filled };
    struct To_draw
    {
        QRect rect;
        const Interval *record;
        const Plain_row *row;
        Offer offer;
    };
    std::vector<To_draw> to_draw;
    Rect_set outlined;
    Rect_set filled;
    Rect_set down_filled;
    Plain_rows rows(layout);
    const std::int64_t h = truncate_pixel(layout.row_height);
    double no_width_low;
    double no_width_high;
    pixels.same_pixel_range(0, 0, 0, no_width_low, no_width_high);
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        for (auto interval = (*list)->crbegin(); interval != (*list)->crend(); ++interval) {
            Plain_row &row = rows.find(std::int64_t(interval->row) + 1);
            double start;
            double length;
            if (!row.has_top || !shown_part(view, *interval, start, length))
                continue;
            std::int64_t x;
            std::int64_t w;
            if (start >= row.fast_low && start <= row.fast_high && length >= no_width_low
                && length <= no_width_high) {
                x = row.fast_x;
                w = 0;
            } else {
                if (!pixels.pixel(start, layout.margin, x) || !pixels.pixel(length, 0, w))
                    continue;
                pixels.same_pixel_range(start, layout.margin, x, row.fast_low, row.fast_high);
                row.fast_x = x;
            }
            ++row.periods;
            row.short_periods += (w < 0 ? -w : w) < short_period_pixels;
            if (!row.seen || x != row.last_x || w != row.last_w) {
                row.seen = true;
                row.last_x = x;
                row.last_w = w;
                row.outlined_offered = row.up_offered = row.down_offered = false;
            }
            QRect rect;
            if (!row.outlined_offered) {
                row.outlined_offered = true;
                if (drawn_rect(layout, x, row.y, w, h, rect) && outlined.insert(rect))
                    to_draw.push_back({rect, &*interval, &row, Offer::outlined});
            }
            bool &offered = interval->state ? row.up_offered : row.down_offered;
            if (offered)
                continue;
            offered = true;
            const std::int64_t left = std::min(x, x + w);
            const std::int64_t top = std::min(row.y, row.y + h);
            const std::int64_t pixels_wide = std::max<std::int64_t>(w < 0 ? -w : w, 1);
            if (!drawn_rect(layout, left, top, pixels_wide - 1, std::abs(h), rect))
                continue;
            rect.setSize(rect.size() + QSize(1, 1)); // a fill covers what an outline encloses
            if (interval->state ? filled.insert(rect) : down_filled.insert(rect))
                to_draw.push_back(
                    {rect, &*interval, &row, interval->state ? Offer::filled : Offer::down_filled});
        }
    }
    for (auto item = to_draw.rbegin(); item != to_draw.rend(); ++item) {
        if (item->offer == Offer::down_filled
            || (item->offer == Offer::filled) != item->row->filled())
            continue;
        const QColor colour = item->record->state ? up : down;
        if (item->offer == Offer::filled) {
            painter.fillRect(item->rect, colour);
            continue;
        }
        painter.setBrush(colour);
        painter.setPen(item->record->row + 1 == layout.row_count ? layout.colours.line : colour);
        painter.drawRect(item->rect);
    }
    // All of one colour: their order does not matter.
    for (const To_draw &item : to_draw) {
        if (item.offer == Offer::down_filled && item.row->filled())
            painter.fillRect(item.rect, down);
    }
}

} // namespace

void paint_diagram_rows(QPaintDevice &on, const Diagram_layout &layout, const Device_pixels &device,
                        const Record_lists &lists, const Rows_view &view, QColor up, QColor down)
{
    QPainter painter(&on);
    const Pixel_scale pixels(layout.plot_width, view.shown.length());
    if (!fast_painting_fits(device.ratio)) {
        draw_records(painter, layout, lists, view, pixels, up, down);
        return;
    }
    const Look_colours colours{qPremultiply(layout.colours.line.rgba()), qPremultiply(up.rgba()),
                               qPremultiply(down.rgba())};
    if (device.ratio == 2.0)
        paint_rows<2>(painter, layout, device.device, lists, view, pixels, colours);
    else
        paint_rows<1>(painter, layout, device.device, lists, view, pixels, colours);
}
