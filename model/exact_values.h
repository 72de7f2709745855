#pragma once

#include "Task_params.h"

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
// The mean of a law by its kind: p1 is the rate, normal mean or Weibull
// shape, p2 the normal deviation or Weibull scale.
Law_mean law_mean(Dist_kind kind, double p1, double p2);

struct Exact_assignment
{
    std::int32_t gruppa = 0;
    std::int16_t element_count = 3;
    Dist_kind kinds[2] = {DIST_EXP, DIST_EXP};
    Stage_params params[2]; // as stored: liambda already scaled
};

Exact_assignment exact_assignment_from_store();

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

Exact_values exact_values(const Exact_assignment &assignment);
