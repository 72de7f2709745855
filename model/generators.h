#pragma once

#include "random_source.h"

#include <array>
#include <cmath>

// Random variates of the three laws of the assignment, drawn from the one
// pseudo-random sequence (random_source). The simulation draws one per event,
// so the single draws are inline.

namespace generators_detail {
using Uniform_table = std::array<double, random_source::max_value + 1>;
// r / 32767.0 for every r: a load is cheaper than a division and gives the
// same double.
Uniform_table make_uniform_table();
inline const Uniform_table uniform_values = make_uniform_table();
} // namespace generators_detail

// U = r / 32767 in [0, 1]; both ends occur, with probability 1/32768 each.
inline double rand_uniform()
{
    return generators_detail::uniform_values[random_source::next()];
}

// The laws' transforms of a given uniform U, for callers that must choose U.
inline double exp_from_uniform(double u, double liambda)
{
    return std::log(u) * (-1.0 / liambda);
}

inline double veib_from_uniform(double u, double niu, double b)
{
    const double x = -b * std::log(1 - u);
    return std::pow(x, 1.0 / niu);
}

// -ln(U) / lambda, unguarded.
inline double rand_exp(double liambda)
{
    return exp_from_uniform(rand_uniform(), liambda);
}

// P(X <= x) = 1 - exp(-x^niu / b), unguarded.
inline double rand_veib(double niu, double b)
{
    return veib_from_uniform(rand_uniform(), niu, b);
}

// Sum of twelve uniforms on [m/12 - sigma/2, m/12 + sigma/2]: mean m,
// deviation sigma, within [m - 6 sigma, m + 6 sigma]; may be negative.
double rand_norm(double m, double sigma);

// b * ln(2^(1/a)), or 0 for a = 0.
double log2_scaled(double a, double b);
