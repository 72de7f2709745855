#include "Figures.h"

namespace {

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

double mean(double sum, std::int64_t count)
{
    return count > 0 ? sum / double(count) : undefined;
}

Slice_sums difference(const Slice_sums &later, const Slice_sums &earlier)
{
    return {later.up_periods - earlier.up_periods, later.down_periods - earlier.down_periods,
            later.up_time - earlier.up_time, later.down_time - earlier.down_time};
}

} // namespace

Period_totals::Period_totals(double test_time)
{
    if (test_time > 0 && test_time <= std::numeric_limits<double>::max()) {
        slice_length = test_time / slice_count;
        next_slice_start = slice_length;
    }
}

Slice_sums Period_totals::slice(int k) const
{
    const auto mark = [this](int slice_start) {
        return slice_start == 0               ? Slice_sums{}
               : slice_start < slices_started ? slice_marks[std::size_t(slice_start - 1)]
                                              : sums();
    };
    return difference(mark(k + 1), mark(k));
}

Figures figures_of(const Period_totals &totals)
{
    Figures f;
    f.t0 = mean(totals.up_time, totals.up_periods);
    f.tv = mean(totals.down_time, totals.down_periods);
    f.max_up = totals.max_up;
    f.max_down = totals.max_down;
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
