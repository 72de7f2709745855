/*
 * Turns period totals, a failure count or exact means into notes on a run's figures, with NaN
 * where there is nothing to divide by.
 */
#include "figure_notes.h"

#include "Figures.h"
#include "model/exact_values.h"

#include <limits>

namespace {

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

} // namespace

double up_time_share(const Period_totals &totals)
{
    const double simulated = totals.up_time + totals.down_time;
    return simulated > 0 ? totals.up_time / simulated : undefined;
}

double kg_bias(double failures)
{
    return failures > 0 ? 1 / failures : undefined;
}

bool exact_means_beyond(const Exact_values &values, double test_time)
{
    // Exactness is tested first, so means that do not apply are never compared.
    return values.exactness != Exactness::Not_applicable
           && (values.mean_up > test_time || values.mean_down > test_time);
}
