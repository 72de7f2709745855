#include "grading_table.h"

#include "simulation/grading_format.h"

#include <QLocale>
#include <QPalette>

#include <cmath>
#include <limits>

namespace {

// A missing number sorts before every other.
constexpr double missing = -std::numeric_limits<double>::infinity();

Grading_cell number_cell(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {QString(), missing, {}};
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
    const qsizetype at = header.indexOf(column);
    return at >= 0 && at < row.cells.size() ? row.cells[at] : otherwise;
}

std::vector<Grading_column> made_columns()
{
    std::vector<Grading_column> columns;
    columns.push_back({"Строка", [](const Graded_row &row, const QStringList &) {
                           return Grading_cell{QString::number(row.number), row.number, {}};
                       }});
    columns.push_back({"Студент", [](const Graded_row &row, const QStringList &header) {
                           return text_cell(
                               input_cell(row, header, "student", row.options.student));
                       }});
    columns.push_back({"Вариант", [](const Graded_row &row, const QStringList &header) {
                           const QString text = input_cell(row, header, "variant",
                                                           QString::number(row.options.variant));
                           bool number = false;
                           const int variant = text.toInt(&number);
                           return number ? Grading_cell{text, variant, {}} : text_cell(text);
                       }});
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const QString symbol = figure_table[f].symbol;
        columns.push_back({symbol + ", сдано", [f](const Graded_row &row, const QStringList &) {
                               return number_cell(row.graded.reported[f]);
                           }});
        columns.push_back({symbol + ", модель", [f](const Graded_row &row, const QStringList &) {
                               if (!row.error.isEmpty())
                                   return number_cell({});
                               return number_cell(row.graded.estimates[f].mean);
                           }});
    }
    columns.push_back({"Состояние", [](const Graded_row &row, const QStringList &) {
                           return text_cell(status_of(row));
                       }});
    columns.push_back({"Сообщение", [](const Graded_row &row, const QStringList &) {
                           return text_cell(message_of(row));
                       }});
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        columns.push_back({QString(figure_table[f].symbol) + ": вердикт",
                           [f](const Graded_row &row, const QStringList &) {
                               if (!row.error.isEmpty())
                                   return Grading_cell{QString(), -1, {}};
                               const Verdict verdict = row.graded.verdicts[f].verdict;
                               return Grading_cell{verdict_mark(verdict) + ' '
                                                       + verdict_text(verdict),
                                                   int(verdict), verdict};
                           }});
    return columns;
}

} // namespace

const std::vector<Grading_column> &grading_columns()
{
    static const std::vector<Grading_column> columns = made_columns();
    return columns;
}

QString shown_number(double value)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'g', 6);
}

QColor verdict_ink(Verdict verdict, const QPalette &palette)
{
    if (verdict != Verdict::Implausible && verdict != Verdict::Impossible)
        return palette.color(QPalette::Text);
    // 7.4:1 on white, 6:1 on a base as dark as #2d2d2d.
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(176, 0, 0)
                                                            : QColor(255, 138, 128);
}

QString time_left_text(qint64 elapsed_ms, int done, int rows)
{
    if (done <= 0 || done >= rows || elapsed_ms < 0)
        return {};
    const double left_ms = double(elapsed_ms) / done * (rows - done);
    const long long seconds = std::llround(std::min(left_ms / 1000, 1e9));
    if (seconds < 60)
        return QString("осталось около %1 с").arg(seconds);
    return QString("осталось около %1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
}
