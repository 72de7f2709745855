#pragma once

#include "Batch_results.h"

#include <QString>

// The command's output: the assignment as entered, the seed, the figures of
// one run or the means and intervals of several, beside the exact values.

// A figure as the text prints it: six significant digits.
QString format_figure(double value);
QString format_text(const Batch_results &results);
// One indented JSON object; infinities and NaN become null.
QString format_json(const Batch_results &results);
