#pragma once

#include "force_inline.h"
#include "random_source.h"

#include <array>
#include <cmath>
#include <cstdint>

// Random variates of the three laws of the assignment, drawn from the one
// pseudo-random sequence (random_source). The simulation draws one per event,
// so the single draws are inline.

namespace generators_detail {
// r / 32767.0 for every r: a load is cheaper than a division and gives the
// same double, and rand_norm_2p20 is the faster for it.
using Uniform_table = std::array<double, random_source::max_value + 1>;
extern const Uniform_table uniform_values;
// std::log(r / 32767.0) for every r, computed once as the program starts:
// an exponential period is one multiplication of a load, and the C
// library's log, slow on some systems, leaves the runs' loops; the same
// calls of the same library give the same doubles.
extern const Uniform_table log_values;
} // namespace generators_detail

// U = r / 32767 of the integer r (0..32767) drawn.
inline double uniform_of(int r)
{
    return generators_detail::uniform_values[r];
}

// ln(U) of the integer r drawn: -infinity for r = 0.
inline double log_uniform_of(int r)
{
    return generators_detail::log_values[r];
}

// U = r / 32767 in [0, 1]; both ends occur, with probability 1/32768 each.
inline double rand_uniform()
{
    return uniform_of(random_source::next());
}

// The same from a stream of a caller's own (a run on a thread of its own).
inline double rand_uniform(Random_stream &stream)
{
    return uniform_of(stream.next());
}

// The program's sequence as a source, for code that draws from either it or
// a stream of its own: rand_uniform(Program_sequence{}) is rand_uniform().
struct Program_sequence
{};

inline double rand_uniform(Program_sequence)
{
    return rand_uniform();
}

// The integer r behind rand_uniform(source), for callers that look r up.
inline int rand_integer(Program_sequence)
{
    return random_source::next();
}

inline int rand_integer(Random_stream &stream)
{
    return stream.next();
}

// The laws' transforms of a given uniform U, for callers that must choose U,
// with the constants of a law (-1 / lambda, 1 / niu) computed once by callers
// that draw many periods of it.
inline double exp_factor(double liambda)
{
    return -1.0 / liambda;
}

inline double veib_exponent(double niu)
{
    return 1.0 / niu;
}

inline double exp_from_log(double log_u, double factor)
{
    return log_u * factor;
}

// The exponential period of the integer r drawn: ln U from the table.
inline double exp_of_integer(int r, double factor)
{
    return exp_from_log(log_uniform_of(r), factor);
}

inline double exp_from_uniform(double u, double factor)
{
    return exp_from_log(std::log(u), factor);
}

inline double veib_from_uniform(double u, double b, double exponent)
{
    const double x = -b * std::log(1 - u);
    return std::pow(x, exponent);
}

// -ln(U) / lambda, unguarded.
inline double rand_exp(double liambda)
{
    return exp_of_integer(random_source::next(), exp_factor(liambda));
}

// P(X <= x) = 1 - exp(-x^niu / b), unguarded.
inline double rand_veib(double niu, double b)
{
    return veib_from_uniform(rand_uniform(), b, veib_exponent(niu));
}

// Sum of twelve uniforms on [m/12 - sigma/2, m/12 + sigma/2]: mean m,
// deviation sigma, within [m - 6 sigma, m + 6 sigma]; may be negative.
double rand_norm(double m, double sigma);
// rand_norm of the sum of its twelve uniforms U1 + ... + U12 on [0, 1]:
// m - 6 sigma + sigma * sum, as the twelve draws on the interval give it.
inline double normal_from_sum(double m, double sigma, double sum)
{
    const double hi = sigma * 0.5 + m / 12;
    const double lo = m / 12 + sigma * (-0.5);
    return 12 * lo + (hi - lo) * sum;
}
double rand_norm(Random_stream &stream, double m, double sigma);

namespace generators_detail {
// The twelve draws of rand_norm taken as three whole words, and their sum,
// from left to right as the draws come (0 + U1 is U1): the hot loop of the
// test window and of all-normal runs. next_word() gives the next word of the
// sequence or stream.
template <typename Next_word> HOMEWORK_FORCE_INLINE double word_sum(Next_word next_word)
{
    double sum = 0.0;
    const auto add_word = [&sum](std::uint64_t word) {
        sum += uniform_values[Random_stream::chunk(word, 0)];
        sum += uniform_values[Random_stream::chunk(word, 1)];
        sum += uniform_values[Random_stream::chunk(word, 2)];
        sum += uniform_values[Random_stream::chunk(word, 3)];
    };
    add_word(next_word());
    add_word(next_word());
    add_word(next_word());
    return sum;
}
} // namespace generators_detail

// The sum of rand_norm(stream, ...)'s twelve uniforms, inline.
inline double rand_norm_sum(Random_stream &stream)
{
    return generators_detail::word_sum([&stream] { return stream.next_word(); });
}

inline double rand_norm(Program_sequence, double m, double sigma)
{
    return rand_norm(m, sigma);
}

// out[0..n-1] = n calls of rand_norm(m, sigma), in one loop.
void rand_norm_n(double m, double sigma, double *out, int n);

// b * ln(2^(1/a)), or 0 for a = 0.
double log2_scaled(double a, double b);
