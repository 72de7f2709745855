#include "Diagramma.h"

#include "Device_pixels.h"
#include "Diagram_layout.h"
#include "model/Task_params.h"
#include "raster/Pixel_scale.h"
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
// bottom pixel is decided apart: the painter leaves the bottom right corner
// of a rectangle unpainted when the rectangle reaches past the device's left
// or top edge (see corner_unpainted).
struct Row_columns
{
    bool visible = false;
    bool outlined = false;   // the system row: default pen
    std::int64_t height = 0; // of every rectangle of the row; 0 draws lines
    std::int64_t top = 0;    // pixel rows covered, inclusive
    std::int64_t bottom = 0;
    // Starts known to give the column fast_column, which saves the division
    // for the many records that share a pixel.
    double fast_low = 1;
    double fast_high = 0;
    std::int64_t fast_column = 0;
    std::vector<Column_decision> columns; // one per pixel column
    std::vector<Column_decision> bottom_pixels; // only when some corner is left out
};

Row_columns make_row(const Diagram_layout &g, std::int64_t r)
{
    Row_columns row;
    const double top = (g.plot_height + g.margin) - (g.row_height + g.row_gap) * r;
    if (!has_pixel(top))
        return row;
    const std::int64_t y = truncate_pixel(top);
    row.height = truncate_pixel(g.row_height);
    row.top = std::min(y, y + row.height);
    row.bottom = std::max(y, y + row.height);
    row.outlined = r == g.row_count;
    row.visible = row.bottom >= 0 && row.top < g.size.height() && g.size.width() > 0;
    if (row.visible)
        row.columns.assign(g.size.width(), 0);
    return row;
}

// Rows by number. The program's rows are small numbers, built up front;
// others are built on first use.
class Row_table
{
public:
    explicit Row_table(const Diagram_layout &geometry) : geometry(geometry)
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
            row.bottom_pixels.assign(geometry.size.width(), 0);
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
        Row_columns row = make_row(geometry, r);
        if (!row.visible)
            return nullptr;
        rows.push_back(std::move(row));
        return &rows.back();
    }

    Diagram_layout geometry;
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

// One pass over the records in list order. The columns pass decides whole
// columns and tells whether any rectangle leaves its corner out; only then
// does a second pass decide the bottom pixels, skipping those corners.
template <Decided decided>
bool decide_columns(const Record_lists &lists, Row_table &rows, const Pixel_scale &scale,
                    int margin, int width, QPoint device_offset)
{
    bool corners_left_out = false;
    double no_width_low;
    double no_width_high;
    scale.same_pixel_range(0, 0, 0, no_width_low, no_width_high);
    std::int64_t position = 0;
    for (const QList<Interval> *list : lists) {
        for (const Interval &interval : *list) {
            const std::int64_t order = position++;
            Row_columns *row = rows.find(std::int64_t(interval.row) + 1);
            if (!row)
                continue;
            Column_decision *const columns = decided == Decided::columns
                                                 ? row->columns.data()
                                                 : row->bottom_pixels.data();
            const std::uint8_t failed = interval.state ? 0 : look_failed;
            const double length = interval.end - interval.start;
            if (interval.start >= row->fast_low && interval.start <= row->fast_high
                && length >= no_width_low && length <= no_width_high) {
                // A line one pixel wide at the known column: all outline.
                const std::int64_t c = row->fast_column;
                if (row->height != 0 && c >= 0 && c < width)
                    columns[c] = decide(order, (row->outlined ? look_edge : look_solid) | failed);
                continue;
            }
            std::int64_t x;
            std::int64_t w;
            if (!scale.pixel(interval.start, margin, x) || !scale.pixel(length, 0, w))
                continue;
            scale.same_pixel_range(interval.start, margin, x, row->fast_low, row->fast_high);
            row->fast_column = x;
            if (w == 0 && row->height == 0)
                continue; // a rectangle of no width and no height paints nothing
            const std::int64_t a = std::min(x, x + w);
            const std::int64_t b = std::max(x, x + w);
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

        }
    }
    return corners_left_out;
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
    const Diagram_layout layout = diagram_layout(device_pixels(on).logical, get_element_count(), title);
    draw_frame(on, layout);
    draw_intervals(on, layout);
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

void Diagramma::draw_intervals(QPaintDevice &on, const Diagram_layout &l) const
{
    const int width = l.size.width();
    const int height = l.size.height();
    QPainter painter(&on);
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);
    const Look_colours colours{qPremultiply(l.colours.line.rgba()),
                               qPremultiply(brush_green.color().rgba()),
                               qPremultiply(brush_red.color().rgba())};

    Row_table rows(l);
    const Pixel_scale scale(l.plot_width, t_max);
    const Record_lists lists{&intervals, &up_intervals, &down_intervals};
    clear_avx_upper_state();
    const bool corners_left_out =
        decide_columns<Decided::columns>(lists, rows, scale, l.margin, width, device_offset);
    if (corners_left_out) {
        rows.start_bottom_pixels();
        decide_columns<Decided::bottom_pixels>(lists, rows, scale, l.margin, width, device_offset);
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
    std::vector<const Row_columns *> covering;
    for (std::int64_t y = y_from; y <= y_to; ++y) {
        covering.clear();
        for (const Row_columns *row : visible) {
            if (row->top <= y && y <= row->bottom)
                covering.push_back(row);
        }
        if (covering.empty())
            continue;
        auto *line = reinterpret_cast<QRgb *>(layer.scanLine(int(y - y_from)));
        for (int c = 0; c < width; ++c) {
            const Row_columns *shown = nullptr;
            Column_decision decision = 0;
            for (const Row_columns *row : covering) {
                const Column_decision d = corners_left_out && y == row->bottom
                                              ? row->bottom_pixels[c]
                                              : row->columns[c];
                if (d > decision) {
                    shown = row;
                    decision = d;
                }
            }
            if (shown)
                line[c] = pixel_colour(colours, look_of(decision), y == shown->top || y == shown->bottom);
        }
    }
    painter.drawImage(QPoint(0, int(y_from)), layer);
}
