#pragma once

#include "model/Assignment.h"
#include "model/Interval.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"

#include <QList>

#include <atomic>
#include <cstdint>
#include <functional>

// What one run left: its figures, period counts and how it ended.
struct Run_summary
{
    Figures figures;
    qsizetype up_periods = 0;
    qsizetype down_periods = 0;
    double up_time_share = 0.0; // simulation/figure_notes.h
    Run_result result;
};

// The system periods of the first run, for a report's histograms.
struct Run_records
{
    QList<Interval> up;
    QList<Interval> down;
};

// Called now and then on the calling thread with the runs done so far and
// the share of the test time that the least advanced run under way has
// simulated, from 0 to 1 (1 when none is under way).
using Runs_progress = std::function<void(int done, double least_share)>;

// Run i of the assignment draws from Random_stream::replication(seed, i), so
// the first run is the one the seed alone gives, and the summaries, in run
// order, are the same on any number of threads. The runs go on up to
// `threads` threads at once, while the calling thread waits and reports
// progress. Only the first run keeps records, and only when first_records is
// given. The results are the same with progress told or not. Once `cancel`
// is set the runs stop soon, and the summaries are then of no use.
QList<Run_summary> run_replications(const Assignment &assignment, std::uint64_t seed, int runs,
                                    int threads, Run_records *first_records = nullptr,
                                    const Runs_progress &progress = {},
                                    const std::atomic<bool> *cancel = nullptr);

// The threads worth starting for the runs, at most `threads`: a thread is
// started for some 200000 events of work, as the means of the laws foretell
// them, since starting one costs as much as some thousands of events.
int useful_threads(const Assignment &assignment, int runs, int threads);
