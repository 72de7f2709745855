#pragma once

#include "model/Assignment.h"

// The events a run of the assignment is expected to process: each element
// makes two per cycle of its mean working and repair lengths over the test
// time. An element whose periods never end makes next to none; one whose
// periods have length 0 stalls the clock at 0 after
// System_model::max_stalled_passes events. What the results window, the
// record lists and the batch command's threads are sized by.
double expected_events(const Assignment &assignment);
// Those of element i alone, half of them entering each state; an element of
// periods of length 0 counts as the whole stalled run.
double expected_element_events(const Assignment &assignment, int i);
