#pragma once

#include "Assignment.h"

#include <QString>

#include <cstdint>

// Long-run values of an assignment, for independent alternating renewal
// elements under the group's structure function, in two sets: of the ideal
// continuous laws (the textbook's values) and of the laws as the simulation
// draws them (model/drawn_laws.h).

// The textbook's means, of the ideal continuous laws.
// Exponential rate: mean 1 / rate; a rate of 0 never ends a period.
Law_mean exp_mean(double liambda);
// The simulation counts a negative period as 0: the mean of max(X, 0) for a
// true normal X, m from m = 6 sigma on (where the generator's law ends), and
// m Phi(m / sigma) + sigma phi(m / sigma) below.
Law_mean norm_mean(double m, double sigma);
// P(X <= x) = 1 - exp(-x^niu / b): mean b^(1/niu) * Gamma(1 + 1/niu).
Law_mean veib_mean(double niu, double b);
// The textbook mean of a law by its kind.
Law_mean law_mean(const Law &law);

struct Exact_values
{
    Exactness exactness = Exactness::Exact;
    QString note; // why the values are approximate or do not apply
    double availability = 0.0;
    double mean_up = 0.0;
    double mean_down = 0.0;
    double failure_frequency = 0.0; // system failures per unit of time
};

// The structure function's availability for element availabilities
// a[0..element_count-1]; element_count is 3 or 6, as the group has.
double structure_availability(std::int32_t gruppa, int element_count, const double *a);

// From the textbook means.
Exact_values exact_values(const Assignment &assignment);
// From the means of the laws as the simulation draws them.
Exact_values exact_values_as_drawn(const Assignment &assignment);
