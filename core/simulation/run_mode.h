#pragma once

#include "model/Assignment.h"

// How the results window runs an assignment, by the time it is expected to
// take: at once; at once under a wait cursor; or on a thread of its own
// behind a progress dialog that can cancel it.
enum class Run_mode { Immediate, Wait_cursor, Background };

// Below these many seconds a run is Immediate, then Wait_cursor; from the
// second on, and when its length is unknown, Background.
inline constexpr double immediate_run_seconds = 0.2;
inline constexpr double wait_cursor_run_seconds = 2.0;

// The cost of one event of a run that keeps its records, as
// simulation_with_records measures it for the slowest laws of each kind of
// run on the slowest system the program runs on, so that no long run is
// taken for a short one: the Windows build, whose heap gives each run's
// record lists fresh pages, a page fault every 4 KB (glibc's reuses those
// the last run freed), at some 27 to 32 ns an event where every element
// enters a state under one law, 42 ns under group 2's fixed laws, which
// differ by element; Linux's are 15 to 20 and 21 ns.
inline constexpr double shared_laws_seconds_per_event = 35e-9;
inline constexpr double mixed_laws_seconds_per_event = 45e-9;

double run_seconds_per_event(const Assignment &assignment);

Run_mode run_mode(double expected_events, double seconds_per_event);
