#include "sampled_bins.h"

#include "model/laws.h"

namespace {

constexpr int bin_count = Bin_index::bin_count;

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

// The masses of the bins of every value the law's draws can give.
struct Binning
{
    Bin_index bin_of;
    Bin_probabilities mass{};
};

void add_to_bin(void *context, double value, double probability)
{
    Binning &binning = *static_cast<Binning *>(context);
    const int bin = binning.bin_of(value);
    if (bin >= 0)
        binning.mass[bin] += probability;
}

} // namespace

Sampled_bins sampled_bins(Dist_kind kind, const Stage_params &params, double x_max)
{
    Binning binning{Bin_index(x_max)};
    law_facts(kind).drawn_values(params, add_to_bin, &binning);
    return from_masses(binning.mass);
}
