/*
 * Sorts a run into a Run_mode by its expected seconds, its event count times a cost per event
 * chosen by group.
 */
#include "run_mode.h"

Run_mode run_mode(double expected_events, double seconds_per_event)
{
    const double seconds = expected_events * seconds_per_event;
    // NaN fails both comparisons and so ends as Background.
    if (seconds < immediate_run_seconds)
        return Run_mode::Immediate;
    if (seconds < wait_cursor_run_seconds)
        return Run_mode::Wait_cursor;
    return Run_mode::Background;
}

double run_seconds_per_event(const Assignment &assignment)
{
    return laws_differ_by_element(assignment.gruppa) ? mixed_laws_seconds_per_event
                                                     : shared_laws_seconds_per_event;
}
