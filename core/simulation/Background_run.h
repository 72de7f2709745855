#pragma once

#include "Run_control.h"
#include "System_model.h"
#include "model/Assignment.h"
#include "model/Interval.h"
#include "model/Random_stream.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <thread>

// A 64-bit seed for a run's own stream, from five integers of the program's
// sequence: the only draws a run on a thread of its own takes from it.
std::uint64_t draw_run_seed();

// A run of a copy of an assignment on a thread of its own, drawing from a
// stream of its own: nothing it touches is shared but its control. It keeps
// every record up to System_model::max_events events, as the results window
// does.
class Background_run
{
public:
    struct Outcome
    {
        Run_result result;
        QList<Interval> elem;
        QList<Interval> up;
        QList<Interval> down;
    };

    // Starts the run at once; `ended` is called on the run's thread as its
    // last act, and must only hand the news to another thread.
    Background_run(const Assignment &assignment, std::uint64_t seed, std::function<void()> ended);
    // Cancels the run and waits for its thread.
    ~Background_run();

    Background_run(const Background_run &) = delete;
    Background_run &operator=(const Background_run &) = delete;

    // The run stops at its next check.
    void cancel();
    // The simulated time the run has reached, as of its last check.
    double reached() const;
    // Waits for the run to end and gives its outcome; once only.
    Outcome take();

private:
    const Assignment assignment;
    Random_stream stream;
    Run_control control;
    Outcome outcome;
    const std::function<void()> ended;
    // Last: the thread starts once everything it reads is in place.
    std::thread thread;
};
