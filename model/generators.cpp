#include "generators.h"

#include "platform/force_inline.h"
#include "platform/cpu_state.h"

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

} // namespace generators_detail

namespace {

// rand_norm's twelve draws and their sum, inlined into both callers.
HOMEWORK_FORCE_INLINE double normal_variate(double m, double sigma)
{
    const double hi = sigma * 0.5 + m / 12;
    const double lo = m / 12 + sigma * (-0.5);
    double sum;
    if (random_source::is_scripted()) [[unlikely]] {
        double u[12];
        for (double &value : u)
            value = rand_uniform();
        sum = u[0];
        for (int i = 1; i < 12; ++i)
            sum += u[i];
    } else {
        // The test window's hot loop: three words give the twelve integers,
        // and the sum goes left to right as the draws come (0 + U1 is U1).
        sum = 0.0;
        const auto add_word = [&sum](std::uint64_t word) {
            sum += generators_detail::uniform_values[random_source::chunk(word, 0)];
            sum += generators_detail::uniform_values[random_source::chunk(word, 1)];
            sum += generators_detail::uniform_values[random_source::chunk(word, 2)];
            sum += generators_detail::uniform_values[random_source::chunk(word, 3)];
        };
        add_word(random_source::next_word());
        add_word(random_source::next_word());
        add_word(random_source::next_word());
    }
    return 12 * lo + (hi - lo) * sum;
}

} // namespace

double rand_norm(double m, double sigma)
{
    return normal_variate(m, sigma);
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
    return b * std::log(std::pow(2.0, 1.0 / a));
}
