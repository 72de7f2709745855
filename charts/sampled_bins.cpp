#include "sampled_bins.h"

#include "model/drawn_laws.h"
#include "model/generators.h"

#include <vector>

namespace {

constexpr int bin_count = Bin_index::bin_count;
constexpr int max_r = random_source::max_value;

// mass[i] of a total of on_axis, scaled to sum 1.
Sampled_bins from_masses(const Bin_probabilities &mass)
{
    Sampled_bins bins;
    for (const double bin_mass : mass)
        bins.on_axis += bin_mass;
    if (bins.on_axis > 0) {
        for (int i = 0; i < bin_count; ++i)
            bins.probability[i] = mass[i] / bins.on_axis;
    }
    return bins;
}

// Each r of 0..N, with probability 1 / (N + 1), through the law's transform
// of U = r / N: whole counts of r in each bin, exact.
template <typename Transform> Sampled_bins over_uniforms(double x_max, Transform value_of)
{
    const Bin_index bin_of(x_max);
    Bin_counts counts{};
    for (int r = 0; r <= max_r; ++r) {
        const int bin = bin_of(value_of(generators_detail::uniform_values[std::size_t(r)]));
        if (bin >= 0)
            ++counts[bin];
    }
    Bin_probabilities mass{};
    for (int i = 0; i < bin_count; ++i)
        mass[i] = counts[i] / double(max_r + 1);
    return from_masses(mass);
}

Sampled_bins normal_bins(double mean, double sigma, double x_max)
{
    // As the generator forms them, so that its rounding is the same.
    const double hi = sigma * 0.5 + mean / 12;
    const double lo = mean / 12 + sigma * (-0.5);
    const std::vector<double> &sum_probability = twelve_uniform_sum();
    const Bin_index bin_of(x_max);
    Bin_probabilities mass{};
    for (int sum = 0; sum <= 12 * max_r; ++sum) {
        const int bin = bin_of(12 * lo + (hi - lo) * (sum / double(max_r)));
        if (bin >= 0)
            mass[bin] += sum_probability[std::size_t(sum)];
    }
    return from_masses(mass);
}

} // namespace

Sampled_bins sampled_bins(Dist_kind kind, const Stage_params &params, double x_max)
{
    switch (kind) {
    case DIST_NORM:
        return normal_bins(params.t1, params.sigma, x_max);
    case DIST_VEIB: {
        const double exponent = veib_exponent(params.niu);
        return over_uniforms(x_max,
                             [&](double u) { return veib_from_uniform(u, params.t1, exponent); });
    }
    default: {
        const double factor = exp_factor(params.liambda);
        return over_uniforms(x_max, [&](double u) { return exp_from_uniform(u, factor); });
    }
    }
}
