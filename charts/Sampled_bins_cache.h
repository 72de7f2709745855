#pragma once

#include "sampled_bins.h"

#include <optional>

// The bins of the law last asked for (sampled_bins), found again only when the
// law, its parameters or the axis change: they cost a pass over 32768 or
// 393205 values, too much for every paint.
class Sampled_bins_cache
{
public:
    const Sampled_bins &bins(Dist_kind kind, const Stage_params &params, double x_max);

private:
    struct Key
    {
        Dist_kind kind;
        Stage_params params;
        double x_max;
    };
    static bool same(const Key &a, const Key &b);

    std::optional<Key> key;
    Sampled_bins value;
};
