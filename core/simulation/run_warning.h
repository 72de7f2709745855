#pragma once

#include "System_model.h"

#include <QString>

// What the results window tells the student about a run whose charts or
// figures do not cover the whole test: a run cut short by a stalled clock, or
// one whose records stopped at their budget; empty for any other run.
QString run_warning(const Run_result &result);
