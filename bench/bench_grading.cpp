#include "Batch_runner.h"
#include "grading.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A typical student's variant: group 1 over 10^4 h, some thousand events a run.
const QStringList typical_row = {"--group",         "1",     "--failure-lambda", "1000",
                                 "--repair-lambda", "10000", "--time",           "4"};

// A group's table: 30 students of the typical variant, each with figures reported.
void grading_30_rows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("variants.csv");
    QFile file(table);
    QByteArray text = "student,group,failure-lambda,repair-lambda,time,reported-kg,reported-t0,"
                      "reported-tv\n";
    for (int row = 1; row <= 30; ++row)
        text += "Студент " + QByteArray::number(row) + ",1,1000,10000,4,0.996,660,3.3\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("cannot write the table");
        return;
    }
    file.close();
    const QStringList arguments = {"homework-batch", "--variants", table, "--seed", "1"};
    for (auto _ : state) {
        const Batch_outcome outcome = run_grading(arguments);
        benchmark::DoNotOptimize(outcome.out.constData());
    }
}

// The floor of grading_30_rows: its 6000 runs as one row's --runs.
void grading_one_row_6000(benchmark::State &state)
{
    const QStringList arguments =
        QStringList{"homework-batch"} + typical_row + QStringList{"--runs", "6000", "--seed", "1"};
    for (auto _ : state) {
        const Batch_outcome outcome = run_batch(arguments);
        benchmark::DoNotOptimize(outcome.out.constData());
    }
}

} // namespace

BENCHMARK(grading_30_rows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(grading_one_row_6000)->Unit(benchmark::kMillisecond)->UseRealTime();
