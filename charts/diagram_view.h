#pragma once

#include "model/Interval.h"
#include "raster/Time_span.h"

#include <QString>

#include <cstdint>

// How a diagram's shown part of the test moves, and what it says of its
// periods: pure functions of the views and records, so the diagram and its
// window only pass them on.

// The view zoomed by factor (above 1 in, below 1 out) about the time
// `about`, which stays where it was across the plot; no longer than whole
// and no shorter than a 10^9th of it, and inside it.
Time_span zoomed_view(Time_span view, Time_span whole, double about, double factor);

// The view moved by shift hours, as far as whole lets it.
Time_span panned_view(Time_span view, Time_span whole, double shift);

// True when the two views differ by less than a 10^9th of the second's length:
// what zooming in and back out leaves of a view.
bool same_view(Time_span view, Time_span other);

// A time in hours with decimals enough to give `resolution` hours to three
// significant digits (one when it is not positive), trailing zeros dropped.
QString hours_text(double hours, double resolution);

// «Элемент 2: в ремонте, 1234.5–1300 ч (65.5 ч)»; the row of row_count is
// the system's.
QString period_text(const Interval &period, int row_count);

// The line a diagram of a run whose records stop before the test time
// shows under its title.
QString recorded_part_text(std::int64_t periods, double records_end);
