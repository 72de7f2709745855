#include "System_model.h"

#include "model/generators.h"

#include <cmath>
#include <limits>

namespace {

// U = 0 would make an exponential period of a positive rate infinite: the
// element would never fail again. Draw such a U again.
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

// U = 1 makes a Weibull period infinite (or undefined at scale 0).
double draw_veib(double niu, double b)
{
    double u;
    do
        u = rand_uniform();
    while (u == 1.0);
    return veib_from_uniform(u, niu, b);
}

// A period undefined at rate 0 never ends, like every other such draw; a
// negative one (normal law near 0) must not move the clock backwards.
double sound_duration(double d)
{
    if (std::isnan(d))
        return std::numeric_limits<double>::infinity();
    return d < 0 ? 0.0 : d;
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

bool System_model::structure_up(std::int32_t gruppa, const std::uint8_t *e)
{
    switch (gruppa) {
    case 0:
        return e[0] || e[1] || e[2];
    case 1:
        return (e[0] && e[1]) || (e[2] && e[3]) || (e[4] && e[5]);
    default:
        return e[0] + e[1] + e[2] >= 2;
    }
}

bool System_model::system_up() const
{
    return structure_up(gruppa, element_states.get());
}

int System_model::earliest_element() const
{
    int k = 0;
    for (int i = 1; i < element_count; ++i)
        if (event_times[k] > event_times[i])
            k = i;
    return k;
}

double System_model::draw_duration(int element, bool working) const
{
    if (gruppa > 1) {
        const Stage_params &failure = stage_params[STAGE_BEZOTKAZ];
        if (!working)
            return sound_duration(draw_exp(stage_params[STAGE_VOSST].t));
        if (element < element_count - 1)
            return sound_duration(draw_veib(failure.niu, failure.t1));
        return sound_duration(rand_norm(failure.t, failure.sigma));
    }
    const int stage = working ? STAGE_BEZOTKAZ : STAGE_VOSST;
    const Stage_params &p = stage_params[stage];
    switch (dist_kinds[stage]) {
    case DIST_EXP:
        return sound_duration(draw_exp(p.liambda));
    case DIST_NORM:
        return sound_duration(rand_norm(p.t1, p.sigma));
    default:
        return sound_duration(draw_veib(p.niu, p.t1));
    }
}

void System_model::start_period(int i, QList<Interval> &elem_intervals)
{
    const double start = event_times[i];
    double end = start + draw_duration(i, element_states[i]);
    if (end > test_time)
        end = test_time;
    event_times[i] = end;
    elem_intervals.append(Interval{i, start, end, element_states[i] != 0});
}

Run_result System_model::run(QList<Interval> &elem_intervals, QList<Interval> &up_intervals,
                             QList<Interval> &down_intervals)
{
    load_params();
    const int n = element_count;
    event_times = std::make_unique<double[]>(n);
    element_states = std::make_unique<std::uint8_t[]>(n);
    for (int i = 0; i < n; ++i) {
        event_times[i] = 0.0;
        element_states[i] = 1;
    }

    Interval open{n, 0.0, 0.0, false};
    auto close_open = [&](double at) {
        open.end = at;
        (open.state ? up_intervals : down_intervals).append(open);
    };
    bool previous = false;
    double t = 0.0;
    Run_result result;

    for (int i = 0; i < n; ++i)
        start_period(i, elem_intervals);

    std::int64_t stalled = 0;
    while (t < test_time) {
        const bool s = system_up();
        if (s != previous) {
            if (t != 0)
                close_open(t);
            open.start = t;
            open.state = s;
        }
        const int k = earliest_element();
        const double next = event_times[k];
        stalled = next > t ? 0 : stalled + 1;
        t = next;
        if (t >= test_time) {
            close_open(t);
            break;
        }
        if (result.events >= max_events || stalled >= max_stalled_passes) {
            result.stop = stalled >= max_stalled_passes ? Run_result::Clock_stalled
                                                        : Run_result::Event_limit;
            close_open(t);
            break;
        }
        element_states[k] = !element_states[k];
        start_period(k, elem_intervals);
        ++result.events;
        previous = s;
    }
    result.stopped_at = t;

    event_times.reset();
    element_states.reset();
    // Growth leaves up to half of each list unused; the charts keep these
    // lists for as long as they are shown.
    elem_intervals.squeeze();
    up_intervals.squeeze();
    down_intervals.squeeze();
    return result;
}
