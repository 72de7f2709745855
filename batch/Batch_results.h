#pragma once

#include "model/exact_values.h"
#include "simulation/Batch_options.h"
#include "simulation/replications.h"

#include <QList>
#include <QString>

#include <cstdint>

// Everything the command prints.
struct Batch_results
{
    Batch_options options;
    std::uint64_t seed = 0;
    QList<Run_summary> runs;
    Exact_values exact;          // of the textbook's laws
    Exact_values exact_as_drawn; // of the laws as the simulation draws them
    QString report_file;         // the report written, or empty
};
