#include "Batch_runner.h"
#include "model/random_source.h"
#include "simulation/Batch_options.h"
#include "simulation/System_model.h"

#include <benchmark/benchmark.h>

namespace {

// The main window's starting assignment at 10^6 h, as the store keeps it.
Assignment default_assignment()
{
    Assignment assignment = starting_assignment();
    assignment.test_time = 1e6;
    return normalised(assignment);
}

// The floor of batch_runs_100: the same 100 runs, nothing else, measured the same way.
void simulations_100(benchmark::State &state)
{
    const Assignment assignment = default_assignment();
    System_model model;
    for (auto _ : state) {
        random_source::seed(1);
        for (int i = 0; i < 100; ++i) {
            QList<Interval> elem, up, down;
            model.run(assignment, elem, up, down);
            benchmark::DoNotOptimize(up.constData());
        }
    }
}

// The whole command: options, runs, exact values and the printed text. Its
// runs go to a thread of their own (one is enough for so few events): wall
// time, and the CPU time of the whole process, not only the benchmark's thread.
void batch_runs_100(benchmark::State &state)
{
    const QStringList arguments = {"homework-batch", "--time", "6", "--runs", "100", "--seed", "1"};
    for (auto _ : state) {
        const Batch_outcome outcome = run_batch(arguments);
        benchmark::DoNotOptimize(outcome.out.constData());
    }
}

// 60 runs of some 10^6 events (group 1 at rate 1/6 both ways over 10^6 h), on
// state.range(0) threads; wall time, since the threads share the work.
void batch_runs_parallel(benchmark::State &state)
{
    const QStringList arguments = {"homework-batch",
                                   "--group",
                                   "1",
                                   "--failure-lambda",
                                   "16667",
                                   "--repair-lambda",
                                   "16667",
                                   "--time",
                                   "6",
                                   "--runs",
                                   "60",
                                   "--seed",
                                   "1",
                                   "--threads",
                                   QString::number(state.range(0))};
    for (auto _ : state) {
        const Batch_outcome outcome = run_batch(arguments);
        benchmark::DoNotOptimize(outcome.out.constData());
    }
    state.counters["cores"] = available_cores();
}

} // namespace

BENCHMARK(simulations_100)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(batch_runs_100)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(batch_runs_parallel)
    ->Arg(1)
    ->Arg(available_cores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
