#pragma once

#include "Batch_runner.h"
#include "simulation/grading_runs.h"

#include <QStringList>

// The command with --variants: every row of the table run as --runs would run
// it, each reported figure judged against the row's single runs, one output
// row per input row in input order, written to --out whole or not at all. A
// bad row is marked and the others go on (exit code 2); an unreadable table
// or an unknown column gives no output.
Batch_outcome run_grading(const QStringList &arguments, const Rows_progress &progress = {});
