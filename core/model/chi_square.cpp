/*
 * Compares observed bin counts with a law's weights and turns the misfit into a p-value.
 * pearson_fit merges bins into groups, sums their scaled squared deviations and passes the sum to
 * chi_square_upper_tail, which halves both arguments for regularized_gamma_q. That function picks
 * a series or a continued fraction by comparing x with a + 1, and both multiply their result by
 * gamma_prefactor.
 */
#include "chi_square.h"

#include "log_gamma.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();
// A cap that ends both loops below: when it is reached, the value built up so far is used.
constexpr int most_steps = 100000;

// x^a e^-x / Gamma(a), through logarithms: each factor alone may overflow.
double gamma_prefactor(double a, double x)
{
    return std::exp(a * std::log(x) - x - log_gamma(a));
}

// P(a, x) by its series, which converges fast for x < a + 1.
double lower_by_series(double a, double x)
{
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < most_steps; ++n) {
        // Term n is x^n / (a (a + 1) ... (a + n)), built from the one before so that no power or
        // product has to be formed by itself.
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * epsilon)
            break;
    }
    return sum * gamma_prefactor(a, x);
}

// Q(a, x) by its continued fraction (modified Lentz), for x >= a + 1, where
// it keeps its relative precision however small Q is.
double upper_by_fraction(double a, double x)
{
    constexpr double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < most_steps; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // d is inverted below and c divides in the next step, so neither may be zero.
        if (std::abs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::abs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < epsilon)
            break;
    }
    return h * gamma_prefactor(a, x);
}

} // namespace

double regularized_gamma_q(double a, double x)
{
    // Written as a negation so that a NaN a is caught too.
    if (!(a > 0) || std::isnan(x))
        return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0)
        return 1.0;
    if (std::isinf(x))
        return 0.0;
    if (x < a + 1)
        return 1.0 - lower_by_series(a, x);
    return upper_by_fraction(a, x);
}

double chi_square_upper_tail(double x, int df)
{
    return regularized_gamma_q(0.5 * df, 0.5 * x);
}

std::optional<Pearson_fit> pearson_fit(std::span<const int> observed,
                                       std::span<const double> probability)
{
    if (observed.size() != probability.size())
        return std::nullopt;
    double weight = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        weight += probability[i];
        total += observed[i];
    }
    if (!(weight > 0) || !std::isfinite(weight))
        return std::nullopt;

    struct Group
    {
        double observed = 0.0;
        double expected = 0.0;
    };
    std::vector<Group> groups;
    Group open;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        open.observed += observed[i];
        open.expected += total * (probability[i] / weight);
        if (open.expected >= least_expected_count) {
            groups.push_back(open);
            open = {};
        }
    }
    if (groups.empty())
        return std::nullopt;
    // The bins left over expect too few values alone. With 20 values and weights 0.3, 0.3, 0.3,
    // 0.1 the groups expect 6, 6 and 6, and the remaining 2 makes the last one 8, leaving 2
    // degrees of freedom.
    groups.back().observed += open.observed;
    groups.back().expected += open.expected;
    if (groups.size() < 2)
        return std::nullopt;

    Pearson_fit fit;
    for (const Group &g : groups)
        fit.chi_square += (g.observed - g.expected) * (g.observed - g.expected) / g.expected;
    fit.degrees_of_freedom = int(groups.size()) - 1;
    fit.p_value = chi_square_upper_tail(fit.chi_square, fit.degrees_of_freedom);
    return fit;
}
