/*
 * Turns single values into table text: numbers and strings into CSV cells, cells into lines, and
 * objects into pieces of one JSON array. Neither `csv_cell` nor `csv_line` calls `inert_text`, so
 * a caller that needs it applies it first.
 */
#include "table_cells.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

QString Number_format::operator()(double value, int digits) const
{
    if (!std::isfinite(value))
        return {};
    QString text = QString::number(value, 'g', digits);
    if (decimal_comma)
        text.replace('.', ',');
    return text;
}

QString csv_cell(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains('"') && !text.contains('\n')
        && !text.contains('\r'))
        return text;
    return '"' + QString(text).replace("\"", "\"\"") + '"';
}

QString csv_line(const QStringList &cells, QChar separator)
{
    QStringList quoted;
    for (const QString &cell : cells)
        quoted.append(csv_cell(cell, separator));
    return quoted.join(separator) + "\r\n";
}

QString inert_text(const QString &text)
{
    QString inert = text;
    // Decided before the loop, which would replace a leading tab or carriage return and hide it
    // from this test.
    const bool formula = !inert.isEmpty() && QStringView(u"=+-@\t\r").contains(inert.front());
    for (QChar &c : inert) {
        if (c.category() == QChar::Other_Control && c != '\n')
            c = QChar::ReplacementCharacter;
    }
    return formula ? '\'' + inert : inert;
}

QByteArray json_array_element(const QJsonObject &object, bool first)
{
    // As the array of all rows indents it: the array's brackets cut off.
    const QByteArray alone = QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Indented);
    // Cuts "[" and its line feed in front, and a line feed, "]" and a line feed behind: 2 + 3 = 5
    // bytes.
    return (first ? QByteArray() : QByteArray(",\n")) + alone.sliced(2, alone.size() - 5);
}
