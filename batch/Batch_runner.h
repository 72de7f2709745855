#pragma once

#include "Batch_results.h"
#include "simulation/Batch_options.h"
#include "simulation/replications.h"

#include <QString>
#include <QStringList>

#include <functional>

// The seconds the options' runs are expected to take on the threads they
// will have, from the events a run is expected to process, at
// run_seconds_per_event each.
double expected_seconds(const Batch_options &options);

struct Batch_outcome
{
    int exit_code = 0;
    QString out;
    QString err;
};

// The whole command: parse, seed, normalise the assignment as the store
// would, run, write the report, format. Writing a report needs a
// QGuiApplication. The runs report their progress to `progress`, if one is
// given.
Batch_outcome run_batch(const QStringList &arguments, const Runs_progress &progress = {});
