/*
 * Derives a repeatable seed from an assignment and runs its replications on a background thread,
 * which gathers each figure's values. The constructor starts that thread; until it ends, other
 * threads follow it through atomics alone, and take() joins it before handing the result over.
 */
#include "Run_ensemble.h"

#include "model/Random_stream.h"
#include "replications.h"

#include <bit>
#include <utility>

namespace {

constexpr std::uint64_t seed_bound = 100'000'000'000;

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    // The previous hash goes into each step, so the order of the values matters as well as the
    // values.
    return splitmix64(hash ^ value);
}

} // namespace

std::uint64_t ensemble_seed(const Assignment &assignment)
{
    const Assignment a = normalised(assignment);
    std::uint64_t hash = mixed(0, std::uint64_t(a.gruppa));
    hash = mixed(hash, std::uint64_t(a.element_count));
    hash = mixed(hash, std::bit_cast<std::uint64_t>(a.test_time));
    for (const Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        hash = mixed(hash, std::uint64_t(a.kinds[stage]));
        const Stage_params &p = a.params[stage];
        const std::pair<Stage_field, double> fields[] = {{Stage_field::niu, p.niu},
                                                         {Stage_field::t, p.t},
                                                         {Stage_field::liambda, p.liambda},
                                                         {Stage_field::sigma, p.sigma},
                                                         {Stage_field::t1, p.t1}};
        // A box no law reads changes no run, nor the seed.
        for (const auto &[field, value] : fields)
            if (stage_reads(a, stage, field))
                hash = mixed(hash, std::bit_cast<std::uint64_t>(value));
    }
    // The largest remainder is 99'999'999'999, eleven digits.
    return hash % seed_bound;
}

Run_ensemble::Run_ensemble(const Assignment &assignment, int threads, std::function<void()> ended) :
    Run_ensemble(assignment, ensemble_seed(assignment), ensemble_runs, threads, std::move(ended))
{}

Run_ensemble::Run_ensemble(const Assignment &assignment, std::uint64_t seed, int runs, int threads,
                           std::function<void()> ended) :
    assignment(normalised(assignment)),
    seed_(seed), runs(runs), ended(std::move(ended))
{
    thread = std::thread([this, threads] {
        // This local list hides the member of the same name, the number of runs asked for, hence
        // this->runs below.
        const QList<Run_summary> runs = run_replications(
            this->assignment, seed_, this->runs,
            useful_threads(this->assignment, this->runs, threads), nullptr,
            [this](int done, double) { runs_done.store(done, std::memory_order_relaxed); },
            &cancelled);
        // A cancel seen here, even one that came after the last run, leaves judged empty rather
        // than partly filled.
        if (!cancelled) {
            judged.runs = int(runs.size());
            judged.test_time = this->assignment.test_time;
            // A run that leaves a figure undefined adds nothing to its list: with 3 such runs of
            // 200, the list holds 197 values while judged.runs stays 200.
            for (std::size_t f = 0; f < figure_table.size(); ++f)
                for (const Run_summary &run : runs)
                    if (figure_defined(figure_table[f], run.up_periods, run.down_periods))
                        judged.defined[f].append(run.figures.*figure_table[f].field);
        }
        // Pairs with the acquire in ended_already(): whoever reads true also sees judged filled.
        // Stored before ended(), so that whoever gets the news finds it set.
        finished.store(true, std::memory_order_release);
        this->ended();
    });
}

Run_ensemble::~Run_ensemble()
{
    cancel();
    if (thread.joinable())
        thread.join();
}

void Run_ensemble::cancel()
{
    cancelled.store(true, std::memory_order_relaxed);
}

bool Run_ensemble::ended_already() const
{
    return finished.load(std::memory_order_acquire);
}

int Run_ensemble::done() const
{
    return runs_done.load(std::memory_order_relaxed);
}

Judged_runs Run_ensemble::take()
{
    // The join also waits for ended() to return, so that callback must not wait for the thread
    // calling this.
    if (thread.joinable())
        thread.join();
    return std::move(judged);
}
