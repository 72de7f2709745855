#pragma once

#include <cstdint>

struct Exact_values;
struct Period_totals;

// What a run's figures need said beside them: how far so few failures carry,
// the share of up time, which Кг's formula only nears over many failures,
// and exact means no run of the test can come near.

// Below this many system failures a run's estimates are rough.
inline constexpr int rough_failures = 5;
// Below this many system failures on average, the bias of a run's Кг is worth
// telling: t0 / (t0 + tv) divides the up time among one period more than the
// down time (a run starts and mostly ends up), so it overstates the down share
// by about 1 / failures.
inline constexpr int biased_failures = 30;

// The share of the time simulated (the test time, unless the clock stalled)
// that the system was up; NaN where no period ended. Unlike Кг it is
// unbiased whatever the number of failures.
double up_time_share(const Period_totals &totals);

// The bias of a run's Кг with this many system failures on average, as a
// share of its down share: 1 / failures; NaN where none failed.
double kg_bias(double failures);

// Whether the values apply and a mean period of theirs, up or down, is
// longer than the test: a run's figure then stays far from it.
bool exact_means_beyond(const Exact_values &values, double test_time);
