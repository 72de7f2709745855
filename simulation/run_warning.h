#pragma once

#include "System_model.h"

#include <QString>

// What the results window tells the student about a run that was cut short;
// empty for a run that reached the test time.
QString run_warning(const Run_result &result);
