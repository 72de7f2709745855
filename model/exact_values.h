#pragma once

#include "Assignment.h"

#include <QString>

#include <cstdint>

// Long-run values of an assignment, for independent alternating renewal
// elements under the group's structure function.

enum class Exactness { Exact, Approximate, Not_applicable };

// Mean length of the periods of one law, as the simulation draws them.
struct Law_mean
{
    double mean = 0.0;
    Exactness exactness = Exactness::Exact;
};

// Exponential rate: mean 1 / rate; a rate of 0 never ends a period.
Law_mean exp_mean(double liambda);
// The simulation counts a negative draw as 0, so below m = 6 sigma the mean is
// that of the positive part, here of a true normal law: approximate.
Law_mean norm_mean(double m, double sigma);
// P(X <= x) = 1 - exp(-x^niu / b): mean b^(1/niu) * Gamma(1 + 1/niu).
Law_mean veib_mean(double niu, double b);
// The mean of a law by its kind.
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

Exact_values exact_values(const Assignment &assignment);
