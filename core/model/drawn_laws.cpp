#include "drawn_laws.h"

#include "generators.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// U = r / max_r.
constexpr int max_r = random_source::max_value;

// Neumaier's compensated sum: the sums below add up to 393205 terms.
class Compensated_sum
{
public:
    void add(double x)
    {
        const double t = sum + x;
        correction += std::abs(sum) >= std::abs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double value() const { return sum + correction; }

private:
    double sum = 0.0;
    double correction = 0.0;
};

} // namespace

const std::vector<double> &twelve_uniform_sum()
{
    static const std::vector<double> p = uniform_sum_distribution(max_r, 12);
    return p;
}

std::vector<double> uniform_sum_distribution(int n, int count)
{
    std::vector<double> p(std::size_t(n) + 1, 1.0 / (n + 1));
    std::vector<double> prefix;
    for (int k = 1; k < count; ++k) {
        // P_{k+1}(s) = sum of P_k(t) over t = s - n .. s, over n + 1, from the
        // running sums of P_k. The law is symmetric about its middle: the lower
        // half is taken from sums that start at the tail, as small as its
        // terms, so the tail keeps its relative precision; the upper half is
        // its mirror.
        const int top = k * n;
        prefix.assign(std::size_t(top) + 2, 0.0);
        Compensated_sum running;
        for (int t = 0; t <= top; ++t) {
            running.add(p[std::size_t(t)]);
            prefix[std::size_t(t) + 1] = running.value();
        }
        const int next_top = top + n;
        std::vector<double> next(std::size_t(next_top) + 1);
        for (int s = 0; 2 * s <= next_top; ++s) {
            const double window =
                prefix[std::size_t(std::min(s, top)) + 1] - prefix[std::size_t(std::max(0, s - n))];
            next[std::size_t(s)] = window;
            next[std::size_t(next_top - s)] = window;
        }
        // Normalised at each step, so that rounding does not build up.
        Compensated_sum total;
        for (const double x : next)
            total.add(x);
        const double scale = 1.0 / total.value();
        for (double &x : next)
            x *= scale;
        p = std::move(next);
    }
    return p;
}

Law_mean drawn_exp_mean(double liambda)
{
    // A negative rate makes every period negative, counted as 0.
    if (liambda < 0)
        return {0.0};
    // At rate 0 (or NaN) every period is infinite or undefined, and never ends.
    if (!(liambda > 0))
        return {0.0, Exactness::Not_applicable, "its periods never end"};
    // r = 1..N, each with probability 1/N: E[-ln U] = (1/N) sum of ln(N/r).
    // ln N and ln N! written out as glibc computes them (std::log(32767.0),
    // std::lgamma(32768.0)): other C libraries compute them a last bit away.
    static_assert(max_r == 32767);
    constexpr double log_mean = 0x1.4cb5acf06964bp+3 - 0x1.2cb4db0aaaafcp+18 / max_r;
    const double mean = log_mean / liambda;
    if (!std::isfinite(mean))
        return {0.0, Exactness::Not_applicable, "its mean is beyond the range of doubles"};
    return {mean};
}

Law_mean drawn_norm_mean(double m, double sigma)
{
    // A negative sigma mirrors R about 6N, where its law is symmetric.
    const double s = std::abs(sigma);
    // From m = 6 sigma on no draw is negative, and E[R] = 6N.
    if (s == 0.0 || m >= 6 * s)
        return {std::max(m, 0.0)};
    if (!(m > -6 * s))
        return {0.0};
    const std::vector<double> &p = twelve_uniform_sum();
    const int top = 12 * max_r;
    // The draws are positive from R > N (6 - m / sigma) on, within 0..12N here.
    Compensated_sum sum;
    for (int r = int(max_r * (6 - m / s)); r <= top; ++r) {
        const double x = m - 6 * s + s * (r / double(max_r));
        if (x > 0)
            sum.add(p[std::size_t(r)] * x);
    }
    return {sum.value()};
}

Law_mean drawn_veib_mean(double niu, double b)
{
    // Each of r = 0..N-1 with probability 1/N, through the generator's own
    // transform: r = N, U = 1, is drawn again.
    const double exponent = veib_exponent(niu);
    Compensated_sum sum;
    for (int r = 0; r < max_r; ++r) {
        const double d =
            veib_from_uniform(generators_detail::uniform_values[std::size_t(r)], b, exponent);
        // The simulation lets an infinite or undefined period run for ever.
        if (!(d <= std::numeric_limits<double>::max()))
            return {0.0, Exactness::Not_applicable,
                    std::isinf(exponent) || std::isnan(d)
                        ? "some of its periods never end"
                        : "some of its periods are beyond the range of doubles"};
        sum.add(std::max(d, 0.0));
    }
    const double mean = sum.value() / max_r;
    if (!std::isfinite(mean))
        return {0.0, Exactness::Not_applicable, "its mean is beyond the range of doubles"};
    return {mean};
}

Law_mean drawn_law_mean(const Law &law)
{
    return law_facts(law.kind).drawn_mean(law);
}
