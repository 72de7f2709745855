/*
 * Turns graded rows into CSV or JSON text piece by piece, so that a caller can write each row as
 * soon as it has it. The caller takes opening() first, then row() once per input row, then
 * closing(). The count kept by row() links them in JSON: it tells the first array element from the
 * later ones, and an empty array from a filled one. In CSV the column names and a row's cells come
 * from separate loops over the same figure lists, so a column added to one must be added to the
 * other at the same place.
 */
#include "grading_format.h"

#include "table_cells.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

double exact_of(const Exact_values &values, double Exact_values::*field)
{
    // NaN marks a value that does not apply; json_number() later turns it into null.
    return values.exactness == Exactness::Not_applicable ? std::numeric_limits<double>::quiet_NaN()
                                                         : values.*field;
}

QList<std::size_t> reported_figures(const QStringList &header)
{
    // Holds indices in figure_table's order, whatever the order of the header: "reported-tv"
    // before "reported-kg" still gives 0, 2.
    QList<std::size_t> present;
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        if (header.contains(figure_table[f].reported_column))
            present.append(f);
    return present;
}

// JSON has no infinity and no NaN.
QJsonValue json_number(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString status_of(const Graded_row &row)
{
    return row.error.isEmpty() ? "готово" : "ошибка";
}

QString message_of(const Graded_row &row)
{
    // An error wins over the count of cut runs. A row with 3 of 100 runs cut short keeps the
    // status «готово» and tells of them only here.
    if (!row.error.isEmpty())
        return row.error;
    if (row.graded.cut_short > 0)
        return QString("прогонов прервано остановкой часов: %1 из %2")
            .arg(row.graded.cut_short)
            .arg(row.options.runs);
    return {};
}

// The parameter has been moved from by the time reported is set, hence this->header; it relies on
// header being declared before reported in the class.
Grading_output::Grading_output(bool json, QChar separator, QStringList header) :
    json(json), separator(separator), header(std::move(header)),
    reported(reported_figures(this->header))
{}

QByteArray Grading_output::opening() const
{
    if (json)
        return "[\n";
    QStringList columns = header;
    columns << "used-seed"
            << "used-runs"
            << "tv-runs";
    // Five columns a figure, "kg-mean" to "kg-exact-as-drawn", in the order csv_row() appends its
    // cells.
    for (const Figure_facts &figure : figure_table)
        for (const char *column : {"mean", "low", "high", "exact", "exact-as-drawn"})
            columns << QString("%1-%2").arg(figure.column, column);
    columns << "status"
            << "message";
    for (std::size_t f : reported)
        for (const char *column : {"z", "share", "verdict"})
            columns << QString("%1-%2").arg(figure_table[f].column, column);
    return (QChar(0xFEFF) + line(columns)).toUtf8();
}

QByteArray Grading_output::row(const Graded_row &row)
{
    // Taken before the count goes up, so it is true for one row only.
    const bool first = rows_written == 0;
    ++rows_written;
    if (json) {
        return json_array_element(json_row(row), first);
    }
    return csv_row(row).toUtf8();
}

QByteArray Grading_output::closing() const
{
    if (!json)
        return {};
    // After "[\n" an empty array needs just the bracket; after a row the line must be ended first.
    return rows_written > 0 ? "\n]\n" : "]\n";
}

QString Grading_output::line(const QStringList &cells) const
{
    return csv_line(cells, separator);
}

QString Grading_output::csv_row(const Graded_row &row) const
{
    const Number_format number(separator == ';');
    QStringList cells = row.cells;
    // Pads or cuts the row to the header's width, so the added cells stay under their names: with
    // 5 columns, 3 cells gain 2 empty ones and 7 lose the last 2.
    while (cells.size() < header.size())
        cells.append(QString());
    cells = cells.mid(0, header.size());
    const bool ran = row.error.isEmpty();
    cells << (ran ? QString::number(row.graded.seed) : QString())
          << (ran ? QString::number(row.options.runs) : QString())
          << (ran ? QString::number(row.graded.tv_runs) : QString());
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const Estimate &estimate = row.graded.estimates[f];
        if (ran)
            cells << number(estimate.mean) << number(estimate.low) << number(estimate.high)
                  << number(exact_of(row.exact, figure_table[f].exact))
                  << number(exact_of(row.exact_as_drawn, figure_table[f].exact));
        else
            cells << QString() << QString() << QString() << QString() << QString();
    }
    cells << status_of(row) << message_of(row);
    for (std::size_t f : reported) {
        const Figure_verdict &verdict = row.graded.verdicts[f];
        // A row that did not run still fills its three places with empty cells, which keeps every
        // line equally long.
        if (ran)
            cells << number(verdict.z, 4) << number(verdict.share, 4)
                  << verdict_text(verdict.verdict);
        else
            cells << QString() << QString() << QString();
    }
    return line(cells);
}

QJsonObject Grading_output::json_row(const Graded_row &row) const
{
    QJsonObject input;
    // Unlike the CSV, a short row is not padded: its missing columns have no key.
    for (qsizetype c = 0; c < header.size() && c < row.cells.size(); ++c)
        input[header[c]] = row.cells[c];
    QJsonObject object;
    object["row"] = row.number;
    object["line"] = row.line;
    object["input"] = input;
    object["status"] = status_of(row);
    object["message"] = message_of(row);
    if (row.error.isEmpty()) {
        // A string: a 64-bit seed does not survive a JSON reader's doubles.
        object["seed"] = QString::number(row.graded.seed);
        object["runs"] = row.options.runs;
        object["runs_cut_short"] = row.graded.cut_short;
        object["tv_runs"] = row.graded.tv_runs;
        QJsonObject figures;
        for (std::size_t f = 0; f < figure_table.size(); ++f) {
            const Figure_facts &figure = figure_table[f];
            QJsonObject values{
                {"mean", json_number(row.graded.estimates[f].mean)},
                {"ci95_low", json_number(row.graded.estimates[f].low)},
                {"ci95_high", json_number(row.graded.estimates[f].high)},
                {"exact", json_number(exact_of(row.exact, figure.exact))},
                {"exact_as_drawn", json_number(exact_of(row.exact_as_drawn, figure.exact))}};
            // Goes by this row's own value, not by the header, so a row without one lacks these
            // keys.
            if (row.graded.reported[f]) {
                values["reported"] = *row.graded.reported[f];
                values["z"] = json_number(row.graded.verdicts[f].z);
                values["share"] = json_number(row.graded.verdicts[f].share);
                values["verdict"] = verdict_text(row.graded.verdicts[f].verdict);
            }
            figures[figure.key] = values;
        }
        object["figures"] = figures;
    }
    return object;
}
