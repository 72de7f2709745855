#include "System_model.h"

#include "model/avx_state.h"
#include "model/exact_values.h"
#include "model/generators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// U = 0 would make an exponential period of a positive rate infinite: the
// element would never fail again. Such a U is drawn again.
double draw_exp(const System_model::Law &law)
{
    if (!(law.a > 0))
        return rand_exp(law.a);
    double u;
    do
        u = rand_uniform();
    while (u == 0.0);
    return exp_from_uniform(u, law.factor);
}

// U = 1 makes a Weibull period infinite (undefined at scale 0).
double draw_veib(const System_model::Law &law)
{
    double u;
    do
        u = rand_uniform();
    while (u == 1.0);
    return veib_from_uniform(u, law.b, law.factor);
}

// A period undefined at rate 0 never ends, like every other draw at that
// rate; a negative one (a normal law near 0) must not move the clock back.
double draw(const System_model::Law &law)
{
    double d;
    switch (law.kind) {
    case DIST_EXP:
        d = draw_exp(law);
        break;
    case DIST_NORM:
        d = rand_norm(law.a, law.b);
        break;
    default:
        d = draw_veib(law);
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
double draw_exp(const System_model::Law &law, Log_uniforms &uniforms)
{
    double u, log_u;
    do
        uniforms.next(u, log_u);
    while (u == 0.0 && law.a > 0);
    const double d = exp_from_log(log_u, law.factor);
    if (std::isnan(d))
        return std::numeric_limits<double>::infinity();
    return d < 0 ? 0.0 : d;
}

// A run writes its element list once, front to back, into fresh memory: in
// 2 MiB pages that costs a few page faults instead of thousands.
void advise_huge_pages(void *data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

System_model::Law exp_law(double liambda)
{
    return {DIST_EXP, liambda, 0.0, exp_factor(liambda)};
}

System_model::Law veib_law(double niu, double b)
{
    return {DIST_VEIB, niu, b, veib_exponent(niu)};
}

System_model::Law stage_law(Dist_kind kind, const Stage_params &p)
{
    switch (kind) {
    case DIST_EXP:
        return exp_law(p.liambda);
    case DIST_NORM:
        return {DIST_NORM, p.t1, p.sigma, 0.0};
    default:
        return veib_law(p.niu, p.t1);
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
            laws[1][i] = i < element_count - 1 ? veib_law(failure.niu, failure.t1)
                                               : Law{DIST_NORM, failure.t, failure.sigma, 0.0};
            laws[0][i] = exp_law(stage_params[STAGE_VOSST].t);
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
        const double cycle = law_mean(laws[1][i].kind, laws[1][i].a, laws[1][i].b).mean
                             + law_mean(laws[0][i].kind, laws[0][i].a, laws[0][i].b).mean;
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
    bool all_exponential = true;
    for (int i = 0; i < element_count; ++i)
        all_exponential = all_exponential && laws[0][i].kind == DIST_EXP && laws[1][i].kind == DIST_EXP;

    elem_intervals.reserve(elem_intervals.size() + expected_records());
    advise_huge_pages(elem_intervals.data(), std::size_t(elem_intervals.capacity()) * sizeof(Interval));
    leave_avx_state();
    Run_result result;
    if (all_exponential) {
        auto uniforms = std::make_unique<Log_uniforms>();
        result = simulate([&uniforms](const Law &law) { return draw_exp(law, *uniforms); },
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
    const double end_time = test_time;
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
