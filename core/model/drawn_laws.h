#pragma once

#include "exact_values.h"

#include <vector>

// Means of the laws as the simulation draws them (model/generators.h): from
// U = r / N, r one of 0..N with N = 32767, where a U that would make a period
// infinite is drawn again and a negative period counts as 0. Sums over the
// draws' exact laws, not estimates.

// P(R = s), s = 0..count * n, for R the sum of count independent integers
// uniform on 0..n.
std::vector<double> uniform_sum_distribution(int n, int count);

// That law for the normal variate's twelve integers 0..32767, computed once
// for the program: it depends on neither m nor sigma.
const std::vector<double> &twelve_uniform_sum();

// -ln(U) / lambda with U = 0 drawn again: (ln N - ln(N!) / N) / lambda.
Law_mean drawn_exp_mean(double liambda);
// max(m - 6 sigma + sigma R / N, 0) with R the sum of twelve integers
// uniform on 0..N.
Law_mean drawn_norm_mean(double m, double sigma);
// (-b ln(1 - U))^(1/niu) with U = 1 drawn again.
Law_mean drawn_veib_mean(double niu, double b);
// The mean as drawn of a law by its kind.
Law_mean drawn_law_mean(const Law &law);
