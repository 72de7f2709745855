#pragma once

#include "model/Interval.h"

#include <QList>

#include <array>
#include <cstdint>
#include <limits>

// The three figures of a run, computed from its system periods.
struct Figures
{
    // A mean over no periods is no number: NaN.
    double t0 = 0.0; // mean up length (mean time to failure)
    double tv = 0.0; // mean down length (mean time to repair)
    // Availability t0 / (tv + t0); where the system never went down, the
    // share of the time it was up: 1, or NaN where no time passed.
    double kg = 0.0;
    double max_up = 0.0;   // largest up length, the up histogram's scale
    double max_down = 0.0; // largest down length
};

// The run is cut into this many equal slices of the test time, whose sums
// give the figures' standard errors by batch means (simulation/batch_means.h).
inline constexpr int slice_count = 20;

// The periods closed within one slice of the test time.
struct Slice_sums
{
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    double up_time = 0.0;
    double down_time = 0.0;
};

// A run's system periods added up one by one as they close: a run keeps these
// whether or not it keeps the periods themselves.
struct Period_totals
{
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    double up_time = 0.0;
    double down_time = 0.0;
    double max_up = 0.0;
    double max_down = 0.0;

    Period_totals() = default;
    // Totals that also keep slice sums over [0, test_time); without a
    // positive finite test time they keep none.
    explicit Period_totals(double test_time);

    void add(bool up, double length)
    {
        if (up) {
            ++up_periods;
            up_time += length;
            max_up = length > max_up ? length : max_up;
        } else {
            ++down_periods;
            down_time += length;
            max_down = length > max_down ? length : max_down;
        }
    }
    // A period that closes at `end`, added in the order the periods close: it
    // counts in the slice that holds `end`, the last slice from its start on.
    void add(bool up, double length, double end)
    {
        if (end >= next_slice_start) [[unlikely]]
            start_slices_to(end);
        add(up, length);
    }

    // Whether slice sums are kept.
    bool sliced() const { return slice_length > 0; }
    // The periods closed within slice k, 0 <= k < slice_count.
    Slice_sums slice(int k) const;

private:
    // The totals are marked where each slice but the first starts, which
    // costs the closing period one comparison; a slice's sums are the
    // difference of the marks around it. Inline, so that a run's loop keeps
    // its sums in registers rather than passing them to a call.
    void start_slices_to(double end)
    {
        while (slices_started < slice_count && end >= next_slice_start) {
            slice_marks[std::size_t(slices_started - 1)] = sums();
            ++slices_started;
            next_slice_start = slices_started < slice_count
                                   ? slice_length * slices_started
                                   : std::numeric_limits<double>::infinity();
        }
    }
    Slice_sums sums() const { return {up_periods, down_periods, up_time, down_time}; }

    double slice_length = 0.0;
    double next_slice_start = std::numeric_limits<double>::infinity();
    int slices_started = 1;
    // slice_marks[k]: the totals as slice k + 1 started.
    std::array<Slice_sums, slice_count - 1> slice_marks{};
};

// Means over the periods added; NaN where there were none.
Figures figures_of(const Period_totals &totals);
// The periods added in list order: the sums a run makes while it goes.
Figures compute_figures(const QList<Interval> &up_intervals, const QList<Interval> &down_intervals);
