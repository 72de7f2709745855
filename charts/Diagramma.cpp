/*
 * Paints a run's periods as rows over a time axis and turns pixel positions back into times and
 * periods. Painting and lookup each build the layout afresh from the logical size, element count
 * and title, so a lookup matches the picture only when given the size that was painted. The test
 * time and the records' end together fix the first view; setting either one drops a zoom. The view
 * is settled before show_change() runs, since its callback may ask for a repaint.
 */
#include "Diagramma.h"

#include "Device_pixels.h"
#include "Diagram_layout.h"
#include "axis_labels.h"
#include "diagram_view.h"
#include "model/Task_params.h"
#include "raster/diagram_rows.h"
#include "raster/pixel_math.h"
#include "raster/plot_frame.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <limits>

// Infinity lies past every finite t_max, so cut_short() stays false until set_records_end() gives
// a real end.
Diagramma::Diagramma(QPaintDevice *device) :
    Grafik(device), records_end(std::numeric_limits<double>::infinity())
{}

void Diagramma::set_t_max(double t_max)
{
    this->t_max = t_max;
    shown = first_view();
    show_change();
}

void Diagramma::set_records_end(double records_end)
{
    this->records_end = records_end;
    shown = first_view();
    show_change();
}

void Diagramma::set_intervals(const QList<Interval> &intervals)
{
    set_intervals(intervals, {}, {});
}

// The up and down lists go in before the base call, because that call ends in show_change(): the
// callback then finds all three lists new, and one change is counted.
void Diagramma::set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                              const QList<Interval> &down)
{
    up_intervals = up;
    down_intervals = down;
    Grafik::set_intervals(elem);
}

Time_span Diagramma::whole_test() const
{
    return {0.0, t_max};
}

Time_span Diagramma::first_view() const
{
    return cut_short() ? Time_span{0.0, records_end} : whole_test();
}

Time_span Diagramma::view() const
{
    return shown;
}

// The whole test is tried first, so it wins where both spans are within rounding of the view.
// Snapping matters because paint() and paint_axes() compare with whole_test() exactly: a view off
// by a last digit would be labelled as a part.
void Diagramma::set_view(Time_span view)
{
    if (same_view(view, whole_test()))
        view = whole_test();
    else if (same_view(view, first_view()))
        view = first_view();
    if (view == shown)
        return;
    shown = view;
    show_change();
}

// Linear from the plot's left edge and not clamped: with margin 21, plot width 1000 and a view of
// 0 to 500, x 521 gives 250 and x 11 gives -5.
double Diagramma::time_at(QSize size, double x) const
{
    const Diagram_layout layout = diagram_layout(size, get_element_count(), title);
    return shown.from + (x - layout.margin) * shown.length() / layout.plot_width;
}

QString Diagramma::period_at(QSize size, QPoint pos) const
{
    const Diagram_layout layout = diagram_layout(size, get_element_count(), title);
    if (pos.x() < layout.margin || pos.x() > layout.margin + layout.plot_width)
        return {};
    int row = 0;
    // Rows go from the bottom up with both edges inside, so where two rows share a pixel the lower
    // one wins.
    for (int r = 1; r <= layout.row_count && row == 0; ++r) {
        const int y = layout_pixel(row_top(layout, r));
        if (pos.y() >= y && pos.y() <= y + layout_pixel(layout.row_height))
            row = r;
    }
    if (row == 0)
        return {};
    // Of the periods in the pixel column, the one at its middle, a down one
    // first, as a row of short periods paints them.
    const double from = time_at(size, pos.x());
    const double to = time_at(size, pos.x() + 1);
    const double at = time_at(size, pos.x() + 0.5);
    const Interval *found = nullptr;
    int found_rank = -1;
    for (const QList<Interval> *list : {&intervals, &up_intervals, &down_intervals}) {
        for (const Interval &period : *list) {
            if (period.row + 1 != row || !(period.end >= from && period.start <= to))
                continue;
            // Rank 3 is a down period over the column's middle, 2 an up one there, 1 a down one
            // elsewhere in the column, 0 an up one elsewhere. At equal rank the later record wins,
            // as it is painted later.
            const int rank = 2 * (period.start <= at && at <= period.end) + !period.state;
            if (rank >= found_rank) {
                found = &period;
                found_rank = rank;
            }
        }
    }
    return found ? period_text(*found, layout.row_count) : QString();
}

bool Diagramma::cut_short() const
{
    return records_end < t_max;
}

void Diagramma::paint(QPaintDevice &on)
{
    const Device_pixels pixels = device_pixels(on);
    const Diagram_layout layout = diagram_layout(pixels.logical, get_element_count(), title);
    paint_plot_frame(on, plot_frame(layout), brush_white, title,
                     [&](QPainter &p) { paint_axes(p, layout); });
    const Rows_view rows_view{shown, !(shown == whole_test())};
    paint_diagram_rows(on, layout, pixels, {&intervals, &up_intervals, &down_intervals}, rows_view,
                       brush_green.color(), brush_red.color());
}

// The rows follow the store's element count.
std::optional<std::int64_t> Diagramma::picture_inputs() const
{
    // Read at paint time, so no setter counts a change of it; returned here, it joins the kept
    // picture's key in Grafik::draw().
    return get_element_count();
}

void Diagramma::paint_axes(QPainter &p, const Diagram_layout &layout) const
{
    p.setPen(layout.colours.text);
    const int axis_y = layout.margin + layout.plot_height + 12;
    const bool whole = shown == whole_test();
    const QString from_text = whole ? QStringLiteral("0") : hours_text(shown.from, shown.length());
    const QString to_text =
        whole ? QString::number(t_max, 'g', 6) : hours_text(shown.to, shown.length());
    p.drawText(layout.margin - 2, axis_y, from_text);
    p.drawText(end_label_x(to_text, layout.margin + layout.plot_width - 4 * int(to_text.size()),
                           layout.size.width() - 2, p.font(), p.device()),
               axis_y, to_text);

    // Each row's label left of the plot, clear of its frame; of labels that
    // would overlap alternate ones left out, the first and the last kept.
    const QFont font = p.font();
    // A quarter of the row height above the bottom edge of row j + 1. With plot height 400, margin
    // 21, row height 20 and gap 4, j = 1 gives 421 - 9 - 24 = 388, in the row from 373 to 393.
    const auto baseline = [&](int j) {
        return layout_pixel(layout.margin + layout.plot_height
                            - (0.25 * layout.row_height + layout.row_gap)
                            - (layout.row_height + layout.row_gap) * j);
    };
    const int stride = y_label_stride(layout.row_count, baseline, font, p.device());
    for (int j = 0; j < layout.row_count; ++j) {
        if (!y_label_shown(j, layout.row_count, stride))
            continue;
        const QString label =
            j + 1 == layout.row_count ? QStringLiteral("->") : QString::number(j + 1);
        const Y_label_place place =
            y_label_place(label, layout.margin - 13, layout.margin, font, p.device());
        p.setFont(place.font);
        p.drawText(place.x, baseline(j), label);
    }
    p.setFont(font);

    if (cut_short()) {
        const QString line = recorded_part_text(
            intervals.size() + up_intervals.size() + down_intervals.size(), records_end);
        const QFontMetrics metrics = p.fontMetrics();
        p.drawText(layout.margin + (layout.plot_width - metrics.horizontalAdvance(line)) / 2,
                   layout.margin + 1 + metrics.ascent(), line);
    }
}
