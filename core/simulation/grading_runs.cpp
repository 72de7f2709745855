#include "grading_runs.h"

#include "System_model.h"
#include "model/Random_stream.h"
#include "replications.h"
#include "run_pool.h"

#include <QList>

#include <algorithm>
#include <atomic>

namespace {

// A window of rows holds the figures of at least this many runs, some 1.5 MB
// whatever the rows: large enough that the threads rarely wait at its end
// (grading_30_rows runs its rows in one window).
constexpr int window_runs = 1 << 15;

// What the row's runs keep: no records.
struct Run_figures
{
    Figures figures;
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    bool stalled = false;
};

// The statistics and verdicts of a row from its runs' figures.
void sum_up(Graded_runs &row, const Run_figures *runs, int count)
{
    Judged_runs against;
    against.runs = count;
    against.test_time = row.assignment.test_time;
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const Figure_facts &figure = figure_table[f];
        QList<double> &defined = against.defined[f];
        defined.reserve(count);
        for (int i = 0; i < count; ++i)
            if (figure_defined(figure, runs[i].up_periods, runs[i].down_periods))
                defined.append(runs[i].figures.*figure.field);
        // A mean over no periods is no 0 to average in.
        row.estimates[f] = estimate_mean(defined);
        if (figure.field == &Figures::tv)
            row.tv_runs = int(defined.size());
    }
    row.verdicts = judge_figures(against, row.reported);
    row.cut_short =
        int(std::count_if(runs, runs + count, [](const Run_figures &run) { return run.stalled; }));
}

// Runs the rows' runs together, run i of a row from Random_stream::replication
// of the row's seed, as --runs runs them; rows done are reported as they end.
// A cancelled window is left unjudged.
void run_window(const std::vector<Graded_runs *> &rows, int threads, int rows_before, int row_count,
                const Rows_progress &progress, const std::atomic<bool> *cancel)
{
    std::vector<int> first{0};
    for (const Graded_runs *row : rows)
        first.push_back(first.back() + row->runs);
    const int total = first.back();
    std::vector<Run_figures> figures(static_cast<std::size_t>(total));
    std::vector<std::atomic<int>> left(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        left[r] = rows[r]->runs;
    std::atomic<int> rows_done{0};
    // Only runs that may be cancelled are followed, which stops them under way.
    run_pool(
        total, threads, cancel != nullptr,
        [&](System_model &model, int t, Run_control *control) {
            const std::size_t r =
                std::size_t(std::upper_bound(first.begin(), first.end(), t) - first.begin() - 1);
            Random_stream stream =
                Random_stream::replication(rows[r]->seed, std::uint64_t(t - first[r]));
            QList<Interval> elem, up, down; // none kept: a record budget of 0
            const Run_result result =
                control ? model.run(rows[r]->assignment, elem, up, down, 0, &stream, control)
                        : model.run(rows[r]->assignment, &stream);
            figures[std::size_t(t)] = {result.figures(), result.periods.up_periods,
                                       result.periods.down_periods,
                                       result.stop == Run_result::Clock_stalled};
            if (--left[r] == 0)
                ++rows_done;
        },
        [&](int, const std::vector<Pool_worker> &) {
            if (progress)
                progress(rows_before + rows_done, row_count);
        },
        cancel);
    if (cancel && cancel->load())
        return;
    for (std::size_t r = 0; r < rows.size(); ++r)
        sum_up(*rows[r], figures.data() + first[r], rows[r]->runs);
}

} // namespace

void grade_rows(const std::vector<Graded_runs *> &rows, int threads, const Rows_progress &progress,
                const std::atomic<bool> *cancel)
{
    const int row_count = int(rows.size());
    std::size_t at = 0;
    while (at < rows.size() && !(cancel && cancel->load())) {
        const int rows_before = int(at);
        std::vector<Graded_runs *> window;
        int runs = 0;
        int wanted = 0;
        for (; at < rows.size() && runs < window_runs; ++at) {
            Graded_runs &row = *rows[at];
            if (!row.runnable)
                continue;
            window.push_back(&row);
            runs += row.runs;
            wanted = std::min(threads, wanted + useful_threads(row.assignment, row.runs, threads));
        }
        if (!window.empty())
            run_window(window, wanted, rows_before, row_count, progress, cancel);
    }
    if (progress && !(cancel && cancel->load()))
        progress(row_count, row_count);
}
