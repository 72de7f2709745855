#pragma once

#include "Batch_results.h"
#include "model/Interval.h"

#include <QList>
#include <QString>
#include <QStringList>

// The runs, one after another on the current random sequence. The first
// run's system periods go to first_up and first_down when they are given.
QList<Run_summary> run_replications(int runs, QList<Interval> *first_up = nullptr,
                                    QList<Interval> *first_down = nullptr);

struct Batch_outcome
{
    int exit_code = 0;
    QString out;
    QString err;
};

// The whole command: parse, seed, write the assignment into the store, run,
// write the report, format. Writing a report needs a QGuiApplication.
Batch_outcome run_batch(const QStringList &arguments);
