#pragma once

#include "model/Interval.h"

#include <QList>

// The three figures of a run, computed from its system periods.
struct Figures
{
    double t0 = 0.0;       // mean up length (mean time to failure)
    double tv = 0.0;       // mean down length (mean time to repair)
    double kg = 0.0;       // availability t0 / (tv + t0)
    double max_up = 0.0;   // largest up length, the up histogram's scale
    double max_down = 0.0; // largest down length
};

Figures compute_figures(const QList<Interval> &up_intervals, const QList<Interval> &down_intervals);
