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

// Element i's mean working and repair lengths.
double cycle_length(const Assignment &assignment, int i)
{
    const Element_laws laws = assignment.element_laws(i);
    return mean_length(laws.failure) + mean_length(laws.repair);
}

} // namespace

double expected_element_events(const Assignment &assignment, int i)
{
    const double cycle = cycle_length(assignment, i);
    return cycle == 0 ? double(System_model::max_stalled_passes)
                      : 2 * assignment.test_time / cycle + 1;
}

double expected_events(const Assignment &assignment)
{
    const int count = std::clamp<int>(assignment.element_count, 1, 6);
    double events = 0;
    for (int i = 0; i < count; ++i) {
        // Its first period ends at 0, where the clock stalls.
        if (cycle_length(assignment, i) == 0)
            return double(System_model::max_stalled_passes);
        events += expected_element_events(assignment, i);
    }
    return events;
}
