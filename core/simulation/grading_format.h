#pragma once

#include "simulation/Graded_row.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A row's status, «готово» or «ошибка».
QString status_of(const Graded_row &row);
// Where and why a row could not be run, or how many of its runs the clock
// cut short; empty for neither.
QString message_of(const Graded_row &row);

// The rows as the grading writes them, one output row per input row in input
// order, each as soon as it is graded: the input's columns, then each
// figure's mean and 95 % interval, the exact values, the status and, for each
// reported figure, its z, share and verdict. The CSV keeps the table's
// separator and decimal mark; the JSON is one array of an object per row.
class Grading_output
{
public:
    Grading_output(bool json, QChar separator, QStringList header);

    QByteArray opening() const;
    QByteArray row(const Graded_row &row);
    QByteArray closing() const;

private:
    QString line(const QStringList &cells) const;
    QString csv_row(const Graded_row &row) const;
    QJsonObject json_row(const Graded_row &row) const;

    bool json;
    QChar separator;
    QStringList header;
    QList<std::size_t> reported; // the figures the table reports, in figure_table's order
    int rows_written = 0;
};
