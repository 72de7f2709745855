#pragma once

#include "simulation/Graded_row.h"
#include "simulation/verdict.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QPalette;

// The teacher's table of a graded table of variants: its columns, and each
// row's cells in them.

// One cell: its text, what it sorts by, and for a verdict the verdict, which
// gives its ink.
struct Grading_cell
{
    QString text;
    QVariant sort_key;
    std::optional<Verdict> verdict;
};

// A column: its caption and each row's cell, from the row and the table's header.
struct Grading_column
{
    QString caption;
    std::function<Grading_cell(const Graded_row &row, const QStringList &header)> cell;
};

// In order: the row's number, the student, the variant, each figure reported
// and simulated, the status, the message (an error row's line, column and
// reason) and each figure's verdict, a mark and a word.
const std::vector<Grading_column> &grading_columns();

// A figure's value as the table shows it: 6 significant digits, a decimal comma.
QString shown_number(double value);

// The ink of a verdict's cell on the palette's base: the flagged verdicts red
// enough to stand out and light or dark enough for a contrast of 4.5:1 at
// least, the others in the palette's text.
QColor verdict_ink(Verdict verdict, const QPalette &palette);

// «осталось около 2 мин 5 с», from the time the rows done took; empty before
// the first row and after the last.
QString time_left_text(qint64 elapsed_ms, int done, int rows);
