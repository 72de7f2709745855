#pragma once

#include "model/Assignment.h"
#include "simulation/verdict.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// The runs a single run is judged against: as many as the grading's verdict
// needs.
inline constexpr int ensemble_runs = verdict_min_runs;

// The seed of an assignment's ensemble, from what its runs read (the group,
// the laws, the parameters the laws read and the test time), so that an
// assignment always meets the same runs; below 10^11, as a table of variants
// keeps a seed whole.
std::uint64_t ensemble_seed(const Assignment &assignment);

// The ensemble of an assignment: ensemble_runs runs of a copy of it, run i
// from Random_stream::replication of ensemble_seed as the grading runs a
// row, on up to `threads` threads of their own (fewer where the runs are too
// short to be worth them). Nothing it touches is shared
// but its counters and its cancel flag.
class Run_ensemble
{
public:
    // Starts the runs at once; `ended` is called on the ensemble's thread as
    // its last act, also when cancelled, and must only hand the news to
    // another thread.
    Run_ensemble(const Assignment &assignment, int threads, std::function<void()> ended);
    // The runs of a graded row again: `runs` runs from its seed.
    Run_ensemble(const Assignment &assignment, std::uint64_t seed, int runs, int threads,
                 std::function<void()> ended);
    // Cancels the runs and waits for them.
    ~Run_ensemble();

    Run_ensemble(const Run_ensemble &) = delete;
    Run_ensemble &operator=(const Run_ensemble &) = delete;

    std::uint64_t seed() const { return seed_; }
    // The runs stop soon.
    void cancel();
    // The runs ended so far.
    int done() const;
    // True once the runs ended, done or cancelled, just before `ended` is called.
    bool ended_already() const;
    // Waits for the runs to end and gives what they judge by, or no runs at
    // all where they were cancelled; once only.
    Judged_runs take();

private:
    const Assignment assignment;
    const std::uint64_t seed_;
    const int runs;
    std::atomic<bool> cancelled{false};
    std::atomic<int> runs_done{0};
    std::atomic<bool> finished{false};
    Judged_runs judged;
    const std::function<void()> ended;
    // Last: the thread starts once everything it reads is in place.
    std::thread thread;
};
