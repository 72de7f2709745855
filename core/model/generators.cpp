/*
 * Two tables hold r / 32767 and its logarithm for each integer r the sequence can give, and normal
 * variates are built from sums of twelve uniforms. The logarithm table reads the uniform one
 * during start-up, which works because the latter is a compile-time constant. Single and bulk
 * normal draws from the program's sequence share one inlined body.
 */
#include "generators.h"

#include "cpu_state.h"
#include "force_inline.h"

#include <cstdint>

namespace generators_detail {

namespace {
constexpr Uniform_table make_uniform_table()
{
    Uniform_table values{};
    for (int r = 0; r <= random_source::max_value; ++r)
        values[r] = r / 32767.0;
    return values;
}
} // namespace

// Computed by the compiler: the program starts with the table in place.
constexpr Uniform_table uniform_values = make_uniform_table();

namespace {
Uniform_table make_log_table()
{
    Uniform_table logs{};
    for (int r = 0; r <= random_source::max_value; ++r)
        logs[r] = std::log(uniform_values[r]);
    return logs;
}
} // namespace

// Filled by dynamic initialization: a static initializer in another source file must not rely on
// it, as it may still read zeros.
const Uniform_table log_values = make_log_table();

} // namespace generators_detail

namespace {

// rand_norm's twelve draws and their sum, inlined into both callers.
HOMEWORK_FORCE_INLINE double normal_variate(double m, double sigma)
{
    double sum;
    // A scripted sequence is taken value by value, twelve in order; otherwise three words give
    // four values each. Both ways add from left to right, so equal draws round to equal sums.
    if (random_source::is_scripted()) [[unlikely]] {
        double u[12];
        for (double &value : u)
            value = rand_uniform();
        sum = u[0];
        for (int i = 1; i < 12; ++i)
            sum += u[i];
    } else {
        sum = generators_detail::word_sum([] { return random_source::next_word(); });
    }
    return normal_from_sum(m, sigma, sum);
}

} // namespace

double rand_norm(double m, double sigma)
{
    return normal_variate(m, sigma);
}

double rand_norm(Random_stream &stream, double m, double sigma)
{
    return normal_from_sum(m, sigma, rand_norm_sum(stream));
}

void rand_norm_n(double m, double sigma, double *out, int n)
{
    clear_avx_upper_state();
    for (int i = 0; i < n; ++i)
        out[i] = normal_variate(m, sigma);
}

double log2_scaled(double a, double b)
{
    if (a == 0)
        return 0;
    // With a = 2 and b = 10: 10 * ln(1.41421) = 3.4657.
    return b * std::log(std::pow(2.0, 1.0 / a));
}
