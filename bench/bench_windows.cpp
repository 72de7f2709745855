#include "Form_grafiki.h"
#include "fixtures/heap_use.h"
#include "model/Task_params.h"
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
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.liambda = 0.02});
    set_stage_params(STAGE_VOSST, Stage_params{.liambda = 0.2});
    set_test_time(1e7);
}

// One press of "Пересчитатъ": the run, the figures and the charts' data; and,
// where the allocator reports it, the memory a fresh window keeps of one run afterwards.
void results_window_1e6_events(benchmark::State &state)
{
    set_million_event_assignment();
    random_source::seed(1);
    Form_grafiki window;
    for (auto _ : state)
        window.drawGrafiki();

    if (!heap_use_is_reported())
        return;
    Form_grafiki fresh;
    random_source::seed(2);
    const std::size_t before = *heap_in_use();
    fresh.drawGrafiki();
    const std::size_t after = *heap_in_use();
    random_source::seed(2);
    System_model model;
    QList<Interval> elem, up, down;
    const Run_result same_run = model.run(elem, up, down);
    state.counters["events"] = double(same_run.events);
    state.counters["bytes_per_event"] = (double(after) - double(before)) / double(same_run.events);
}

} // namespace

BENCHMARK(results_window_1e6_events)->Unit(benchmark::kMillisecond);
