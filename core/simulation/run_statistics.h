#pragma once

#include <QList>

// The statistics of several independent runs of one assignment.

// Mean of a sample with the bounds of its 95 % confidence interval.
struct Estimate
{
    double mean = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// Above this many degrees of freedom the quantile's series no longer changes
// in its sixth digit, so larger samples use this one.
inline constexpr int student_df_cap = 100000;

// Quantile 0.975 of Student's t law with the given degrees of freedom (>= 1).
double student_t_975(int degrees_of_freedom);
// Needs two values at least for an interval; with one, both bounds are the
// mean; with none, all three are NaN: a mean over nothing is no number.
Estimate estimate_mean(const QList<double> &values);
