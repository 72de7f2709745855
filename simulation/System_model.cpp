#include "System_model.h"

#include "model/exact_values.h"
#include "model/generators.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// U = 0 would make an exponential period of a positive rate infinite: the
// element would never fail again. Such a U is drawn again.
double draw_exp(double liambda)
{
    if (!(liambda > 0))
        return rand_exp(liambda);
    double u;
    do
        u = rand_uniform();
    while (u == 0.0);
    return exp_from_uniform(u, liambda);
}

// U = 1 makes a Weibull period infinite (undefined at scale 0).
double draw_veib(double niu, double b)
{
    double u;
    do
        u = rand_uniform();
    while (u == 1.0);
    return veib_from_uniform(u, niu, b);
}

// A period undefined at rate 0 never ends, like every other draw at that
// rate; a negative one (a normal law near 0) must not move the clock back.
double draw(const System_model::Law &law)
{
    double d;
    switch (law.kind) {
    case DIST_EXP:
        d = draw_exp(law.a);
        break;
    case DIST_NORM:
        d = rand_norm(law.a, law.b);
        break;
    default:
        d = draw_veib(law.a, law.b);
    }
    if (std::isnan(d))
        return std::numeric_limits<double>::infinity();
    return d < 0 ? 0.0 : d;
}

double mean_of(const System_model::Law &law)
{
    switch (law.kind) {
    case DIST_EXP:
        return exp_mean(law.a).mean;
    case DIST_NORM:
        return norm_mean(law.a, law.b).mean;
    default:
        return veib_mean(law.a, law.b).mean;
    }
}

System_model::Law stage_law(Dist_kind kind, const Stage_params &p)
{
    switch (kind) {
    case DIST_EXP:
        return {DIST_EXP, p.liambda, 0.0};
    case DIST_NORM:
        return {DIST_NORM, p.t1, p.sigma};
    default:
        return {DIST_VEIB, p.niu, p.t1};
    }
}

} // namespace

System_model::System_model() = default;

void System_model::load_params()
{
    stage_params[STAGE_BEZOTKAZ] = get_stage_params(STAGE_BEZOTKAZ);
    stage_params[STAGE_VOSST] = get_stage_params(STAGE_VOSST);
    dist_kinds[0] = get_dist_kind(STAGE_BEZOTKAZ);
    dist_kinds[1] = get_dist_kind(STAGE_VOSST);
    test_time = get_test_time();
    gruppa = get_gruppa();
    element_count = get_element_count();
}

void System_model::choose_laws()
{
    const Stage_params &failure = stage_params[STAGE_BEZOTKAZ];
    for (int i = 0; i < element_count; ++i) {
        if (gruppa > 1) {
            laws[1][i] = i < element_count - 1 ? Law{DIST_VEIB, failure.niu, failure.t1}
                                               : Law{DIST_NORM, failure.t, failure.sigma};
            laws[0][i] = Law{DIST_EXP, stage_params[STAGE_VOSST].t, 0.0};
        } else {
            laws[1][i] = stage_law(dist_kinds[STAGE_BEZOTKAZ], failure);
            laws[0][i] = stage_law(dist_kinds[STAGE_VOSST], stage_params[STAGE_VOSST]);
        }
    }
}

// The element records a run is expected to make, a little above the mean, so
// that the list is allocated once; 0 when the laws give no finite estimate.
qsizetype System_model::expected_records() const
{
    double records = 0;
    for (int i = 0; i < element_count; ++i) {
        const double cycle = mean_of(laws[1][i]) + mean_of(laws[0][i]);
        if (!(cycle > 0) || !std::isfinite(cycle))
            return 0;
        records += 2 * test_time / cycle + 1;
    }
    records += 4 * std::sqrt(records) + 16;
    const double limit = double(max_events + element_count);
    return records < limit ? qsizetype(records) : qsizetype(limit);
}

bool System_model::system_up() const
{
    return structure_up(gruppa, element_states.get());
}

int System_model::earliest_element() const
{
    return earliest(event_times.get(), element_count);
}

Run_result System_model::run(QList<Interval> &elem_intervals, QList<Interval> &up_intervals,
                             QList<Interval> &down_intervals)
{
    load_params();
    element_count = std::clamp(element_count, 1, 6);
    choose_laws();
    const int n = element_count;
    const double end_time = test_time;
    event_times = std::make_unique<double[]>(n);
    element_states = std::make_unique<std::uint8_t[]>(n);
    double *const times = event_times.get();
    std::uint8_t *const states = element_states.get();
    for (int i = 0; i < n; ++i) {
        times[i] = 0.0;
        states[i] = 1;
    }
    elem_intervals.reserve(elem_intervals.size() + expected_records());

    // A period starts for element i in the state it has just entered and
    // never runs past the end of the test.
    const auto start_period = [&](int i) {
        const double start = times[i];
        double end = start + draw(laws[states[i]][i]);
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
    // The charts keep these lists as long as they are shown: give back what
    // growth or the estimate left unused, when that is worth a copy.
    for (QList<Interval> *list : {&elem_intervals, &up_intervals, &down_intervals})
        if (list->capacity() > list->size() + list->size() / 8 + 16)
            list->squeeze();
    return result;
}
