#include "System_model.h"

#include "cpu_state.h"
#include "earliest_event.h"
#include "expected_events.h"
#include "huge_pages.h"
#include "model/groups.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

namespace {

// The lists a run appends its records to.
struct Records
{
    QList<Interval> &elem;
    QList<Interval> &up;
    QList<Interval> &down;
};

// Element records gathered in a small buffer and moved to the list in
// groups: QList's append is a call, and around a call at every event the
// loop would save and reload the values it keeps in registers.
class Record_buffer
{
public:
    explicit Record_buffer(QList<Interval> &list) : list(list) {}
    ~Record_buffer() { flush(); }

    void add(const Interval &record)
    {
        if (used == size) [[unlikely]]
            flush();
        records[used++] = record;
    }

private:
    void flush()
    {
        const qsizetype at = list.size();
        list.resize(at + used);
        std::copy_n(records.data(), used, list.data() + at);
        used = 0;
    }

    static constexpr int size = 64;
    QList<Interval> &list;
    std::array<Interval, size> records;
    int used = 0;
};

// What every stretch of a run reads.
struct Run_constants
{
    const Drawn_law (*laws)[6]; // laws[state entered][element]
    double end_time;
    std::int32_t element_count;
    // up_of_states[s]: the structure function of states s, bit i set while element i works.
    std::array<bool, 64> up_of_states;
};

// Where a run stands between its stretches: the elements' next event times
// (+infinity past the element count), their states, the clock, the system
// period open since `open.start`, and the event found but not processed.
struct Run_state
{
    std::array<double, 6> times;
    unsigned states = 0;
    double t = 0.0;
    Interval open;
    bool previous = false;
    std::int64_t stalled = 0;
    std::int64_t events = 0;
    int pending = -1;
    Period_totals totals;
};

// Why one stretch of a run ended.
enum class Stretch_end { Test_time, Clock_stalled, Event_limit };

// The event limit of a stretch that nothing cuts short.
constexpr std::int64_t no_event_limit = std::numeric_limits<std::int64_t>::max();

// Runs from where the run stands until the test time, a stalled clock, or
// the event limit, for W element times. Stopped at the limit, the run
// resumes where it was: a run in stretches draws and records what it would
// in one.
template <std::size_t W, bool recording, typename Draw>
Stretch_end run_stretch(Run_state &run, const Run_constants &constants, Draw &draw,
                        Records *records, std::int64_t event_limit)
{
    std::array<double, W> times;
    std::copy_n(run.times.begin(), W, times.begin());
    unsigned states = run.states;
    double now = run.t;
    Interval period = run.open;
    bool was_up = run.previous;
    std::int64_t passes = run.stalled;
    std::int64_t count = run.events;
    Period_totals sums = run.totals;
    const double end_time = constants.end_time;
    std::optional<Record_buffer> element_records;
    if constexpr (recording)
        element_records.emplace(records->elem);

    // Element k enters its other state at `start`: a period starts that
    // never runs past the end of the test. The next event is the earlier of
    // its end and the earliest of the other elements, which is found while
    // the period is drawn: the event after waits only on the draw.
    int k_next = 0;
    double t_next = 0.0;
    const auto process = [&](int k, double start) {
        times[k] = std::numeric_limits<double>::infinity();
        double t_other;
        const int other = earliest<0, int(W)>(times, t_other);
        states ^= 1u << k;
        const unsigned state = (states >> k) & 1u;
        double end = start + draw(constants.laws[state][k]);
        if (end > end_time)
            end = end_time;
        times[k] = end;
        if constexpr (recording)
            element_records->add(Interval{k, start, end, state != 0});
        ++count;
        // Ties go to the lower index, as everywhere.
        const int own = int(end < t_other) | (int(end == t_other) & int(k < other));
        k_next = other ^ ((other ^ k) & -own);
        t_next = std::min(end, t_other);
    };
    const auto close = [&](double at) {
        period.end = at;
        sums.add(period.state, at - period.start);
        if constexpr (recording)
            (period.state ? records->up : records->down).append(period);
    };

    if (run.pending >= 0)
        process(run.pending, now);
    else
        k_next = earliest<0, int(W)>(times, t_next);
    run.pending = -1;
    Stretch_end why;
    for (;;) {
        const bool s = constants.up_of_states[states];
        if (s != was_up) {
            if (now != 0)
                close(now);
            period.start = now;
            period.state = s;
            was_up = s;
        }
        const int k = k_next;
        const double next = t_next;
        passes = next > now ? 0 : passes + 1;
        now = next;
        if (now >= end_time) {
            close(now);
            why = Stretch_end::Test_time;
            break;
        }
        if (passes >= System_model::max_stalled_passes) {
            close(now);
            why = Stretch_end::Clock_stalled;
            break;
        }
        if (count >= event_limit) {
            run.pending = k;
            why = Stretch_end::Event_limit;
            break;
        }
        process(k, now);
    }
    std::copy_n(times.begin(), W, run.times.begin());
    run.states = states;
    run.t = now;
    run.open = period;
    run.previous = was_up;
    run.stalled = passes;
    run.events = count;
    run.totals = sums;
    return why;
}

template <std::size_t W, typename Draw>
Stretch_end run_stretch(Run_state &run, const Run_constants &constants, Draw &draw,
                        Records *records, std::int64_t event_limit)
{
    return records ? run_stretch<W, true>(run, constants, draw, records, event_limit)
                   : run_stretch<W, false>(run, constants, draw, records, event_limit);
}

// A whole run: the first periods, then stretches until the test time or a
// stalled clock; past the record budget the run goes on without records.
// With a control, the stretches end every Run_control::check_events events
// to report the clock and look for a cancel.
template <std::size_t W, typename Draw>
Run_result simulate(const Run_constants &constants, Draw draw, Records *records,
                    std::int64_t record_budget, Run_control *control)
{
    const int n = constants.element_count;
    Run_state run;
    run.times.fill(std::numeric_limits<double>::infinity());
    run.open = Interval{n, 0.0, 0.0, false};
    for (int i = 0; i < n; ++i) {
        double end = 0.0 + draw(constants.laws[1][i]); // as any period from its start: no -0
        if (end > constants.end_time)
            end = constants.end_time;
        run.times[i] = end;
        run.states |= 1u << i;
        if (records)
            records->elem.append(Interval{i, 0.0, end, true});
    }

    Run_result result;
    Stretch_end why = Stretch_end::Test_time;
    bool cut = false;
    bool cancelled = false;
    while (run.t < constants.end_time) {
        Records *const recording = cut ? nullptr : records;
        const std::int64_t check =
            control ? (run.events / Run_control::check_events + 1) * Run_control::check_events
                    : no_event_limit;
        why = run_stretch<W>(run, constants, draw, recording,
                             recording ? std::min(record_budget, check) : check);
        if (why != Stretch_end::Event_limit)
            break;
        if (recording && run.events >= record_budget) {
            // The kept records end cleanly at the clock; the period itself
            // goes on, and is added to the sums when it ends.
            Interval kept = run.open;
            kept.end = run.t;
            (kept.state ? records->up : records->down).append(kept);
            cut = true;
            result.recorded_events = run.events;
            result.records_end = run.t;
        }
        if (control && run.events >= check) {
            control->reached.store(run.t, std::memory_order_relaxed);
            if (control->cancel.load(std::memory_order_relaxed)) {
                cancelled = true;
                break;
            }
        }
    }
    result.stop = cancelled                           ? Run_result::Cancelled
                  : why == Stretch_end::Clock_stalled ? Run_result::Clock_stalled
                                                      : Run_result::Completed;
    result.stopped_at = run.t;
    result.events = run.events;
    result.periods = run.totals;
    if (records && !cut) {
        result.recorded_events = run.events;
        result.records_end = run.t;
    }
    return result;
}

template <typename Draw>
Run_result simulate(const Run_constants &constants, Draw draw, Records *records,
                    std::int64_t record_budget, Run_control *control)
{
    return constants.element_count <= 3
               ? simulate<3>(constants, draw, records, record_budget, control)
               : simulate<6>(constants, draw, records, record_budget, control);
}

// The same law to the bit: the same draws give the same periods (a scale of
// -0 and one of +0 give zeros of opposite signs).
bool same_law(const Law &x, const Law &y)
{
    return x.kind == y.kind
           && std::bit_cast<std::uint64_t>(x.a) == std::bit_cast<std::uint64_t>(y.a)
           && std::bit_cast<std::uint64_t>(x.b) == std::bit_cast<std::uint64_t>(y.b);
}

} // namespace

System_model::System_model() = default;
System_model::~System_model() = default;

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

// The element records a run is expected to make, one an event, a little
// above the mean, so that the list is allocated once.
qsizetype System_model::expected_records(std::int64_t record_budget) const
{
    double records = expected_events(assignment);
    records += 4 * std::sqrt(records) + 16;
    const double limit = double(std::max<std::int64_t>(record_budget, 0) + element_count);
    return records < limit ? qsizetype(records) : qsizetype(limit);
}

Run_result System_model::run(QList<Interval> &elem_intervals, QList<Interval> &up_intervals,
                             QList<Interval> &down_intervals, std::int64_t record_budget)
{
    load_params();
    return run(assignment, elem_intervals, up_intervals, down_intervals, record_budget);
}

Run_result System_model::run(const Assignment &run_assignment, QList<Interval> &elem_intervals,
                             QList<Interval> &up_intervals, QList<Interval> &down_intervals,
                             std::int64_t record_budget, Random_stream *stream,
                             Run_control *control)
{
    assignment = run_assignment;
    choose_laws();
    elem_intervals.reserve(elem_intervals.size() + expected_records(record_budget));
    advise_huge_pages(elem_intervals.data(),
                      std::size_t(elem_intervals.capacity()) * sizeof(Interval));
    const Run_result result =
        run_laws(&elem_intervals, &up_intervals, &down_intervals, record_budget, stream, control);
    // The charts keep these lists as long as they are shown: give back what
    // growth or the estimate left unused, when that is worth a copy.
    for (QList<Interval> *list : {&elem_intervals, &up_intervals, &down_intervals})
        if (list->capacity() > list->size() + list->size() / 8 + 16)
            list->squeeze();
    return result;
}

Run_result System_model::run(const Assignment &run_assignment, Random_stream *stream)
{
    assignment = run_assignment;
    choose_laws();
    return run_laws(nullptr, nullptr, nullptr, 0, stream, nullptr);
}

Run_result System_model::run_laws(QList<Interval> *elem_intervals, QList<Interval> *up_intervals,
                                  QList<Interval> *down_intervals, std::int64_t record_budget,
                                  Random_stream *stream, Run_control *control)
{
    // The run's laws, with the tables it draws from.
    Drawn_law run_laws[2][6];
    std::copy_n(&laws[0][0], 12, &run_laws[0][0]);
    Run_constants constants{run_laws, assignment.test_time, element_count, {}};
    std::uint8_t states[6];
    for (unsigned s = 0; s < constants.up_of_states.size(); ++s) {
        for (int i = 0; i < 6; ++i)
            states[i] = (s >> i) & 1u;
        constants.up_of_states[s] = structure_up(assignment.gruppa, states);
    }
    std::optional<Records> lists;
    if (elem_intervals)
        lists.emplace(Records{*elem_intervals, *up_intervals, *down_intervals});
    Records *records = lists ? &*lists : nullptr;
    const bool fast = draws != Draws::Plain;
    if (fast)
        table_laws(run_laws);
    clear_avx_upper_state();
    if (fast) {
        if (stream) {
            return simulate(
                constants,
                [stream](const Drawn_law &law) { return draw_fast_period(law, *stream); }, records,
                record_budget, control);
        }
        return simulate(
            constants,
            [](const Drawn_law &law) {
                Program_sequence program;
                return draw_fast_period(law, program);
            },
            records, record_budget, control);
    }
    if (stream) {
        return simulate(
            constants, [stream](const Drawn_law &law) { return draw_period(law, *stream); },
            records, record_budget, control);
    }
    return simulate(
        constants, [](const Drawn_law &law) { return draw_period(law); }, records, record_budget,
        control);
}

void System_model::table_laws(Drawn_law (&run_laws)[2][6])
{
    // Each element alternates between the states: half its draws each.
    double draws_of[6];
    for (int i = 0; i < element_count; ++i)
        draws_of[i] = expected_element_events(assignment, i) / 2;
    std::vector<Kept_table> kept;
    for (int state = 0; state < 2; ++state) {
        for (int i = 0; i < element_count; ++i) {
            const Drawn_law &drawn = run_laws[state][i];
            if (drawn.periods || !tabled_per_law(drawn))
                continue;
            // Every draw of this law in the run, whichever element and state.
            double expected = 0;
            for (int s = 0; s < 2; ++s)
                for (int j = 0; j < element_count; ++j)
                    if (same_law(run_laws[s][j].law, drawn.law))
                        expected += draws_of[j];
            const auto last = std::find_if(tables.begin(), tables.end(), [&](const Kept_table &t) {
                return t.periods && same_law(t.law, drawn.law);
            });
            if (last != tables.end()) {
                kept.push_back(std::move(*last));
            } else if (draws == Draws::Fast || expected >= table_break_even_draws) {
                kept.push_back({drawn.law, std::make_unique<Period_table>()});
                fill_period_table(drawn, *kept.back().periods);
            } else {
                continue;
            }
            const double *const periods = kept.back().periods->data();
            for (int s = 0; s < 2; ++s)
                for (int j = 0; j < element_count; ++j)
                    if (same_law(run_laws[s][j].law, drawn.law))
                        run_laws[s][j].periods = periods;
        }
    }
    tables = std::move(kept);
}
