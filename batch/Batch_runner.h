#pragma once

#include "Batch_options.h"
#include "model/exact_values.h"
#include "simulation/Figures.h"
#include "model/Interval.h"
#include "simulation/System_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// What one run left: its figures, period counts and how it ended.
struct Run_summary
{
    Figures figures;
    qsizetype up_periods = 0;
    qsizetype down_periods = 0;
    Run_result result;
};

// The runs, one after another on the current random sequence. The first
// run's system periods go to first_up and first_down when they are given.
QList<Run_summary> run_replications(int runs, QList<Interval> *first_up = nullptr,
                                    QList<Interval> *first_down = nullptr);

struct Batch_results
{
    Batch_options options;
    std::uint64_t seed = 0;
    QList<Run_summary> runs;
    Exact_values exact;
    QString report_file; // the report written, or empty
};

QString format_figure(double value);
QString format_text(const Batch_results &results);
QString format_json(const Batch_results &results);

struct Batch_outcome
{
    int exit_code = 0;
    QString out;
    QString err;
};

// The whole command: parse, seed, apply, run, write the report, format.
// Writing a report needs a QGuiApplication.
Batch_outcome run_batch(const QStringList &arguments);
