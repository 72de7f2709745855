/*
 * Turns the sums of a run's up and down periods into its figures. Lists of periods are first added
 * up into the same totals, so both ways share one set of rules for empty input.
 */
#include "Figures.h"

#include <limits>

namespace {

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

double mean(double sum, std::int64_t count)
{
    return count > 0 ? sum / double(count) : undefined;
}

} // namespace

Figures figures_of(const Period_totals &totals)
{
    Figures f;
    f.t0 = mean(totals.up_time, totals.up_periods);
    f.tv = mean(totals.down_time, totals.down_periods);
    f.max_up = totals.max_up;
    f.max_down = totals.max_down;
    // A ratio of mean lengths, not of total times: 90 h up in 3 periods and 10 h down in 2 give t0
    // = 30, tv = 5 and kg = 30 / 35, about 0.857. With down periods but no up ones, t0 is NaN and
    // so is kg.
    if (totals.down_periods > 0)
        f.kg = f.t0 / (f.tv + f.t0);
    else
        f.kg = totals.up_time > 0 ? 1.0 : undefined;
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
