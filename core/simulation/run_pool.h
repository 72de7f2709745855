#pragma once

#include "Run_control.h"

#include <atomic>
#include <functional>
#include <vector>

class System_model;

// A pool thread's run under way, followed from the waiting thread.
struct Pool_worker
{
    Run_control control;
    std::atomic<bool> under_way{false};
};

// Makes run `index` with the thread's own model; `control` is the thread's
// worker's where the runs are followed, else null.
using Pool_run = std::function<void(System_model &model, int index, Run_control *control)>;
// Called now and then on the waiting thread with the runs done so far and
// the workers, which are empty where the runs are not followed.
using Pool_waiting = std::function<void(int done, const std::vector<Pool_worker> &workers)>;

// Makes runs 0 .. runs - 1 on up to `threads` threads, each thread taking the
// next run not yet taken, while the calling thread waits; on the calling
// thread alone where the system gives no thread. Followed runs tell their
// thread's worker how far they are. Once `cancel` is set no run is taken and
// the followed runs under way are cancelled. Gives the runs ended, cancelled
// ones among them.
int run_pool(int runs, int threads, bool followed, const Pool_run &run,
             const Pool_waiting &waiting = {}, const std::atomic<bool> *cancel = nullptr);
