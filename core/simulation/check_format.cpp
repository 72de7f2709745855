/*
 * Turns checked reports, and the teacher's table if there is one, into a single CSV or JSON text.
 * format_check writes the reports in their given order and then the table's rows that no report
 * matched. Both formats take their verdicts and messages from the same small helpers, so they
 * agree in wording. The CSV rows depend on position and fill what is absent with blank cells,
 * while JSON uses null or leaves the key out.
 */
#include "check_format.h"

#include "simulation/table_cells.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// "group=ЛК7-101 failure-law=exp …": the options' order, as the command takes them.
QString assignment_text(const Run_data &data)
{
    QStringList parts;
    for (const Option_value &option : data.options)
        parts.append(option.name + u'=' + option.value);
    return parts.join(u' ');
}

// A report without a verdict gives an empty text, which the CSV shows as a blank cell; json_report
// tests for the verdict itself so as to write null.
QString verdict_of(const Checked_report &report)
{
    return report.verdict ? report_verdict_text(*report.verdict) : QString();
}

// The reason a report could not be read takes the place of its message.
QString message_of(const Checked_report &report)
{
    return report.unreadable.isEmpty() ? report.message : report.unreadable;
}

QString folder_of(const Checked_report &report)
{
    return QDir::toNativeSeparators(report.folder);
}

// Writes the header and the two kinds of row, which must agree cell for cell: a column added to
// one has to be added to all three.
class Csv
{
public:
    // The number format follows the separator, so the two cannot be chosen apart.
    Csv(QChar separator, bool with_table) :
        separator(separator), number(separator == ';'), with_table(with_table)
    {}

    QString header() const
    {
        QStringList columns{u"folder"_s, u"student"_s, u"variant"_s, u"assignment"_s, u"seed"_s};
        for (const Figure_facts &figure : figure_table)
            columns << QString::fromUtf8(figure.column);
        columns << u"verdict"_s << u"message"_s;
        for (const Figure_facts &figure : figure_table)
            columns << QString::fromUtf8(figure.column) + u"-verdict"_s;
        if (with_table)
            columns << u"table-line"_s << u"table-verdict"_s << u"table-differs"_s;
        // The byte order mark, once encoded as UTF-8, lets spreadsheet programs recognise the
        // encoding and show the Cyrillic text properly.
        return QChar(0xFEFF) + csv_line(columns, separator);
    }

    // Text taken from the report, its folder or the table comparison passes through inert_text;
    // numbers and the fixed verdict texts go in as they are.
    QString report_row(const Checked_report &report, const Table_match *match,
                       const Check_table *table) const
    {
        QStringList cells{inert_text(folder_of(report))};
        if (const std::optional<Run_data> &data = report.data) {
            cells << inert_text(data->student) << QString::number(data->variant)
                  << inert_text(assignment_text(*data)) << QString::number(data->seed);
            // A figure the report does not record still takes its cell, so the later columns keep
            // their places.
            for (const std::optional<Recorded_figure> &figure : data->figures)
                cells << (figure ? number(figure->value) : QString());
        } else {
            // Blanks for the student, variant, assignment and seed, then one for each figure.
            cells << QString() << QString() << QString() << QString();
            for (std::size_t f = 0; f < figure_table.size(); ++f)
                cells << QString();
        }
        cells << verdict_of(report) << inert_text(message_of(report));
        // Needs one plausibility entry for each figure, in figure_table's order, to stay under the
        // header's columns.
        for (const Figure_verdict &verdict : report.plausibility)
            cells << (report.data ? verdict_text(verdict.verdict) : QString());
        if (with_table) {
            // A negative row means that no table line belongs to the report. The table is read
            // only when there is a match, so a caller that passes a match must pass the table too.
            const bool matched = match && match->row >= 0;
            cells << (matched ? QString::number(table->rows[std::size_t(match->row)].line)
                              : QString())
                  << (match && match->verdict ? match_verdict_text(*match->verdict) : QString())
                  << (match ? inert_text(match->differing.join(u"; "_s)) : QString());
        }
        return csv_line(cells, separator);
    }

    QString row_without_report(const Table_row &row) const
    {
        // Fills the three table columns unconditionally, so it belongs only to a Csv made with a
        // table. With three figures, for example, the cells are 3 + 10 + 3 = 16, as many as the
        // header's 5 + 3 + 2 + 3 + 3.
        QStringList cells{QString(), inert_text(row.student),
                          row.variant ? QString::number(*row.variant) : QString()};
        // The assignment, seed, figures, verdict, message and plausibility.
        for (qsizetype c = 0; c < 2 + 2 * qsizetype(figure_table.size()) + 2; ++c)
            cells << QString();
        cells << QString::number(row.line) << no_report_text() << QString();
        return csv_line(cells, separator);
    }

private:
    QChar separator;
    Number_format number;
    bool with_table;
};

// The run's own keys, from program to figures, appear only when the report has data, and the table
// object only when there is a match.
QJsonObject json_report(const Checked_report &report, const Table_match *match,
                        const Check_table *table)
{
    QJsonObject object{{"folder", folder_of(report)},
                       {"verdict", report.verdict ? QJsonValue(verdict_of(report)) : QJsonValue()},
                       {"message", message_of(report)}};
    if (const std::optional<Run_data> &data = report.data) {
        // QJsonObject keeps its keys sorted, so the order of the options is not preserved here,
        // unlike in assignment_text.
        QJsonObject assignment;
        for (const Option_value &option : data->options)
            assignment[option.name] = option.value;
        QJsonObject figures;
        // One index runs through figure_table, plausibility and the recorded figures, so the three
        // must keep the same order and length.
        for (std::size_t f = 0; f < figure_table.size(); ++f) {
            QJsonObject figure{{"verdict", verdict_text(report.plausibility[f].verdict)}};
            if (const std::optional<Recorded_figure> &recorded = data->figures[f]) {
                figure["text"] = recorded->text;
                figure["value"] = recorded->value;
            } else {
                // Explicit nulls keep both keys present for a figure that was not recorded.
                figure["text"] = QJsonValue();
                figure["value"] = QJsonValue();
            }
            figures[QLatin1String(figure_table[f].key)] = figure;
        }
        object["program"] = data->program;
        object["version"] = data->version;
        object["student"] = data->student;
        object["teacher"] = data->teacher;
        object["variant"] = data->variant;
        object["year"] = data->year;
        // A string: a 64-bit seed does not survive a JSON reader's doubles.
        object["seed"] = QString::number(data->seed);
        object["assignment"] = assignment;
        object["figures"] = figures;
    }
    if (match) {
        object["table"] = QJsonObject{
            {"line", match->row >= 0 ? QJsonValue(table->rows[std::size_t(match->row)].line)
                                     : QJsonValue()},
            {"verdict",
             match->verdict ? QJsonValue(match_verdict_text(*match->verdict)) : QJsonValue()},
            {"differs", QJsonArray::fromStringList(match->differing)}};
    }
    return object;
}

// The null folder tells such an element from a report's; the student and variant stand inside the
// table object because they come from the table's row.
QJsonObject json_row_without_report(const Table_row &row)
{
    return QJsonObject{
        {"folder", QJsonValue()},
        {"table", QJsonObject{{"line", row.line},
                              {"verdict", no_report_text()},
                              {"student", row.student},
                              {"variant", row.variant ? QJsonValue(*row.variant) : QJsonValue()}}}};
}

} // namespace

QString verdict_counts(const std::vector<Checked_report> &reports)
{
    // The map sorts by verdict, so the counts come in the order of Report_verdict's values
    // whatever the order of the reports. Verdicts with no report are left out, and reports without
    // a verdict are not counted.
    std::map<Report_verdict, int> counts;
    for (const Checked_report &report : reports)
        if (report.verdict)
            ++counts[*report.verdict];
    QStringList parts;
    for (const auto &[verdict, count] : counts)
        parts.append(u"%1: %2"_s.arg(report_verdict_text(verdict)).arg(count));
    return parts.join(u", "_s);
}

QString no_report_text()
{
    return u"нет отчёта"_s;
}

QByteArray format_check(const std::vector<Checked_report> &reports, const Check_table *table,
                        bool json)
{
    // The matches run parallel to the reports: matches[r] belongs to reports[r], so a table needs
    // as many matches as there are reports.
    const auto match_of = [&](std::size_t r) { return table ? &table->matches[r] : nullptr; };
    if (json) {
        QByteArray out = "[\n";
        // Shared by both loops, so the first unmatched row is joined correctly whether or not
        // reports came before it.
        bool first = true;
        for (std::size_t r = 0; r < reports.size(); ++r) {
            out += json_array_element(json_report(reports[r], match_of(r), table), first);
            first = false;
        }
        if (table) {
            for (int row : table->rows_without_report) {
                out += json_array_element(json_row_without_report(table->rows[std::size_t(row)]),
                                          first);
                first = false;
            }
        }
        // If first is still set, nothing was written and the result is an empty array; otherwise
        // the closing bracket needs a line break before it.
        return out + (first ? "]\n" : "\n]\n");
    }
    // With a table the output takes over the table's separator; without one it uses a semicolon.
    const Csv csv(table ? table->separator : QChar(';'), table != nullptr);
    QString out = csv.header();
    for (std::size_t r = 0; r < reports.size(); ++r)
        out += csv.report_row(reports[r], match_of(r), table);
    if (table) {
        for (int row : table->rows_without_report)
            out += csv.row_without_report(table->rows[std::size_t(row)]);
    }
    return out.toUtf8();
}
