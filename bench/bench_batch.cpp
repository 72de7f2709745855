#include "batch/Batch_runner.h"
#include "model/Task_params.h"
#include "model/random_source.h"
#include "simulation/System_model.h"

#include <benchmark/benchmark.h>

namespace {

// The main window's starting assignment at 10^6 h, as its setters store it.
void set_default_assignment()
{
    set_gruppa(0);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_EXP);
    set_dist_kind(STAGE_VOSST, DIST_EXP);
    Stage_params failure;
    failure.liambda = 5 * 0.00001;
    Stage_params repair;
    repair.liambda = 10 * 0.00001;
    set_stage_params(STAGE_BEZOTKAZ, failure);
    set_stage_params(STAGE_VOSST, repair);
    set_test_time(1e6);
}

// The floor of batch_runs_100: the same 100 runs, nothing else.
void simulations_100(benchmark::State &state)
{
    set_default_assignment();
    System_model model;
    for (auto _ : state) {
        random_source::seed(1);
        for (int i = 0; i < 100; ++i) {
            QList<Interval> elem, up, down;
            model.run(elem, up, down);
            benchmark::DoNotOptimize(up.constData());
        }
    }
}

// The whole command: options, runs, exact values and the printed text.
void batch_runs_100(benchmark::State &state)
{
    const QStringList arguments = {"homework-batch", "--time", "6", "--runs", "100", "--seed", "1"};
    for (auto _ : state) {
        const Batch_outcome outcome = run_batch(arguments);
        benchmark::DoNotOptimize(outcome.out.constData());
    }
}

} // namespace

BENCHMARK(simulations_100)->Unit(benchmark::kMicrosecond);
BENCHMARK(batch_runs_100)->Unit(benchmark::kMicrosecond);
