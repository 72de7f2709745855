#pragma once

#include <atomic>
#include <cstdint>

// How a run on a thread of its own is followed and stopped from another: at
// every check_events events the run stores the simulated time it has reached
// and reads the cancel flag, so a cancelled run stops soon.
struct Run_control
{
    static constexpr std::int64_t check_events = 65536;

    std::atomic<bool> cancel{false};
    std::atomic<double> reached{0.0};
};
