/*
 * Shares numbered runs among threads that draw indexes from one atomic counter, while the calling
 * thread waits in slices of 100 ms. Between slices it passes a cancel to the workers' controls and
 * reports progress. The wait ends once `working` is zero, and the joins follow. If no thread
 * starts, the calling thread runs the same loop itself, without progress reports.
 */
#include "run_pool.h"

#include "System_model.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// How often the waiting thread reports progress and passes on a cancel.
constexpr std::chrono::milliseconds waiting_interval(100);

} // namespace

int run_pool(int runs, int threads, bool followed, const Pool_run &run, const Pool_waiting &waiting,
             const std::atomic<bool> *cancel)
{
    const int count = std::clamp(threads, 1, std::max(runs, 1));
    // Sized once and never resized, since the threads keep pointers into it.
    std::vector<Pool_worker> workers(std::size_t(followed ? count : 0));
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> working{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };
    const auto work = [&](std::size_t worker) {
        System_model model;
        Pool_worker *own = worker < workers.size() ? &workers[worker] : nullptr;
        for (int i = next++; i < runs && !cancelled(); i = next++) {
            if (own) {
                // Cleared before `under_way` is raised, so that the flag does not announce the
                // last run's progress.
                own->control.reached = 0.0;
                own->under_way = true;
            }
            run(model, i, own ? &own->control : nullptr);
            if (own)
                own->under_way = false;
            ++done;
        }
        if (--working == 0) {
            // The lock keeps the notice from falling between the waiter's test and its sleep.
            const std::lock_guard lock(mutex);
            finished.notify_all();
        }
    };

    std::vector<std::thread> threads_started;
    working = count;
    try {
        while (int(threads_started.size()) < count)
            threads_started.emplace_back(work, threads_started.size());
    } catch (const std::system_error &) {
        // The system gives no more threads: those started do the runs.
    }
    // The threads never started count as gone; with none at all, the calling
    // thread does the runs.
    const int missing = count - int(threads_started.size());
    if (threads_started.empty()) {
        working = 1;
        work(0);
    } else {
        // Threads may all have ended by now; the wait tests `working` before sleeping, so no
        // notice is missed.
        working -= missing;
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, waiting_interval, [&] { return working == 0; })) {
            lock.unlock();
            if (cancelled())
                for (Pool_worker &worker : workers)
                    worker.control.cancel = true;
            if (waiting)
                waiting(done, workers);
            lock.lock();
        }
    }
    for (std::thread &thread : threads_started)
        thread.join();
    return done;
}
