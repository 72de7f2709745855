/*
 * Builds the columns of the grading table and the texts and ink that go with it. Each column pairs
 * a title with a function that turns a Shown_row and the table's header into a Grading_cell: the
 * text to show, a key to sort by, and whether the cell is flagged. One row type serves graded
 * rows, checked reports and table rows without a report, so each function tests which parts the
 * row has before reading them. The column list is made once and shared by later callers.
 */
#include "grading_table.h"

#include "simulation/check_format.h"
#include "simulation/grading_format.h"

#include <QDir>
#include <QLocale>
#include <QPalette>

#include <cmath>
#include <limits>

namespace {

// A missing number sorts before every other.
constexpr double missing = -std::numeric_limits<double>::infinity();

Grading_cell number_cell(std::optional<double> value)
{
    // An absent value, NaN and either infinity all give an empty cell with the lowest key, so NaN,
    // which has no order, never becomes a sort key.
    if (!value || !std::isfinite(*value))
        return {QString(), missing, {}};
    // The text is rounded but the key is the full value, so two cells that read alike can still
    // sort apart.
    return {shown_number(*value), *value, {}};
}

Grading_cell text_cell(const QString &text)
{
    return {text, text, {}};
}

// The cell of the table's own column, else the value the row was read with.
QString input_cell(const Graded_row &row, const QStringList &header, const QString &column,
                   const QString &otherwise)
{
    // indexOf gives -1 when the column is absent. A row with fewer cells than the header has names
    // also falls back, instead of being read past its end.
    const qsizetype at = header.indexOf(column);
    return at >= 0 && at < row.cells.size() ? row.cells[at] : otherwise;
}

// A variant that reads as an int sorts as a number, 9 before 10, where text would put 10 first.
// Anything else keeps its text as both content and key.
Grading_cell variant_cell(const QString &text)
{
    bool number = false;
    const int variant = text.toInt(&number);
    return number ? Grading_cell{text, variant, {}} : text_cell(text);
}

bool flagged(Verdict verdict)
{
    return verdict == Verdict::Implausible || verdict == Verdict::Impossible;
}

// The key is the verdict's enum value, so sorting follows the order of the enum and not the
// alphabet; reordering the enum reorders the table.
Grading_cell verdict_cell(Verdict verdict)
{
    return {verdict_mark(verdict) + ' ' + verdict_text(verdict), int(verdict), flagged(verdict)};
}

// Everything but Repeated is flagged, including a report without run data, though that one is
// marked with a question mark and not a cross.
Grading_cell report_verdict_cell(Report_verdict verdict)
{
    const bool repeated = verdict == Report_verdict::Repeated;
    const QString mark = repeated ? "✓" : verdict == Report_verdict::No_run_data ? "?" : "✗";
    return {mark + ' ' + report_verdict_text(verdict), int(verdict), !repeated};
}

// A report's match, or a row of the table without a report.
Grading_cell match_cell(const Shown_row &row)
{
    if (!row.report)
        return {"⚠ " + no_report_text(), -1, true};
    // With no match verdict the cell is blank and its key of -2 puts it before the rows without a
    // report, at -1.
    if (!row.match || !row.match->verdict)
        return {QString(), -2, {}};
    switch (*row.match->verdict) {
    case Match_verdict::Matched:
        return {"✓ совпадает", int(Match_verdict::Matched), false};
    case Match_verdict::Wrong_variant:
        return {"✗ " + match_verdict_text(Match_verdict::Wrong_variant),
                int(Match_verdict::Wrong_variant), true};
    // No_row leaves the switch for the return below it, which gives the function a result on every
    // path.
    case Match_verdict::No_row:
        break;
    }
    return {"⚠ " + match_verdict_text(Match_verdict::No_row), int(Match_verdict::No_row), true};
}

// Null when the row has no report or its report holds no run data. Otherwise the pointer leads
// into the report itself, so it must not be kept longer than that report.
const Run_data *data_of(const Shown_row &row)
{
    return row.report && row.report->data ? &*row.report->data : nullptr;
}

std::vector<Grading_column> made_columns()
{
    std::vector<Grading_column> columns;
    columns.push_back(
        {"Строка", [](const Shown_row &row, const QStringList &) {
             // A graded row shows its own number, an ungraded one the line of its table row. A
             // report tied to no table row stays blank, with key -1.
             if (row.graded)
                 return Grading_cell{QString::number(row.graded->number), row.graded->number, {}};
             if (row.table_row)
                 return Grading_cell{QString::number(row.table_row->line), row.table_row->line, {}};
             return Grading_cell{QString(), -1, {}};
         }});
    columns.push_back({"Папка", [](const Shown_row &row, const QStringList &) {
                           return text_cell(row.report
                                                ? QDir::toNativeSeparators(row.report->folder)
                                                : QString());
                       }});
    columns.push_back({"Студент", [](const Shown_row &row, const QStringList &header) {
                           if (row.graded)
                               return text_cell(input_cell(*row.graded, header, "student",
                                                           row.graded->options.student));
                           if (const Run_data *data = data_of(row))
                               return text_cell(data->student);
                           // The table's name is used only for a row without a report. A report
                           // whose data is absent stays blank even if it has a table row, so the
                           // table's value is not taken for the report's.
                           return text_cell(row.table_row && !row.report ? row.table_row->student
                                                                         : QString());
                       }});
    columns.push_back({"Вариант", [](const Shown_row &row, const QStringList &header) {
                           if (row.graded)
                               return variant_cell(
                                   input_cell(*row.graded, header, "variant",
                                              QString::number(row.graded->options.variant)));
                           if (const Run_data *data = data_of(row))
                               return variant_cell(QString::number(data->variant));
                           // As with the student, the table's variant stands in only where there
                           // is no report.
                           if (row.table_row && !row.report && row.table_row->variant)
                               return variant_cell(QString::number(*row.table_row->variant));
                           return text_cell(QString());
                       }});
    // The same index f picks a figure's symbol, reported value, estimate and verdict, so those
    // arrays must keep the order of figure_table. The functions capture f by value because they
    // outlive the loop.
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const QString symbol = figure_table[f].symbol;
        columns.push_back({symbol + ", сдано", [f](const Shown_row &row, const QStringList &) {
                               if (row.graded)
                                   return number_cell(row.graded->graded.reported[f]);
                               const Run_data *data = data_of(row);
                               return number_cell(data && data->figures[f]
                                                      ? std::optional(data->figures[f]->value)
                                                      : std::nullopt);
                           }});
        columns.push_back({symbol + ", модель", [f](const Shown_row &row, const QStringList &) {
                               // Estimates are read only from a row graded without an error; a
                               // report or a failed row gives a blank cell.
                               if (!row.graded || !row.graded->error.isEmpty())
                                   return number_cell({});
                               return number_cell(row.graded->graded.estimates[f].mean);
                           }});
    }
    columns.push_back({"Состояние", [](const Shown_row &row, const QStringList &) {
                           if (row.graded)
                               return text_cell(status_of(*row.graded));
                           if (!row.report)
                               return text_cell(QString());
                           return text_cell(row.report->unreadable.isEmpty() ? "проверено"
                                                                             : "ошибка");
                       }});
    columns.push_back({"Сообщение", [](const Shown_row &row, const QStringList &) {
                           if (row.graded)
                               return text_cell(message_of(*row.graded));
                           if (!row.report)
                               return text_cell(QString());
                           // The reason a report is unreadable takes the place of its message. Any
                           // differences found by the match follow.
                           QStringList parts{row.report->unreadable.isEmpty()
                                                 ? row.report->message
                                                 : row.report->unreadable};
                           if (row.match)
                               parts += row.match->differing;
                           // Empty parts go before joining: an empty message with differences a
                           // and b reads "a; b", with no leading separator.
                           parts.removeAll(QString());
                           return text_cell(parts.join("; "));
                       }});
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        columns.push_back({QString(figure_table[f].symbol) + ": вердикт",
                           [f](const Shown_row &row, const QStringList &) {
                               if (row.graded && row.graded->error.isEmpty())
                                   return verdict_cell(row.graded->graded.verdicts[f].verdict);
                               // The report's plausibility is read only once it has both run data
                               // and a verdict. A graded row that failed and has no report falls
                               // through to the blank cell.
                               if (data_of(row) && row.report->verdict)
                                   return verdict_cell(row.report->plausibility[f].verdict);
                               return Grading_cell{QString(), -1, {}};
                           }});
    columns.push_back({"Отчёт: вердикт", [](const Shown_row &row, const QStringList &) {
                           if (row.report && row.report->verdict)
                               return report_verdict_cell(*row.report->verdict);
                           return Grading_cell{QString(), -1, {}};
                       }});
    columns.push_back({"Таблица: вердикт", [](const Shown_row &row, const QStringList &) {
                           // Graded rows and reports checked without a match are blank here. What
                           // is left for match_cell is a report with a match, or a row without a
                           // report.
                           if (row.graded || (row.report && !row.match))
                               return Grading_cell{QString(), -2, {}};
                           return match_cell(row);
                       }});
    return columns;
}

} // namespace

const std::vector<Grading_column> &grading_columns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and column positions do not change.
    static const std::vector<Grading_column> columns = made_columns();
    return columns;
}

QString shown_number(double value)
{
    // Six significant digits with the Russian decimal comma, whatever the system's locale:
    // 0.123456789 becomes "0,123457".
    return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'g', 6);
}

QColor verdict_ink(bool flagged, const QPalette &palette)
{
    // Unflagged text takes the palette's own colour; for the rest, the base's lightness, from 0 to
    // 255, picks dark red or light red.
    if (!flagged)
        return palette.color(QPalette::Text);
    // 7.4:1 on white, 6:1 on a base as dark as #2d2d2d.
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(176, 0, 0)
                                                            : QColor(255, 138, 128);
}

QString time_left_text(qint64 elapsed_ms, int done, int rows)
{
    // No estimate before the first row is done, which also keeps the division below from dividing
    // by zero, nor once all are done.
    if (done <= 0 || done >= rows || elapsed_ms < 0)
        return {};
    // Assumes the remaining rows take the average time so far: 10 of 40 rows in 30000 ms leave 30
    // rows at 3000 ms, 90 s, shown as 1 min 30 s.
    const double left_ms = double(elapsed_ms) / done * (rows - done);
    // The cap keeps the value within what llround can return. Rounding comes before the test for a
    // minute, so 59.6 s reads as 1 min 0 s and never as 60 s.
    const long long seconds = std::llround(std::min(left_ms / 1000, 1e9));
    if (seconds < 60)
        return QString("осталось около %1 с").arg(seconds);
    return QString("осталось около %1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
}
