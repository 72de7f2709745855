#pragma once

// Random variates of the three laws of the assignment, drawn from the one
// pseudo-random sequence (random_source).

// U = r / 32767 in [0, 1]; both ends occur, with probability 1/32768 each.
double rand_uniform();

// -ln(U) / lambda, unguarded.
double rand_exp(double liambda);

// Sum of twelve uniforms on [m/12 - sigma/2, m/12 + sigma/2]: mean m,
// deviation sigma, within [m - 6 sigma, m + 6 sigma]; may be negative.
double rand_norm(double m, double sigma);

// P(X <= x) = 1 - exp(-x^niu / b), unguarded.
double rand_veib(double niu, double b);

// b * ln(2^(1/a)), or 0 for a = 0.
double log2_scaled(double a, double b);

// The laws' transforms of a given uniform U, for callers that must choose U.
double exp_from_uniform(double u, double liambda);
double veib_from_uniform(double u, double niu, double b);
