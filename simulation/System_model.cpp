#include "System_model.h"

#include "model/exact_values.h"
#include "model/generators.h"
#include "model/structure.h"
#include "platform/cpu_state.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// U = 0 would make an exponential period of a positive rate infinite: the
// element would never fail again. Such a U is drawn again.
double draw_exp(const System_model::Drawn_law &drawn)
{
    if (!(drawn.law.a > 0))
        return rand_exp(drawn.law.a);
    double u;
    do
        u = rand_uniform();
    while (u == 0.0);
    return exp_from_uniform(u, drawn.factor);
}

// U = 1 makes a Weibull period infinite (undefined at scale 0).
double draw_veib(const System_model::Drawn_law &drawn)
{
    double u;
    do
        u = rand_uniform();
    while (u == 1.0);
    return veib_from_uniform(u, drawn.law.b, drawn.factor);
}

// A period undefined at rate 0 never ends, like every other draw at that
// rate; a negative one (a normal law near 0) must not move the clock back.
double draw(const System_model::Drawn_law &drawn)
{
    double d;
    switch (drawn.law.kind) {
    case DIST_EXP:
        d = draw_exp(drawn);
        break;
    case DIST_NORM:
        d = rand_norm(drawn.law.a, drawn.law.b);
        break;
    default:
        d = draw_veib(drawn);
    }
    if (std::isnan(d))
        return std::numeric_limits<double>::infinity();
    return d < 0 ? 0.0 : d;
}

// Uniform draws taken ahead in blocks, with their logarithms, for runs whose
// laws are all exponential: the logarithms of a block do not wait for one
// another, while each event of a run waits for the one before it. The draws
// keep the order of the sequence.
class Log_uniforms
{
public:
    void next(double &u, double &log_u)
    {
        if (pos == block)
            refill();
        u = values[pos];
        log_u = logs[pos];
        ++pos;
    }

private:
    void refill()
    {
        for (int i = 0; i < block; ++i)
            values[i] = rand_uniform();
        for (int i = 0; i < block; ++i)
            logs[i] = std::log(values[i]);
        pos = 0;
    }

    static constexpr int block = 256;
    double values[block];
    double logs[block];
    int pos = block;
};

// draw() of an exponential law, from the block.
double draw_exp(const System_model::Drawn_law &drawn, Log_uniforms &uniforms)
{
    double u, log_u;
    do
        uniforms.next(u, log_u);
    while (u == 0.0 && drawn.law.a > 0);
    const double d = exp_from_log(log_u, drawn.factor);
    if (std::isnan(d))
        return std::numeric_limits<double>::infinity();
    return d < 0 ? 0.0 : d;
}

// The constant of a law's draws, computed once per run.
System_model::Drawn_law drawn_law(const Law &law)
{
    switch (law.kind) {
    case DIST_EXP:
        return {law, exp_factor(law.a)};
    case DIST_VEIB:
        return {law, veib_exponent(law.a)};
    default:
        return {law, 0.0};
    }
}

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
qsizetype System_model::expected_records() const
{
    double records = 0;
    for (int i = 0; i < element_count; ++i) {
        const double cycle = law_mean(laws[1][i].law).mean + law_mean(laws[0][i].law).mean;
        if (!(cycle > 0) || !std::isfinite(cycle))
            return 0;
        records += 2 * assignment.test_time / cycle + 1;
    }
    records += 4 * std::sqrt(records) + 16;
    const double limit = double(max_events + element_count);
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
                             QList<Interval> &down_intervals)
{
    load_params();
    return run(assignment, elem_intervals, up_intervals, down_intervals);
}

Run_result System_model::run(const Assignment &run_assignment, QList<Interval> &elem_intervals,
                             QList<Interval> &up_intervals, QList<Interval> &down_intervals)
{
    assignment = run_assignment;
    choose_laws();
    bool all_exponential = true;
    for (int i = 0; i < element_count; ++i)
        all_exponential = all_exponential && laws[0][i].law.kind == DIST_EXP
                          && laws[1][i].law.kind == DIST_EXP;

    elem_intervals.reserve(elem_intervals.size() + expected_records());
    advise_huge_pages(elem_intervals.data(), std::size_t(elem_intervals.capacity()) * sizeof(Interval));
    clear_avx_upper_state();
    Run_result result;
    if (all_exponential) {
        auto uniforms = std::make_unique<Log_uniforms>();
        result = simulate([&uniforms](const Drawn_law &law) { return draw_exp(law, *uniforms); },
                          elem_intervals, up_intervals, down_intervals);
    } else {
        result = simulate(draw, elem_intervals, up_intervals, down_intervals);
    }
    // The charts keep these lists as long as they are shown: give back what
    // growth or the estimate left unused, when that is worth a copy.
    for (QList<Interval> *list : {&elem_intervals, &up_intervals, &down_intervals})
        if (list->capacity() > list->size() + list->size() / 8 + 16)
            list->squeeze();
    return result;
}

template <typename Draw>
Run_result System_model::simulate(Draw draw_period, QList<Interval> &elem_intervals,
                                  QList<Interval> &up_intervals, QList<Interval> &down_intervals)
{
    const int n = element_count;
    const double end_time = assignment.test_time;
    const std::int32_t gruppa = assignment.gruppa;
    event_times = std::make_unique<double[]>(n);
    element_states = std::make_unique<std::uint8_t[]>(n);
    double *const times = event_times.get();
    std::uint8_t *const states = element_states.get();
    for (int i = 0; i < n; ++i) {
        times[i] = 0.0;
        states[i] = 1;
    }

    // A period starts for element i in the state it has just entered and
    // never runs past the end of the test.
    const auto start_period = [&](int i) {
        const double start = times[i];
        double end = start + draw_period(laws[states[i]][i]);
        if (end > end_time)
            end = end_time;
        times[i] = end;
        elem_intervals.append(Interval{i, start, end, states[i] != 0});
    };

    Interval open{n, 0.0, 0.0, false};
    const auto close_open = [&](double at) {
        open.end = at;
        (open.state ? up_intervals : down_intervals).append(open);
    };
    bool previous = false;
    double t = 0.0;
    Run_result result;

    for (int i = 0; i < n; ++i)
        start_period(i);

    std::int64_t stalled = 0;
    while (t < end_time) {
        const bool s = structure_up(gruppa, states);
        if (s != previous) {
            if (t != 0)
                close_open(t);
            open.start = t;
            open.state = s;
        }
        const int k = earliest(times, n);
        const double next = times[k];
        stalled = next > t ? 0 : stalled + 1;
        t = next;
        if (t >= end_time) {
            close_open(t);
            break;
        }
        if (result.events >= max_events || stalled >= max_stalled_passes) {
            result.stop = stalled >= max_stalled_passes ? Run_result::Clock_stalled
                                                        : Run_result::Event_limit;
            close_open(t);
            break;
        }
        states[k] = !states[k];
        start_period(k);
        ++result.events;
        previous = s;
    }
    result.stopped_at = t;

    event_times.reset();
    element_states.reset();
    return result;
}
