#pragma once

#include <QByteArray>
#include <QChar>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The cells of the tables the command writes: CSV as a spreadsheet reads it,
// JSON as one array of an object per row.

// Numbers as the table's CSV writes them: with a decimal comma where it
// separates by semicolons; empty for infinity and NaN.
class Number_format
{
public:
    explicit Number_format(bool decimal_comma) : decimal_comma(decimal_comma) {}
    QString operator()(double value, int digits = 8) const;

private:
    bool decimal_comma;
};

// The cell quoted where it holds the separator, a quote or a line end.
QString csv_cell(const QString &text, QChar separator);

// The cells as a CSV line, with its CR LF.
QString csv_line(const QStringList &cells, QChar separator);

// A text others wrote, as a spreadsheet shows it but never runs it: one
// starting as a formula does (=, +, -, @, a tab or a carriage return) gets a
// leading apostrophe, and the other control characters become U+FFFD.
QString inert_text(const QString &text);

// One object of the array, as the whole array would indent it, after a comma
// unless it is the first.
QByteArray json_array_element(const QJsonObject &object, bool first);
