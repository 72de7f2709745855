#pragma once

#include "model/Assignment.h"
#include "simulation/figure_table.h"
#include "simulation/run_statistics.h"
#include "simulation/verdict.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One row of a table of variants: its runs and their judging.
struct Graded_runs
{
    bool runnable = true;  // false: a row that cannot be run, counted as done
    Assignment assignment; // normalised, as the store gives it back
    std::uint64_t seed = 0;
    int runs = 0;
    std::array<std::optional<double>, 3> reported; // in the order of figure_table
    // After its runs: each figure's estimate over the runs that define it,
    // Тв's over the tv_runs runs with a down period.
    std::array<Estimate, 3> estimates;
    int tv_runs = 0;
    std::array<Figure_verdict, 3> verdicts;
    int cut_short = 0;
};

// Called now and then on the calling thread with the rows done so far.
using Rows_progress = std::function<void(int done, int rows)>;

// Runs every runnable row, run i of a row from Random_stream::replication of
// the row's seed, as run_replications runs it, on up to `threads` threads,
// then judges each reported figure against the row's single runs. Rows done
// are reported as they end. Once `cancel` is set no run is started, the runs
// under way stop soon and the rows not yet judged are left as they were.
void grade_rows(const std::vector<Graded_runs *> &rows, int threads,
                const Rows_progress &progress = {}, const std::atomic<bool> *cancel = nullptr);
