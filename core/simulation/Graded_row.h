#pragma once

#include "model/exact_values.h"
#include "simulation/Batch_options.h"
#include "simulation/grading_runs.h"
#include "simulation/variants_table.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Runs per row where neither the row nor the one grading the table says.
inline constexpr int grading_default_runs = 200;

// One row of a table of variants: its cells, read as the command line's
// options, then run and judged.
struct Graded_row
{
    int number = 0; // of the rows, from 1
    int line = 0;
    QStringList cells;
    QString error; // where and why the row cannot be run; empty when it can
    Batch_options options;
    Graded_runs graded; // not runnable when there is an error
    Exact_values exact;
    Exact_values exact_as_drawn;
};

// Why the header cannot be read, in Russian; empty when it can.
QString header_error(const QStringList &header);

// The record's cells read onto the defaults as their options would be; a row
// without a seed of its own gets one of the command's seed and its number,
// below 10^11. A row in one cell holding the other separator, and one whose
// laws are degenerate once its empty cells are filled, are bad; the reasons
// are in Russian, for a teacher's table.
Graded_row read_row(const Table_record &record, int number, const Variants_reader &table,
                    const Batch_options &defaults, std::uint64_t command_seed);
