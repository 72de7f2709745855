#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"
#include "simulation/System_model.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(simulation_1e6_events)->Unit(benchmark::kMillisecond);
BENCHMARK(variates_and_records_1e6)->Unit(benchmark::kMillisecond);
