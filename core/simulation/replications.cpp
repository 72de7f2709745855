#include "replications.h"

#include "Run_control.h"
#include "expected_events.h"
#include "figure_notes.h"
#include "model/Random_stream.h"
#include "run_pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The work a thread is started for, in events.
constexpr double events_per_thread = 200000;

Run_summary summary_of(const Run_result &result)
{
    Run_summary summary;
    summary.result = result;
    summary.figures = result.figures();
    summary.up_periods = result.periods.up_periods;
    summary.down_periods = result.periods.down_periods;
    summary.up_time_share = up_time_share(result.periods);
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

// The share of the test time the least advanced run under way has reached.
double least_share(const std::vector<Pool_worker> &workers, double test_time)
{
    double least = 1.0;
    for (const Pool_worker &worker : workers) {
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
                                    const Runs_progress &progress, const std::atomic<bool> *cancel)
{
    std::vector<Run_summary> summaries(std::size_t(std::max(runs, 0)));
    // Only where progress is told or the runs may be cancelled do they tell how far they are.
    const int done = run_pool(
        runs, threads, progress || cancel,
        [&](System_model &model, int i, Run_control *control) {
            summaries[std::size_t(i)] =
                run_one(model, assignment, seed, i, i == 0 ? first_records : nullptr, control);
        },
        [&](int done, const std::vector<Pool_worker> &workers) {
            if (progress)
                progress(done, least_share(workers, assignment.test_time));
        },
        cancel);
    if (progress)
        progress(done, 1.0);
    return QList<Run_summary>(summaries.begin(), summaries.end());
}

int useful_threads(const Assignment &assignment, int runs, int threads)
{
    const double wanted = std::ceil(expected_events(assignment) * runs / events_per_thread);
    return wanted < threads ? std::max(1, int(wanted)) : threads;
}
