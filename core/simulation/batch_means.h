#pragma once

#include <QList>

struct Period_totals;

// Standard errors of a run's figures by batch means: the run's slices of the
// test time (simulation/Figures.h) are its batches, taken as independent.

// The standard error of the mean of equal batches' means x_k: the sample
// deviation over sqrt(b), sqrt(sum (x_k - mean)^2 / (b (b - 1))). NaN below
// two batches.
double batch_means_error(const QList<double> &batch_means);

// The standard error of the ratio R = sum y_k / sum x_k from the batches'
// sums y_k, x_k, by the delta method: with e_k = y_k - R x_k and x̄ the mean
// of x_k, sqrt(sum e_k^2 / (b (b - 1))) / x̄. Batches may hold unequal counts,
// or none. NaN below two batches, for lists of unequal lengths, or where
// sum x_k is not positive.
double ratio_batch_error(const QList<double> &numerators, const QList<double> &denominators);

// How many standard errors the simulated value lies from the expected one;
// NaN where the error is not a positive finite number or a value is not finite.
double z_score(double simulated, double expected, double error);

// The standard errors of the figures kg, t0 and tv; NaN where one is undefined.
struct Figure_errors
{
    double kg = 0.0;
    double t0 = 0.0;
    double tv = 0.0;
};

// From the slices of the run's totals. kg: the batch means of the slices'
// availabilities up / (up + down), the slices being of equal time, so the
// slices' mean stands for the run's own; undefined when a slice closes no
// period. t0 and tv: the ratio error of up (down) time over up (down)
// periods, since slices close unequal numbers of periods, and the plain mean
// of slice means would weigh a period of a sparse slice more.
Figure_errors figure_errors(const Period_totals &periods);
