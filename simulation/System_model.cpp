#include "System_model.h"

#include "model/exact_values.h"
#include "model/structure.h"
#include "platform/cpu_state.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

// The lists a run appends its records to.
struct System_model::Records
{
    QList<Interval> &elem;
    QList<Interval> &up;
    QList<Interval> &down;
};

namespace {

// Why one stretch of a run ended.
enum class Stretch_end { Test_time, Clock_stalled, Record_budget };

} // namespace

System_model::System_model() = default;

void System_model::load_params()
{
    assignment = Assignment::from_store();
}

void System_model::choose_laws()
{
    element_count = std::clamp<std::int32_t>(assignment.element_count, 1, 6);
    for (int i = 0; i < element_count; ++i) {
        const Element_laws element = assignment.element_laws(i);
        laws[1][i] = drawn_law(element.failure);
        laws[0][i] = drawn_law(element.repair);
    }
}

// The element records a run is expected to make, a little above the mean, so
// that the list is allocated once; 0 when the laws give no finite estimate.
qsizetype System_model::expected_records(std::int64_t record_budget) const
{
    double records = 0;
    for (int i = 0; i < element_count; ++i) {
        const double cycle = law_mean(laws[1][i].law).mean + law_mean(laws[0][i].law).mean;
        if (!(cycle > 0) || !std::isfinite(cycle))
            return 0;
        records += 2 * assignment.test_time / cycle + 1;
    }
    records += 4 * std::sqrt(records) + 16;
    const double limit = double(std::max<std::int64_t>(record_budget, 0) + element_count);
    return records < limit ? qsizetype(records) : qsizetype(limit);
}

bool System_model::system_up() const
{
    return structure_up(assignment.gruppa, element_states.get());
}

int System_model::earliest_element() const
{
    return earliest(event_times.get(), element_count);
}

Run_result System_model::run(QList<Interval> &elem_intervals, QList<Interval> &up_intervals,
                             QList<Interval> &down_intervals, std::int64_t record_budget)
{
    load_params();
    return run(assignment, elem_intervals, up_intervals, down_intervals, record_budget);
}

Run_result System_model::run(const Assignment &run_assignment, QList<Interval> &elem_intervals,
                             QList<Interval> &up_intervals, QList<Interval> &down_intervals,
                             std::int64_t record_budget)
{
    assignment = run_assignment;
    choose_laws();
    elem_intervals.reserve(elem_intervals.size() + expected_records(record_budget));
    advise_huge_pages(elem_intervals.data(), std::size_t(elem_intervals.capacity()) * sizeof(Interval));
    Records records{elem_intervals, up_intervals, down_intervals};
    const Run_result result = run_laws(&records, record_budget);
    // The charts keep these lists as long as they are shown: give back what
    // growth or the estimate left unused, when that is worth a copy.
    for (QList<Interval> *list : {&elem_intervals, &up_intervals, &down_intervals})
        if (list->capacity() > list->size() + list->size() / 8 + 16)
            list->squeeze();
    return result;
}

Run_result System_model::run(const Assignment &run_assignment)
{
    assignment = run_assignment;
    choose_laws();
    return run_laws(nullptr, 0);
}

Run_result System_model::run_laws(Records *records, std::int64_t record_budget)
{
    bool all_exponential = true;
    for (int i = 0; i < element_count; ++i)
        all_exponential = all_exponential && laws[0][i].law.kind == DIST_EXP
                          && laws[1][i].law.kind == DIST_EXP;
    clear_avx_upper_state();
    if (all_exponential) {
        auto uniforms = std::make_unique<Log_uniforms>();
        return simulate([&uniforms](const Drawn_law &law) { return draw_exp_period(law, *uniforms); },
                        records, record_budget);
    }
    return simulate(draw_period, records, record_budget);
}

template <typename Draw>
Run_result System_model::simulate(Draw draw, Records *records, std::int64_t record_budget)
{
    const int n = element_count;
    const double end_time = assignment.test_time;
    const std::int32_t gruppa = assignment.gruppa;
    event_times = std::make_unique<double[]>(n);
    element_states = std::make_unique<std::uint8_t[]>(n);
    double *const times = event_times.get();
    std::uint8_t *const states = element_states.get();

    // Where the run stands between its stretches: the clock, the system
    // period open since `open.start`, and the event found but not processed.
    double t = 0.0;
    Interval open{n, 0.0, 0.0, false};
    bool previous = false;
    std::int64_t stalled = 0;
    std::int64_t events = 0;
    int pending = -1;
    Period_totals totals;

    // A period starts for element i in the state it has just entered and
    // never runs past the end of the test.
    const auto start_period = [&](int i, auto record) {
        const double start = times[i];
        double end = start + draw(laws[states[i]][i]);
        if (end > end_time)
            end = end_time;
        times[i] = end;
        if constexpr (decltype(record)::value)
            records->elem.append(Interval{i, start, end, states[i] != 0});
    };

    // Runs from where the run stands until the test time, a stalled clock, or
    // (while recording) the event limit. The state is copied into locals for
    // the loop: stores to the event times cannot alias them.
    const auto stretch = [&](auto record, std::int64_t event_limit) {
        constexpr bool recording = decltype(record)::value;
        double now = t;
        Interval period = open;
        bool was_up = previous;
        std::int64_t passes = stalled;
        std::int64_t count = events;
        Period_totals sums = totals;
        const auto close = [&](double at) {
            period.end = at;
            sums.add(period.state, at - period.start);
            if constexpr (recording)
                (period.state ? records->up : records->down).append(period);
        };
        const auto process = [&](int k) {
            states[k] = !states[k];
            start_period(k, record);
            ++count;
        };

        if (pending >= 0)
            process(pending);
        pending = -1;
        Stretch_end why;
        for (;;) {
            const bool s = structure_up(gruppa, states);
            if (s != was_up) {
                if (now != 0)
                    close(now);
                period.start = now;
                period.state = s;
                was_up = s;
            }
            const int k = earliest(times, n);
            const double next = times[k];
            passes = next > now ? 0 : passes + 1;
            now = next;
            if (now >= end_time) {
                close(now);
                why = Stretch_end::Test_time;
                break;
            }
            if (passes >= max_stalled_passes) {
                close(now);
                why = Stretch_end::Clock_stalled;
                break;
            }
            if (recording && count >= event_limit) {
                // The kept records end cleanly at the clock; the period
                // itself goes on, and is added to the sums when it ends.
                Interval cut = period;
                cut.end = now;
                (cut.state ? records->up : records->down).append(cut);
                pending = k;
                why = Stretch_end::Record_budget;
                break;
            }
            process(k);
        }
        t = now;
        open = period;
        previous = was_up;
        stalled = passes;
        events = count;
        totals = sums;
        return why;
    };

    for (int i = 0; i < n; ++i) {
        times[i] = 0.0;
        states[i] = 1;
    }
    for (int i = 0; i < n; ++i) {
        if (records)
            start_period(i, std::true_type{});
        else
            start_period(i, std::false_type{});
    }

    Run_result result;
    Stretch_end why = Stretch_end::Test_time;
    bool cut = false;
    if (t < end_time) {
        why = records ? stretch(std::true_type{}, record_budget) : stretch(std::false_type{}, 0);
        if (why == Stretch_end::Record_budget) {
            cut = true;
            result.recorded_events = events;
            result.records_end = t;
            why = stretch(std::false_type{}, 0);
        }
    }
    result.stop = why == Stretch_end::Clock_stalled ? Run_result::Clock_stalled : Run_result::Completed;
    result.stopped_at = t;
    result.events = events;
    result.periods = totals;
    if (records && !cut) {
        result.recorded_events = events;
        result.records_end = t;
    }

    event_times.reset();
    element_states.reset();
    return result;
}
