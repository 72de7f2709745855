#pragma once

#include "simulation/report_check.h"

#include <QByteArray>
#include <QChar>

#include <vector>

// The table of variants the reports were matched to.
struct Check_table
{
    QChar separator = ';';
    std::vector<Table_row> rows;
    std::vector<Table_match> matches; // one a report, in their order
    std::vector<int> rows_without_report;
};

// The checked reports, one row each in their order, then the table's rows no
// report matched: the folder, the student and variant, the assignment, the
// seed, the figures of run.json, the verdict and what it rests on, each
// figure's plausibility and, with a table, the row's line, the match's
// verdict and what differs. CSV with a byte-order mark, the table's separator
// (else ';') and a decimal comma with ';', the texts students wrote never
// taken for formulas; or one JSON array of an object per row.
QByteArray format_check(const std::vector<Checked_report> &reports, const Check_table *table,
                        bool json);

// "воспроизведено: 3, нет данных прогона: 1": the verdicts in their order,
// with how many had each.
QString verdict_counts(const std::vector<Checked_report> &reports);

// What a table row no report matched is marked with.
QString no_report_text();
