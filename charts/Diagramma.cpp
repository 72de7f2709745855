#include "Diagramma.h"

#include "model/Task_params.h"
#include "pixel_math.h"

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
    look_none = 0,
    look_solid = 1,    // element row: outline and fill of one colour
    look_edge = 2,     // system row, left or right end: all outline
    look_interior = 3, // system row: outline at top and bottom, fill between
};
constexpr std::uint8_t look_kind = 3;
constexpr std::uint8_t look_failed = 4;

struct Column_decision
{
    std::int64_t order = -1; // list position of the deciding record
    std::uint8_t look = look_none;
};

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
    std::vector<Column_decision> columns;
    std::vector<Column_decision> bottom_pixels;
};

struct Row_geometry
{
    int plot_height;
    int margin;
    double row_height;
    int row_gap;
    int row_count;
    int device_width;
    int device_height;
};

Row_columns make_row(const Row_geometry &g, std::int64_t r)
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
    row.visible = row.bottom >= 0 && row.top < g.device_height && g.device_width > 0;
    if (row.visible) {
        row.columns.resize(g.device_width);
        row.bottom_pixels.resize(g.device_width);
    }
    return row;
}

// Rows by number, built on first use; the program's rows are all small numbers.
class Row_table
{
public:
    explicit Row_table(const Row_geometry &geometry) : geometry(geometry) { small.fill(-1); }

    Row_columns *find(std::int64_t r)
    {
        std::int32_t *slot;
        if (r >= 0 && r < std::int64_t(small.size())) {
            slot = &small[r];
        } else {
            slot = &other.try_emplace(r, -1).first->second;
        }
        if (*slot < 0) {
            *slot = std::int32_t(rows.size());
            rows.push_back(make_row(geometry, r));
        }
        Row_columns &row = rows[*slot];
        return row.visible ? &row : nullptr;
    }

    const std::deque<Row_columns> &all() const { return rows; }

private:
    Row_geometry geometry;
    std::array<std::int32_t, 64> small;
    std::unordered_map<std::int64_t, std::int32_t> other;
    std::deque<Row_columns> rows;
};

// The painter's outline of a rectangle given with width w and height h
// leaves out the corner of largest x and y when the line that leaves that
// corner, toward the left for w and h of one sign and upward otherwise, is
// cut at the device's edge: its first pixel left of, or above, -1.
bool corner_unpainted(std::int64_t w, std::int64_t h, std::int64_t left, std::int64_t top,
                      QPoint device_offset)
{
    if (w == 0 || h == 0)
        return false;
    if ((w > 0) == (h > 0))
        return left + device_offset.x() < -1;
    return top + device_offset.y() < -1;
}

struct Look_colours
{
    QRgb outline; // the painter's default pen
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

} // namespace

Diagramma::Diagramma(QPaintDevice *device) : Grafik(device) {}

void Diagramma::draw(QPaintDevice *)
{
    draw_frame();
    draw_intervals();
}

void Diagramma::save_image(const QString &, int, int) {}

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

void Diagramma::draw_frame()
{
    t_min = 0;
    row_count = get_element_count() + 1;
    margin = 21;
    plot_height = device->height() - 2 * margin;
    plot_width = device->width() - 2 * margin;
    row_gap = plot_height / (2 * row_count);
    row_height = double(plot_height - row_gap) / row_count - row_gap;

    QPainter painter(device);
    painter.setBrush(brush_white);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(device->width() - 2, device->height() - 2)));
    painter.drawRect(margin, margin, plot_width, plot_height);

    const int axis_y = margin + plot_height + 12;
    painter.drawText(margin - 2, axis_y, QStringLiteral("0"));
    const QString t_max_text = QString::number(t_max, 'g', 6);
    painter.drawText(margin + plot_width - 4 * int(t_max_text.size()), axis_y, t_max_text);

    for (int i = 1; i <= row_count; ++i) {
        const QString label = i == row_count ? QStringLiteral("->") : QString::number(i);
        const double y = margin + plot_height - (0.25 * row_height + row_gap)
                         - (row_height + row_gap) * (i - 1);
        painter.drawText(margin - 13, layout_pixel(y), label);
    }

    painter.drawText(layout_pixel(margin + plot_width / 2 - 2.5 * title.size()), margin - 4, title);
}

void Diagramma::draw_intervals()
{
    const int width = device->width();
    const int height = device->height();
    QPainter painter(device);
    const QTransform to_device = painter.deviceTransform();
    const QPoint device_offset(has_pixel(to_device.dx()) ? int(truncate_pixel(to_device.dx())) : 0,
                               has_pixel(to_device.dy()) ? int(truncate_pixel(to_device.dy())) : 0);
    const Look_colours colours{qPremultiply(painter.pen().color().rgba()),
                               qPremultiply(brush_green.color().rgba()),
                               qPremultiply(brush_red.color().rgba())};

    Row_table rows(Row_geometry{plot_height, margin, row_height, row_gap, row_count, width, height});
    const double span = t_max - t_min;
    std::int64_t order = 0;
    for (const QList<Interval> *list : {&intervals, &up_intervals, &down_intervals}) {
        for (const Interval &interval : *list) {
            const std::int64_t position = order++;
            Row_columns *row = rows.find(std::int64_t(interval.row) + 1);
            if (!row)
                continue;
            const double left = interval.start * plot_width / span + margin;
            const double length = (interval.end - interval.start) * plot_width / span;
            if (!has_pixel(left) || !has_pixel(length))
                continue;
            const std::int64_t x = truncate_pixel(left);
            const std::int64_t w = truncate_pixel(length);
            if (w == 0 && row->height == 0)
                continue; // a rectangle of no width and no height paints nothing
            const std::int64_t a = std::min(x, x + w);
            const std::int64_t b = std::max(x, x + w);
            if (b < 0 || a >= width)
                continue;
            const std::int64_t from = std::max<std::int64_t>(a, 0);
            const std::int64_t to = std::min<std::int64_t>(b, width - 1);
            const std::uint8_t failed = interval.state ? 0 : look_failed;
            const std::int64_t corner =
                corner_unpainted(w, row->height, a, row->top, device_offset) ? b : -1;
            for (std::int64_t c = from; c <= to; ++c) {
                std::uint8_t look = look_solid;
                if (row->outlined)
                    look = (c == a || c == b) ? look_edge : look_interior;
                const Column_decision decision{position, std::uint8_t(look | failed)};
                row->columns[c] = decision;
                if (c != corner)
                    row->bottom_pixels[c] = decision;
            }
        }
    }

    std::vector<const Row_columns *> visible;
    std::int64_t y_from = height;
    std::int64_t y_to = -1;
    for (const Row_columns &row : rows.all()) {
        if (!row.visible)
            continue;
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
            const Column_decision *decision = nullptr;
            for (const Row_columns *row : covering) {
                const Column_decision &d = y == row->bottom ? row->bottom_pixels[c] : row->columns[c];
                if (d.look != look_none && (!decision || d.order > decision->order)) {
                    shown = row;
                    decision = &d;
                }
            }
            if (decision)
                line[c] = pixel_colour(colours, decision->look, y == shown->top || y == shown->bottom);
        }
    }
    painter.drawImage(QPoint(0, int(y_from)), layer);
}
