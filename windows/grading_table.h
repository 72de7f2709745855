#pragma once

#include "simulation/Graded_row.h"
#include "simulation/report_check.h"
#include "simulation/verdict.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QPalette;

// The teacher's table of a graded table of variants or of checked report
// folders: its columns, and each row's cells in them.

// One row: a graded row of a table of variants; or a checked report, with
// its match and its row where it was matched to a table; or a row of the
// table no report matched.
struct Shown_row
{
    const Graded_row *graded = nullptr;
    const Checked_report *report = nullptr;
    const Table_match *match = nullptr;
    const Table_row *table_row = nullptr;
};

// One cell: its text, what it sorts by, and for a verdict whether it is one
// flagged, which gives its ink.
struct Grading_cell
{
    QString text;
    QVariant sort_key;
    std::optional<bool> flagged;
};

// A column: its caption and each row's cell, from the row and the table's header.
struct Grading_column
{
    QString caption;
    std::function<Grading_cell(const Shown_row &row, const QStringList &header)> cell;
};

// In order: the row's number (of a report, its table's line), the report's
// folder, the student, the variant, each figure reported and simulated, the
// status, the message (an error row's line, column and reason, what a
// report's verdict rests on), each figure's verdict, a mark and a word, then
// a report's verdict and its match's, a mark and a word.
const std::vector<Grading_column> &grading_columns();

// A figure's value as the table shows it: 6 significant digits, a decimal comma.
QString shown_number(double value);

// The ink of a verdict's cell on the palette's base: a flagged verdict red
// enough to stand out and light or dark enough for a contrast of 4.5:1 at
// least, the others in the palette's text.
QColor verdict_ink(bool flagged, const QPalette &palette);

// «осталось около 2 мин 5 с», from the time the rows done took; empty before
// the first row and after the last.
QString time_left_text(qint64 elapsed_ms, int done, int rows);
