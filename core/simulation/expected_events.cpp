#include "expected_events.h"

#include "System_model.h"
#include "model/exact_values.h"

#include <algorithm>
#include <limits>

namespace {

// A law without a mean has periods that never end or an infinite mean.
double mean_length(const Law &law)
{
    const Law_mean mean = law_mean(law);
    return mean.exactness == Exactness::Not_applicable ? std::numeric_limits<double>::infinity()
                                                       : mean.mean;
}

} // namespace

double expected_events(const Assignment &assignment)
{
    const int count = std::clamp<int>(assignment.element_count, 1, 6);
    double events = 0;
    for (int i = 0; i < count; ++i) {
        const Element_laws laws = assignment.element_laws(i);
        const double cycle = mean_length(laws.failure) + mean_length(laws.repair);
        // Its first period ends at 0, where the clock stalls.
        if (cycle == 0)
            return double(System_model::max_stalled_passes);
        events += 2 * assignment.test_time / cycle + 1;
    }
    return events;
}
