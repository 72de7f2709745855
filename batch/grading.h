#pragma once

#include "Batch_runner.h"
#include "simulation/grading_runs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Takes the output's bytes as they are made; sets `reason` when it could not
// write them, and is then called no more.
using Output_sink = std::function<void(const QByteArray &bytes, QString &reason)>;

// The outcome of a command that failed: the exit code and the error line,
// after the program's name.
Batch_outcome failed(int exit_code, const QString &line);

// The table of --variants, a regular file within the bound of a group's
// table; none, with the failed outcome, where it cannot be read.
std::optional<QByteArray> read_variants_file(const QString &path, Batch_outcome &failure);

// The command with --variants: every row of the table run as --runs would run
// it, each reported figure judged against the row's single runs, one output
// row per input row in input order, a window of rows at a time, each row's
// output given as soon as its window is graded: to --out, whole or not at
// all; else to the sink, or kept in the outcome's out without one. A bad row
// is marked and the others go on (exit code 2); an unreadable table or an
// unknown column gives no output.
Batch_outcome run_grading(const QStringList &arguments, const Rows_progress &progress = {},
                          const Output_sink &sink = {});
