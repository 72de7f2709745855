#include "Figures.h"

namespace {

// Mean and largest length, summed in list order; both 0 for an empty list.
void mean_and_max(const QList<Interval> &intervals, double &mean, double &max)
{
    mean = 0.0;
    max = 0.0;
    if (intervals.isEmpty())
        return;
    double sum = 0.0;
    for (const Interval &interval : intervals) {
        const double length = interval.end - interval.start;
        sum += length;
        if (length > max)
            max = length;
    }
    mean = sum / intervals.size();
}

} // namespace

Figures compute_figures(const QList<Interval> &up_intervals, const QList<Interval> &down_intervals)
{
    Figures f;
    mean_and_max(up_intervals, f.t0, f.max_up);
    mean_and_max(down_intervals, f.tv, f.max_down);
    f.kg = f.t0 / (f.tv + f.t0);
    return f;
}
