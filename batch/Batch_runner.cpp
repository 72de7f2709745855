#include "Batch_runner.h"

#include "batch_format.h"
#include "batch_report.h"
#include "model/Random_stream.h"
#include "model/exact_values.h"
#include "model/random_source.h"
#include "simulation/System_model.h"
#include "simulation/expected_events.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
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

Run_summary run_one(System_model &model, const Assignment &assignment, std::uint64_t seed,
                    int index, Run_records *records)
{
    Random_stream stream = Random_stream::replication(seed, std::uint64_t(index));
    if (!records)
        return summary_of(model.run(assignment, &stream));
    QList<Interval> elem;
    return summary_of(
        model.run(assignment, elem, records->up, records->down, System_model::max_events, &stream));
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
    // Each thread takes the next run not yet taken, with a model of its own.
    const auto work = [&] {
        System_model model;
        for (int i = next++; i < runs; i = next++) {
            summaries[std::size_t(i)] =
                run_one(model, assignment, seed, i, i == 0 ? first_records : nullptr);
            if (++done == runs) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };

    std::vector<std::thread> workers;
    const int count = std::clamp(threads, 1, std::max(runs, 1));
    try {
        while (int(workers.size()) < count)
            workers.emplace_back(work);
    } catch (const std::system_error &) {
        // The system gives no more threads: those started do the runs.
    }
    if (workers.empty()) {
        work();
    } else {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, progress_interval, [&] { return done == runs; })) {
            if (progress) {
                lock.unlock();
                progress(done);
                lock.lock();
            }
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    if (progress)
        progress(done);
    return QList<Run_summary>(summaries.begin(), summaries.end());
}

int useful_threads(const Assignment &assignment, int runs, int threads)
{
    const double wanted = std::ceil(expected_events(assignment) * runs / events_per_thread);
    return wanted < threads ? std::max(1, int(wanted)) : threads;
}

Batch_outcome run_batch(const QStringList &arguments, const Runs_progress &progress)
{
    Batch_outcome outcome;
    const Batch_parse parsed = parse_batch_options(arguments);
    if (parsed.outcome == Batch_parse::Error) {
        outcome.exit_code = 2;
        outcome.err = parsed.text + "\n";
        return outcome;
    }
    if (parsed.outcome == Batch_parse::Help) {
        outcome.out = parsed.text;
        return outcome;
    }

    Batch_results results;
    results.options = parsed.options;
    const Batch_options &options = results.options;
    // The runs draw from streams of their own: the program's sequence only
    // lends its clock seed.
    results.seed = options.has_seed ? options.seed : random_source::seed_from_clock();
    // The assignment as the store would give it back, as the desktop program runs it.
    const Assignment assignment = normalised(options.assignment);
    results.exact = exact_values(options.assignment);
    results.exact_as_drawn = exact_values_as_drawn(options.assignment);
    const bool report = !options.report_dir.isEmpty();
    Run_records records;
    results.runs = run_replications(assignment, results.seed, options.runs,
                                    useful_threads(assignment, options.runs, options.threads),
                                    report ? &records : nullptr, progress);
    if (report) {
        QString error;
        results.report_file =
            write_report(options, results.runs.first().figures, records.up, records.down, error);
        if (results.report_file.isEmpty()) {
            outcome.exit_code = 1;
            outcome.err = error + "\n";
        }
    }

    outcome.out = options.json ? format_json(results) : format_text(results);
    return outcome;
}
