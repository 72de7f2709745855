#pragma once

#include "model/Task_params.h"
#include "raster/Bin_index.h"

#include <array>

// How the generator test chart's values fall into its bins over [0, x_max)
// (raster/Bin_index.h), sampled as the chart samples them: by model/generators.h
// with no value drawn again and none clamped, and those without a bin dropped.
// Exact sums over the uniforms U = r / 32767, r = 0..32767, the draws come from.

using Bin_counts = std::array<int, Bin_index::bin_count>;
using Bin_probabilities = std::array<double, Bin_index::bin_count>;

struct Sampled_bins
{
    // P(bin i | the value has a bin): they sum to 1, or are all 0 when no value has a bin.
    Bin_probabilities probability{};
    double on_axis = 0.0; // P(the value has a bin)
};

// Exponential: -ln(U) / lambda and Weibull: (-b ln(1 - U))^(1/niu) at each
// of the 32768 r. Normal: 12 lo + (hi - lo) R / 32767 with the generator's
// lo and hi (m - 6 sigma + sigma R / 32767), R the sum of twelve integers
// uniform on 0..32767; the generator adds the twelve uniforms in doubles, so
// a value within a few ulps of a bin edge may fall on its other side there.
Sampled_bins sampled_bins(Dist_kind kind, const Stage_params &params, double x_max);
