/*
 * Runs one simulation on a thread of its own and hands the outcome over once that thread has
 * ended. The thread fills the outcome without a lock, since take() joins before it moves the
 * outcome out; while the run goes, cancel() and reached() touch nothing but the control's atomics.
 */
#include "Background_run.h"

#include "model/random_source.h"

#include <atomic>
#include <utility>

std::uint64_t draw_run_seed()
{
    // 5 * 15 bits: the first integer's top bits are shifted out.
    std::uint64_t seed = 0;
    for (int i = 0; i < 5; ++i)
        seed = seed << 15 | std::uint64_t(random_source::next());
    return seed;
}

Background_run::Background_run(const Assignment &assignment, std::uint64_t seed,
                               std::function<void()> ended) :
    assignment(assignment),
    stream(seed), ended(std::move(ended))
{
    thread = std::thread([this] {
        System_model model;
        // The member, not the constructor's parameter, whose object may be gone while the thread
        // still runs.
        outcome.result = model.run(this->assignment, outcome.elem, outcome.up, outcome.down,
                                   System_model::max_events, &stream, &control);
        this->ended();
    });
}

Background_run::~Background_run()
{
    cancel();
    if (thread.joinable())
        thread.join();
}

void Background_run::cancel()
{
    control.cancel.store(true, std::memory_order_relaxed);
}

double Background_run::reached() const
{
    return control.reached.load(std::memory_order_relaxed);
}

Background_run::Outcome Background_run::take()
{
    // After this join the thread is no longer joinable, so the destructor does not join again.
    if (thread.joinable())
        thread.join();
    return std::move(outcome);
}
