#pragma once

#include "model/Interval.h"

#include <QList>

#include <cstdint>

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
};

// Means over the periods added; NaN where there were none.
Figures figures_of(const Period_totals &totals);
// The periods added in list order: the sums a run makes while it goes.
Figures compute_figures(const QList<Interval> &up_intervals, const QList<Interval> &down_intervals);
