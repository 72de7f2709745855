#pragma once

#include "Batch_options.h"
#include "model/exact_values.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"

#include <QList>
#include <QString>

#include <cstdint>

// What one run left: its figures, period counts and how it ended.
struct Run_summary
{
    Figures figures;
    qsizetype up_periods = 0;
    qsizetype down_periods = 0;
    Run_result result;
};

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
