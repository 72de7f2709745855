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

} // namespace generators_detail

namespace {

// The twelve draws of rand_norm taken as three whole words, and their sum,
// from left to right as the draws come (0 + U1 is U1): the test window's hot
// loop. next_word() gives the next word of the sequence or stream.
template <typename Next_word> HOMEWORK_FORCE_INLINE double word_sum(Next_word next_word)
{
    double sum = 0.0;
    const auto add_word = [&sum](std::uint64_t word) {
        sum += generators_detail::uniform_values[Random_stream::chunk(word, 0)];
        sum += generators_detail::uniform_values[Random_stream::chunk(word, 1)];
        sum += generators_detail::uniform_values[Random_stream::chunk(word, 2)];
        sum += generators_detail::uniform_values[Random_stream::chunk(word, 3)];
    };
    add_word(next_word());
    add_word(next_word());
    add_word(next_word());
    return sum;
}

// rand_norm's twelve draws and their sum, inlined into both callers.
HOMEWORK_FORCE_INLINE double normal_variate(double m, double sigma)
{
    double sum;
    if (random_source::is_scripted()) [[unlikely]] {
        double u[12];
        for (double &value : u)
            value = rand_uniform();
        sum = u[0];
        for (int i = 1; i < 12; ++i)
            sum += u[i];
    } else {
        sum = word_sum([] { return random_source::next_word(); });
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
    return normal_from_sum(m, sigma, word_sum([&stream] { return stream.next_word(); }));
}

void rand_norm_sums(Random_stream &stream, double *sums, int n)
{
    for (int i = 0; i < n; ++i)
        sums[i] = word_sum([&stream] { return stream.next_word(); });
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
