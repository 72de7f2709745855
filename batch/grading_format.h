#pragma once

#include "Graded_row.h"
#include "simulation/variants_table.h"

#include <QString>

#include <vector>

// The rows as the grading writes them, one output row per input row in input
// order: the input's columns, then each figure's mean and 95 % interval, the
// exact values, the status and, for each reported figure, its z, share and
// verdict. The CSV keeps the table's separator and decimal mark.
QString grading_csv(const Variants_table &table, const std::vector<Graded_row> &rows);
// An array of one object per row.
QString grading_json(const Variants_table &table, const std::vector<Graded_row> &rows);
