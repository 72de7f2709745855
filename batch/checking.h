#pragma once

#include "Batch_runner.h"
#include "simulation/grading_runs.h"

#include <QStringList>

// The command with --check: every report folder under the folders given
// checked (report_check.h), one row each, with --variants matched to the
// table's rows; to --out, whole or not at all, else to the outcome's out.
// Exit code 0 when every folder was checked, whatever the verdicts; 2 when a
// folder, a file of one or the table could not be read (an unreadable table
// or header gives no output); 1 when --out could not be written.
Batch_outcome run_check(const QStringList &arguments, const Rows_progress &progress = {});
