#pragma once

#include <optional>
#include <span>

// Pearson's chi-square test of counts in neighbouring bins against a law.

// Q(a, x) = Gamma(a, x) / Gamma(a), the regularized upper incomplete gamma
// function, for a > 0; 1 for x <= 0, NaN for a <= 0 or a NaN argument.
double regularized_gamma_q(double a, double x);

// P(X > x) for X chi-square with df degrees of freedom: Q(df / 2, x / 2).
double chi_square_upper_tail(double x, int df);

struct Pearson_fit
{
    double chi_square = 0.0;
    int degrees_of_freedom = 0; // merged bins - 1
    double p_value = 1.0;
};

// Bins expecting fewer values than this are merged with their neighbours.
inline constexpr double least_expected_count = 5.0;

// observed[i] values fell into bin i, which the law gives probability[i]
// (as weights: they are scaled to sum 1). Neighbouring bins are merged from
// the first on until each group expects at least least_expected_count of the
// observed total; a short last group joins the one before it. No fit for
// fewer than two groups, spans of different lengths or no probability at all.
std::optional<Pearson_fit> pearson_fit(std::span<const int> observed,
                                       std::span<const double> probability);
