#pragma once

#include "Time_span.h"
#include "model/Interval.h"

#include <QColor>
#include <QList>

#include <array>
#include <cstdint>

class QPaintDevice;
struct Device_pixels;
struct Diagram_layout;

// Lists of records painted as their concatenation in this order would be.
using Record_lists = std::array<const QList<Interval> *, 3>;

// The part of the time axis painted across the plot. A part of the test
// (cut) paints each record cut to it and leaves out those outside it; the
// whole test paints every record as it stands.
struct Rows_view
{
    Time_span shown;
    bool cut = false;
};

// The part of a record a view paints: its start from the view's start and
// its length. False for a record outside a cut view.
inline bool shown_part(const Rows_view &view, const Interval &record, double &start, double &length)
{
    if (!view.cut) {
        start = record.start - view.shown.from;
        length = record.end - record.start;
        return true;
    }
    if (!(record.end > view.shown.from && record.start < view.shown.to))
        return false;
    const double from = record.start > view.shown.from ? record.start : view.shown.from;
    const double to = record.end < view.shown.to ? record.end : view.shown.to;
    start = from - view.shown.from;
    length = to - from;
    return true;
}

// Periods narrower than this many logical pixels are short: their outlines
// would cover their fill.
inline constexpr std::int64_t short_period_pixels = 3;

// A row of more short periods than others loses its outlines: each period
// is then its fill alone, at least the pixel column it starts in, and the
// row's down periods are painted over its up ones, so none vanishes.
inline bool outlines_dropped(std::int64_t periods, std::int64_t short_periods)
{
    return 2 * short_periods > periods;
}

// The diagram's rows: each record a rectangle in its row (row + 1 of
// Diagram_layout), over the view across the plot, filled up or down as its
// state, the system's row outlined in the line colour: the picture of
// drawing every record in list order with QPainter, rows that lose their
// outlines (outlines_dropped, counted over the records of the row the view
// paints) filled instead, their down periods after all records. Where the
// device's ratio lets the painter's pixels be worked out here, at a cost
// that follows the pixels, not the records; elsewhere by drawing the records.
void paint_diagram_rows(QPaintDevice &on, const Diagram_layout &layout, const Device_pixels &device,
                        const Record_lists &lists, const Rows_view &view, QColor up, QColor down);
