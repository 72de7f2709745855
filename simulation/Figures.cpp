/*
 * Turns summed period lengths and counts into mean up and down lengths, availability and maxima;
 * the overload for interval lists first folds them into the same totals.
 */
#include "Figures.h"

namespace {

double mean(double sum, std::int64_t count)
{
    // No periods of a kind give a mean of 0, not 0/0.
    return count > 0 ? sum / double(count) : 0.0;
}

} // namespace

Figures figures_of(const Period_totals &totals)
{
    Figures f;
    f.t0 = mean(totals.up_time, totals.up_periods);
    f.tv = mean(totals.down_time, totals.down_periods);
    f.max_up = totals.max_up;
    f.max_down = totals.max_down;
    f.kg = f.t0 / (f.tv + f.t0);
    return f;
}

Figures compute_figures(const QList<Interval> &up_intervals, const QList<Interval> &down_intervals)
{
    Period_totals totals;
    for (const Interval &interval : up_intervals)
        totals.add(true, interval.end - interval.start);
    for (const Interval &interval : down_intervals)
        totals.add(false, interval.end - interval.start);
    return figures_of(totals);
}
