/*
 * Reads one row of a table of variants into what its run and its grading need: options laid over
 * the command's defaults, the figures reported, a seed and the exact values. A row that cannot be
 * read comes back early with its error and is not runnable. Cells are matched to columns by
 * position; header_error() is where the names are checked to be known and distinct, and read_row()
 * does not repeat that.
 */
#include "Graded_row.h"

#include "model/Random_stream.h"
#include "model/inputs.h"

#include <algorithm>
#include <cmath>

namespace {

// Tells the columns where a decimal comma may be turned into a point; in other columns, such as a
// text, a comma is left as it stands.
bool number_column(const QString &name)
{
    return std::ranges::any_of(parameter_inputs,
                               [&](const Input &input) { return name == input.option; })
           || std::ranges::any_of(figure_table, [&](const Figure_facts &figure) {
                  return name == figure.reported_column;
              });
}

constexpr std::uint64_t row_seed_bound = 100'000'000'000;

// A row without a seed of its own: one of the command's seed and the row's number.
std::uint64_t row_seed(std::uint64_t seed, int number)
{
    // Below 10^11, so that a spreadsheet shows and saves it whole: it writes a
    // number of twelve digits or more in E-notation.
    return splitmix64(splitmix64(seed) + std::uint64_t(number)) % row_seed_bound;
}

// "строка 3, столбец 4 (failure-lambda): ...", without the column where the
// table has none of that name.
QString row_error(const Graded_row &row, qsizetype column, const QString &name,
                  const QString &reason)
{
    // The name and the reason are filled in by one call: one after the other, a percent sign and
    // digit inside the first text would be taken for a place to fill.
    if (column < 0)
        return QString("строка %1 (%2): %3").arg(row.line).arg(name, reason);
    return QString("строка %1, столбец %2 (%3): %4")
        .arg(row.line)
        .arg(column + 1)
        .arg(name, reason);
}

// Why the options leave a law degenerate, naming its parameter's column; empty
// where every law is sound.
QString degenerate_law_error(const Graded_row &row, const QStringList &header)
{
    const Input *input = degenerate_input(row.options.assignment);
    if (!input)
        return {};
    // The zero may come from the command's defaults rather than the table; indexOf then gives -1,
    // and the message names no column.
    return row_error(row, header.indexOf(input->option), input->option,
                     QString("закон вырожден: %1 = 0")
                         .arg(QString::fromUtf8(field_name(input->stage, input->field))));
}

} // namespace

QString header_error(const QStringList &header)
{
    if (header.isEmpty())
        return "в таблице нет строки заголовка";
    QStringList known = table_option_names();
    for (const Figure_facts &figure : figure_table)
        known.append(figure.reported_column);
    for (qsizetype c = 0; c < header.size(); ++c) {
        if (!known.contains(header[c]))
            return QString("неизвестный столбец \"%1\" (столбец %2); столбцы: %3")
                .arg(header[c])
                .arg(c + 1)
                .arg(known.join(", "));
        // indexOf finds the first column of a name, so a repeat shows at its second place: in
        // "seed, runs, seed" column 2, counted from 0, finds 0.
        if (header.indexOf(header[c]) != c)
            return QString("столбец \"%1\" дважды").arg(header[c]);
    }
    return {};
}

Graded_row read_row(const Table_record &record, int number, const Variants_reader &table,
                    const Batch_options &defaults, std::uint64_t command_seed)
{
    Graded_row row;
    row.number = number;
    row.line = record.line;
    row.cells = record.cells;
    row.options = defaults;
    // Stays false on every early return below.
    row.graded.runnable = false;
    if (!record.error.isEmpty()) {
        row.error = QString("строка %1: %2").arg(row.line).arg(record.error);
        return row;
    }
    const QStringList &header = table.header();
    // A row saved with the other separator is one cell holding them all.
    const QChar other = table.separator() == ';' ? ',' : ';';
    // A table of one column is left out, since there a lone cell holding the other separator may
    // be a proper value.
    if (row.cells.size() == 1 && header.size() > 1 && row.cells.first().contains(other)) {
        row.error = row_error(row, 0, header.first(),
                              QString("все значения в одной ячейке, через «%1» — другой "
                                      "разделитель?")
                                  .arg(other));
        return row;
    }
    if (row.cells.size() > header.size()) {
        row.error = QString("строка %1: ячеек %2, а столбцов в заголовке %3")
                        .arg(row.line)
                        .arg(row.cells.size())
                        .arg(header.size());
        return row;
    }
    // A short row is filled up with empty cells, so that every column of the header has a cell to
    // index below.
    while (row.cells.size() < header.size())
        row.cells.append(QString());

    QList<Option_value> values;
    // The column each entry of values came from. Empty cells and reported figures add no entry, so
    // the two counts drift apart: if column 0 is empty, values[0] comes from column 1 or later.
    QList<qsizetype> value_columns;
    bool own_seed = false;
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QString &name = header[c];
        // A copy, so that the comma is replaced for reading only, and messages quote the cell as
        // the table has it.
        QString cell = row.cells[c];
        if (cell.isEmpty())
            continue;
        if (table.decimal_comma() && number_column(name))
            cell.replace(',', '.');
        const auto reported = std::ranges::find_if(
            figure_table, [&](const Figure_facts &f) { return name == f.reported_column; });
        if (reported != figure_table.end()) {
            bool ok = false;
            const double value = cell.toDouble(&ok);
            if (!ok || !std::isfinite(value)) {
                row.error = row_error(
                    row, c, name, QString("ожидалось число, получено \"%1\"").arg(row.cells[c]));
                return row;
            }
            // Reported figures are kept by their position in figure_table, whatever the order of
            // the table's columns.
            row.graded.reported[std::size_t(reported - figure_table.begin())] = value;
            continue;
        }
        own_seed = own_seed || name == "seed";
        values.append({name, cell});
        value_columns.append(c);
    }
    QString expected;
    const qsizetype bad = read_option_values(values, row.options, expected);
    if (bad >= 0) {
        // The index is into values; value_columns takes it back to the table's column.
        const qsizetype c = value_columns[bad];
        row.error = row_error(row, c, header[c],
                              QString("ожидалось %1, получено \"%2\"").arg(expected, row.cells[c]));
        return row;
    }
    // Empty cells take the command line's values, which may leave a law
    // degenerate: its runs would never fail or never be repaired.
    if (const QString error = degenerate_law_error(row, header); !error.isEmpty()) {
        row.error = error;
        return row;
    }
    // Reached only once the cells are read and the laws found sound, so the exact values below are
    // not asked for a degenerate law.
    row.graded.runnable = true;
    // The seed in the options counts only if the row's own cell set it; otherwise it is the
    // command's default, and the row's number is mixed in so that rows do not all start from the
    // same seed.
    row.graded.seed = own_seed ? row.options.seed : row_seed(command_seed, number);
    row.graded.runs = row.options.runs;
    row.graded.assignment = normalised(row.options.assignment);
    row.exact = exact_values(row.options.assignment);
    row.exact_as_drawn = exact_values_as_drawn(row.options.assignment);
    return row;
}
