#include "model/Task_params.h"
#include "model/generators.h"
#include "model/groups.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"
#include "simulation/earliest_event.h"
#include "simulation/period_draws.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Group 0, MTTF 50 h, MTTR 5 h, 10^7 h: about 1.09 million events.
void set_million_event_assignment()
{
    set_gruppa(0);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_EXP);
    set_dist_kind(STAGE_VOSST, DIST_EXP);
    Stage_params failure;
    failure.liambda = 0.02;
    Stage_params repair;
    repair.liambda = 0.2;
    set_stage_params(STAGE_BEZOTKAZ, failure);
    set_stage_params(STAGE_VOSST, repair);
    set_test_time(1e7);
}

void simulation_1e6_events(benchmark::State &state)
{
    set_million_event_assignment();
    random_source::seed(1);
    System_model model;
    std::int64_t events = 0;
    double bytes = 0;
    for (auto _ : state) {
        QList<Interval> elem, up, down;
        const Run_result result = model.run(elem, up, down);
        events = result.events;
        bytes = double(elem.capacity() + up.capacity() + down.capacity()) * sizeof(Interval);
        benchmark::DoNotOptimize(elem.constData());
    }
    state.counters["events"] = double(events);
    state.counters["bytes_per_event"] = bytes / double(events);
}

// The floor any run pays: as many variates and appended records as events.
void variates_and_records_1e6(benchmark::State &state)
{
    random_source::seed(1);
    const int count = 1'090'000;
    for (auto _ : state) {
        QList<Interval> records;
        double t = 0;
        for (int i = 0; i < count; ++i) {
            const double d = rand_exp(0.02);
            records.append(Interval{i % 3, t, t + d, (i & 1) != 0});
            t += 1;
        }
        benchmark::DoNotOptimize(records.constData());
    }
}

// Group 1 with both stages of one law, mean periods of 50 and 5 h (Weibull:
// shape 2), over the time that gives about a million events.
Assignment million_event_group_1(Dist_kind kind)
{
    Assignment a = Assignment::of_group(1);
    a.kinds[STAGE_BEZOTKAZ] = kind;
    a.kinds[STAGE_VOSST] = kind;
    Stage_params &failure = a.params[STAGE_BEZOTKAZ];
    Stage_params &repair = a.params[STAGE_VOSST];
    failure.liambda = 0.02;
    repair.liambda = 0.2;
    failure.t1 = kind == DIST_VEIB ? 3183.1 : 50; // Weibull: sqrt(3183.1) * Gamma(1.5) = 50
    failure.sigma = 10;
    failure.niu = 2;
    repair.t1 = kind == DIST_VEIB ? 31.831 : 5;
    repair.sigma = 1;
    repair.niu = 2;
    a.test_time = 1e6 * 55 / 12; // 6 elements, two events per 55 h cycle
    return a;
}

const char *law_label(Dist_kind kind)
{
    return law_key(kind);
}

// The least a run that keeps only its figures pays: one period drawn per
// event, with the simulation's draws, and one addition to the running sums.
void floor_running_sums(benchmark::State &state)
{
    const Dist_kind kind = Dist_kind(state.range(0));
    const Assignment a = million_event_group_1(kind);
    random_source::seed(1);
    System_model model;
    const std::int64_t events = model.run(a).events;
    const Element_laws element = a.element_laws(0);
    const Drawn_law laws[2] = {drawn_law(element.repair), drawn_law(element.failure)};
    const auto sum_periods = [&](auto draw) {
        Period_totals totals;
        for (std::int64_t i = 0; i < events; ++i) {
            const bool up = (i & 1) == 0;
            totals.add(up, draw(laws[up]));
        }
        benchmark::DoNotOptimize(totals);
    };
    for (auto _ : state)
        sum_periods([](const Drawn_law &law) { return draw_period(law); });
    state.SetLabel(law_label(kind));
    state.counters["events"] = double(events);
}

// Index of the earliest of the times, ties to the lowest: a linear minimum
// without branches, the fastest of the selections tried for six elements.
template <std::size_t W> int earliest_of(const std::array<double, W> &times)
{
    int best = 0;
    double best_time = times[0];
    for (int i = 1; i < int(W); ++i) {
        const bool earlier = times[i] < best_time;
        best = earlier ? i : best;
        best_time = earlier ? times[i] : best_time;
    }
    return best;
}

// The law mixes of the floors and runs, about a million events each: L = 0,
// 1, 2 group 1 with both stages of one law (exponential, normal, Weibull), 3
// group 1 with Weibull failures and exponential repairs, 4 group 2's fixed
// laws (Weibull failures of elements 1 and 2, a normal one of element 3,
// exponential repairs), of means near 50 and 5 h.
constexpr int law_mixes = 5;

Assignment million_event_mix(int mix)
{
    if (mix < 3)
        return million_event_group_1(Dist_kind(mix));
    if (mix == 3) {
        Assignment a = million_event_group_1(DIST_VEIB);
        a.kinds[STAGE_VOSST] = DIST_EXP;
        return a;
    }
    Assignment a = Assignment::of_group(2);
    Stage_params &failure = a.params[STAGE_BEZOTKAZ];
    failure.niu = 2;
    failure.t1 = 3183.1;
    failure.t = 50;
    failure.sigma = 10;
    a.params[STAGE_VOSST].t = 0.2;
    a.test_time = 1e6 * 55 / 6; // 3 elements, two events per 55 h cycle
    return normalised(a);
}

const char *const mix_labels[law_mixes] = {"exp", "norm", "weibull", "weibull/exp", "group 2"};

// The laws of a mix: laws[state entered][element].
struct Mix_laws
{
    int count = 0;
    Drawn_law laws[2][6];
};

Mix_laws mix_laws(const Assignment &a)
{
    Mix_laws mix;
    mix.count = a.element_count;
    for (int i = 0; i < mix.count; ++i) {
        const Element_laws element = a.element_laws(i);
        mix.laws[1][i] = drawn_law(element.failure);
        mix.laws[0][i] = drawn_law(element.repair);
    }
    return mix;
}

// The least a run pays beside its draws: the next event over the elements,
// the structure looked up in a table of its 64 states and the system periods
// into running sums; no records, no checks of a stalled clock or of a record
// budget. Returns the events.
template <std::size_t W, bool tree, typename Draw>
std::int64_t event_loop(const Assignment &a, const Mix_laws &mix, Draw draw)
{
    std::array<bool, 64> up_of_states;
    for (unsigned s = 0; s < up_of_states.size(); ++s) {
        std::uint8_t states[6];
        for (int i = 0; i < 6; ++i)
            states[i] = (s >> i) & 1u;
        up_of_states[s] = structure_up(a.gruppa, states);
    }
    std::array<double, W> times;
    for (std::size_t i = 0; i < W; ++i)
        times[i] = draw(mix.laws[1][i]);
    unsigned states = (1u << W) - 1;
    bool was_up = up_of_states[states];
    double start = 0;
    Period_totals totals;
    std::int64_t count = 0;
    for (;;) {
        double now;
        int k;
        if constexpr (tree) {
            k = earliest<0, int(W)>(times, now);
        } else {
            k = earliest_of(times);
            now = times[k];
        }
        if (now >= a.test_time)
            break;
        states ^= 1u << k;
        times[k] = now + draw(mix.laws[(states >> k) & 1u][k]);
        ++count;
        const bool up = up_of_states[states];
        if (up != was_up) {
            totals.add(was_up, now - start);
            start = now;
            was_up = up;
        }
    }
    totals.add(was_up, a.test_time - start);
    benchmark::DoNotOptimize(totals);
    return count;
}

// With the run's next-event selection (earliest_event.h), or the linear one.
template <bool tree, typename Draw>
std::int64_t event_loop(const Assignment &a, const Mix_laws &mix, Draw draw)
{
    return mix.count <= 3 ? event_loop<3, tree>(a, mix, draw) : event_loop<6, tree>(a, mix, draw);
}

// The loop with the run's draws drawn one by one as untabled.
void floor_event_loop(benchmark::State &state)
{
    const Dist_kind kind = Dist_kind(state.range(0));
    const Assignment a = million_event_group_1(kind);
    const Mix_laws mix = mix_laws(a);
    random_source::seed(1);
    std::int64_t events = 0;
    for (auto _ : state)
        events = event_loop<false>(a, mix, [](const Drawn_law &law) { return draw_period(law); });
    state.SetLabel(law_label(kind));
    state.counters["events"] = double(events);
}

// The loop with each law's variates drawn the cheapest exact way the
// program knows: a table per distinct Weibull law, built before the timing,
// exponential periods from the one table of ln U, the normal sums inline.
void floor_event_loop_tabled(benchmark::State &state)
{
    const int mix_index = int(state.range(0));
    const Assignment a = million_event_mix(mix_index);
    Mix_laws mix = mix_laws(a);
    std::vector<std::unique_ptr<Period_table>> tables;
    std::vector<const Drawn_law *> tabled_laws;
    for (auto &laws : mix.laws) {
        for (int i = 0; i < mix.count; ++i) {
            Drawn_law &drawn = laws[i];
            if (!tabled_per_law(drawn))
                continue;
            const auto same = [&drawn](const Drawn_law *other) {
                return other->law.kind == drawn.law.kind && other->law.a == drawn.law.a
                       && other->law.b == drawn.law.b;
            };
            const auto found = std::find_if(tabled_laws.begin(), tabled_laws.end(), same);
            if (found != tabled_laws.end()) {
                drawn.periods = (*found)->periods;
                continue;
            }
            tables.push_back(std::make_unique<Period_table>());
            fill_period_table(drawn, *tables.back());
            drawn.periods = tables.back()->data();
            tabled_laws.push_back(&drawn);
        }
    }
    // A loop without a branch on the law where the mix draws all its laws
    // alike: all exponential, all tabled, all normal.
    const auto all_laws = [&mix](auto is) {
        for (const auto &laws : mix.laws)
            for (int i = 0; i < mix.count; ++i)
                if (!is(laws[i]))
                    return false;
        return true;
    };
    const bool all_exp = all_laws([](const Drawn_law &law) { return law.law.kind == DIST_EXP; });
    const bool all_tabled = all_laws([](const Drawn_law &law) { return law.periods != nullptr; });
    const bool all_normal =
        all_laws([](const Drawn_law &law) { return law.law.kind == DIST_NORM; });
    std::int64_t events = 0;
    for (auto _ : state) {
        // From the program's sequence, as the runs measured draw.
        random_source::seed(1);
        Random_stream &stream = random_source::program_stream();
        if (all_exp)
            events = event_loop<true>(a, mix, [&stream](const Drawn_law &law) {
                return period_draws_detail::checked_period(
                    exp_of_integer(draw_integer(law, stream), law.factor));
            });
        else if (all_tabled)
            events = event_loop<true>(a, mix, [&stream](const Drawn_law &law) {
                return law.periods[draw_integer(law, stream)];
            });
        else if (all_normal)
            events = event_loop<true>(a, mix, [&stream](const Drawn_law &law) {
                return draw_normal_period(law, stream);
            });
        else
            events = event_loop<true>(
                a, mix, [&stream](const Drawn_law &law) { return draw_fast_period(law, stream); });
    }
    state.SetLabel(mix_labels[mix_index]);
    state.counters["events"] = double(events);
}

// Building a Weibull law's table of periods, which a run repays from
// System_model::table_break_even_draws draws of the law.
void weibull_period_table(benchmark::State &state)
{
    const Drawn_law law = drawn_law(million_event_group_1(DIST_VEIB).element_laws(0).failure);
    const auto table = std::make_unique<Period_table>();
    for (auto _ : state) {
        fill_period_table(law, *table);
        benchmark::DoNotOptimize(table->data());
    }
}

// The mixes simulated, keeping the records or only the figures.
template <bool records> void simulation_of_mix(benchmark::State &state)
{
    const int mix_index = int(state.range(0));
    const Assignment a = million_event_mix(mix_index);
    random_source::seed(1);
    System_model model;
    std::int64_t events = 0;
    for (auto _ : state) {
        if constexpr (records) {
            QList<Interval> elem, up, down;
            events = model.run(a, elem, up, down).events;
            benchmark::DoNotOptimize(elem.constData());
        } else {
            const Run_result result = model.run(a);
            events = result.events;
            benchmark::DoNotOptimize(result.periods);
        }
    }
    state.SetLabel(mix_labels[mix_index]);
    state.counters["events"] = double(events);
}

void simulation_with_records(benchmark::State &state)
{
    simulation_of_mix<true>(state);
}

void simulation_without_records(benchmark::State &state)
{
    simulation_of_mix<false>(state);
}

} // namespace

BENCHMARK(simulation_1e6_events)->Unit(benchmark::kMillisecond);
BENCHMARK(variates_and_records_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(floor_running_sums)
    ->Arg(DIST_EXP)
    ->Arg(DIST_NORM)
    ->Arg(DIST_VEIB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(floor_event_loop)
    ->Arg(DIST_EXP)
    ->Arg(DIST_NORM)
    ->Arg(DIST_VEIB)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(floor_event_loop_tabled)->DenseRange(0, law_mixes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(weibull_period_table)->Unit(benchmark::kMillisecond);
BENCHMARK(simulation_with_records)->DenseRange(0, law_mixes - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(simulation_without_records)->DenseRange(0, law_mixes - 1)->Unit(benchmark::kMillisecond);
