#pragma once

#include "Batch_results.h"
#include "model/Assignment.h"
#include "model/Interval.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The system periods of the first run, for a report's histograms.
struct Run_records
{
    QList<Interval> up;
    QList<Interval> down;
};

// Run i of the assignment draws from Random_stream::replication(seed, i), so
// the first run is the one the seed alone gives. Only the first run keeps
// records, and only when first_records is given.
QList<Run_summary> run_replications(const Assignment &assignment, std::uint64_t seed, int runs,
                                    Run_records *first_records = nullptr);

struct Batch_outcome
{
    int exit_code = 0;
    QString out;
    QString err;
};

// The whole command: parse, seed, write the assignment into the store, run,
// write the report, format. Writing a report needs a QGuiApplication.
Batch_outcome run_batch(const QStringList &arguments);
