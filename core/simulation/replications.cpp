#include "replications.h"

#include "Run_control.h"
#include "expected_events.h"
#include "model/Random_stream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The work a thread is started for, in events.
constexpr double events_per_thread = 200000;

// How often the waiting thread reports progress.
constexpr std::chrono::milliseconds progress_interval(100);

Run_summary summary_of(const Run_result &result)
{
    Run_summary summary;
    summary.result = result;
    summary.figures = result.figures();
    summary.up_periods = result.periods.up_periods;
    summary.down_periods = result.periods.down_periods;
    return summary;
}

// With a control, the run tells the simulated time it reaches; one that
// keeps no records then keeps none past its first event either.
Run_summary run_one(System_model &model, const Assignment &assignment, std::uint64_t seed,
                    int index, Run_records *records, Run_control *control)
{
    Random_stream stream = Random_stream::replication(seed, std::uint64_t(index));
    if (!records && !control)
        return summary_of(model.run(assignment, &stream));
    QList<Interval> elem;
    Run_records unkept;
    Run_records &kept = records ? *records : unkept;
    return summary_of(model.run(assignment, elem, kept.up, kept.down,
                                records ? System_model::max_events : 0, &stream, control));
}

// A worker thread's run under way, followed by the waiting thread.
struct Worker_run
{
    Run_control control;
    std::atomic<bool> under_way{false};
};

// The share of the test time the least advanced run under way has reached.
double least_share(const std::vector<Worker_run> &workers, double test_time)
{
    double least = 1.0;
    for (const Worker_run &worker : workers) {
        if (!worker.under_way)
            continue;
        const double share = test_time > 0 && std::isfinite(test_time)
                                 ? worker.control.reached.load() / test_time
                                 : 0.0;
        least = std::min(least, std::clamp(share, 0.0, 1.0));
    }
    return least;
}

} // namespace

QList<Run_summary> run_replications(const Assignment &assignment, std::uint64_t seed, int runs,
                                    int threads, Run_records *first_records,
                                    const Runs_progress &progress)
{
    std::vector<Run_summary> summaries(std::size_t(std::max(runs, 0)));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const int count = std::clamp(threads, 1, std::max(runs, 1));
    // Only where progress is told do the runs tell how far they are.
    std::vector<Worker_run> worker_runs(std::size_t(progress ? count : 0));
    // Each thread takes the next run not yet taken, with a model of its own.
    const auto work = [&](std::size_t worker) {
        System_model model;
        Worker_run *followed = worker < worker_runs.size() ? &worker_runs[worker] : nullptr;
        for (int i = next++; i < runs; i = next++) {
            if (followed) {
                followed->control.reached = 0.0;
                followed->under_way = true;
            }
            summaries[std::size_t(i)] =
                run_one(model, assignment, seed, i, i == 0 ? first_records : nullptr,
                        followed ? &followed->control : nullptr);
            if (followed)
                followed->under_way = false;
            if (++done == runs) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };

    std::vector<std::thread> workers;
    try {
        while (int(workers.size()) < count)
            workers.emplace_back(work, workers.size());
    } catch (const std::system_error &) {
        // The system gives no more threads: those started do the runs.
    }
    if (workers.empty()) {
        work(0);
    } else {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, progress_interval, [&] { return done == runs; })) {
            if (progress) {
                lock.unlock();
                progress(done, least_share(worker_runs, assignment.test_time));
                lock.lock();
            }
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    if (progress)
        progress(done, 1.0);
    return QList<Run_summary>(summaries.begin(), summaries.end());
}

int useful_threads(const Assignment &assignment, int runs, int threads)
{
    const double wanted = std::ceil(expected_events(assignment) * runs / events_per_thread);
    return wanted < threads ? std::max(1, int(wanted)) : threads;
}
