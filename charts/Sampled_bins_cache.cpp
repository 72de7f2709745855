/*
 * Keeps the bins of one law and recomputes them when the kind, a parameter or the axis end
 * differs. The returned reference points at the single stored value, so a later call with another
 * law overwrites it.
 */
#include "Sampled_bins_cache.h"

const Sampled_bins &Sampled_bins_cache::bins(Dist_kind kind, const Stage_params &params,
                                             double x_max)
{
    const Key asked{kind, params, x_max};
    if (!key || !same(*key, asked)) {
        value = sampled_bins(kind, params, x_max);
        key = asked;
    }
    return value;
}

// A NaN never matches: such a law is found again each time.
bool Sampled_bins_cache::same(const Key &a, const Key &b)
{
    return a.kind == b.kind && a.x_max == b.x_max && a.params.niu == b.params.niu
           && a.params.t == b.params.t && a.params.liambda == b.params.liambda
           && a.params.sigma == b.params.sigma && a.params.t1 == b.params.t1;
}
