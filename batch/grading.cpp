/*
 * Grades a table of variants in windows, so that memory does not grow with its length. run_grading
 * parses the options, opens the output, then repeats one cycle: read a window of rows, grade them
 * together, write them in table order. Every piece of output passes through write_out, whose first
 * error is kept in write_error and ends the cycle. failed and read_variants_file also serve the
 * check command.
 */
#include "grading.h"

#include "model/random_source.h"
#include "model/regular_file.h"
#include "simulation/Batch_options.h"
#include "simulation/Graded_row.h"
#include "simulation/Grading_summary.h"
#include "simulation/grading_format.h"
#include "simulation/variants_table.h"
#include "whole_file.h"

#include <QByteArray>
#include <QStringDecoder>

#include <QDir>

#include <algorithm>
#include <vector>

namespace {

// A window of rows is read, graded and written at once: some 2.5 MB of rows,
// so that a long table takes no more memory than a short one; grade_rows
// runs them in windows of runs of its own.
constexpr int window_rows = 1024;

} // namespace

// Adds the program's name and the line end itself, so callers pass the bare message.
Batch_outcome failed(int exit_code, const QString &line)
{
    Batch_outcome outcome;
    outcome.exit_code = exit_code;
    outcome.err = "homework-batch: " + line + "\n";
    return outcome;
}

// On an empty return failure holds the finished outcome, with exit code 2, for the caller to
// return as it is; on success failure is left untouched.
std::optional<QByteArray> read_variants_file(const QString &path, Batch_outcome &failure)
{
    Read_failure read_failure;
    std::optional<QByteArray> bytes = read_regular_file(path, variants_size_limit, read_failure);
    if (!bytes)
        failure =
            failed(2, QString("--variants: cannot read %1: %2").arg(path, read_failure.reason));
    return bytes;
}

Batch_outcome run_grading(const QStringList &arguments, const Rows_progress &progress,
                          const Output_sink &sink)
{
    // A --runs of the command line comes later and wins.
    QStringList with_default_runs = arguments.mid(0, 1);
    // The default goes right after the program's name: "prog --variants t.csv --runs 50" is parsed
    // as "prog --runs N --variants t.csv --runs 50", and 50 holds.
    with_default_runs << "--runs" << QString::number(grading_default_runs) << arguments.mid(1);
    const Batch_parse parsed = parse_batch_options(with_default_runs);
    if (parsed.outcome == Batch_parse::Error)
        return failed(2, parsed.text.mid(QString("homework-batch: ").size()));
    const Batch_options &options = parsed.options;

    std::optional<Variants_reader> table;
    {
        Batch_outcome failure;
        const std::optional<QByteArray> bytes = read_variants_file(options.variants_file, failure);
        if (!bytes)
            return failure;
        table.emplace(*bytes);
    }
    if (const QString error = header_error(table->header()); !error.isEmpty())
        return failed(2, QString("--variants %1: %2").arg(options.variants_file, error));

    // The rows are counted first, for the progress, by a reader of their own.
    int row_count = 0;
    // Counting takes a full pass over the table, so it is done only when someone watches. The copy
    // moves on alone and leaves table before its first row.
    if (progress) {
        Variants_reader counting = *table;
        while (counting.next())
            ++row_count;
    }

    Batch_outcome outcome;
    const QString unwritten =
        options.out_file.isEmpty()
            ? QString("cannot write the results")
            : "--out: cannot write " + QDir::toNativeSeparators(options.out_file);
    // Opened before the first row is graded, so a path that cannot be written fails at once and
    // not after long work.
    Whole_file_writer out_file;
    if (!options.out_file.isEmpty()) {
        if (const std::optional<Whole_file_failure> failure = out_file.open(options.out_file))
            return failed(1, unwritten + ": " + failure->reason);
    }
    QString write_error;
    // After the first failure each later call returns at once, so callers need no check of their
    // own and the first reason is the one reported.
    const auto write_out = [&](const QByteArray &bytes) {
        if (!write_error.isEmpty() || bytes.isEmpty())
            return;
        if (!options.out_file.isEmpty()) {
            if (const std::optional<Whole_file_failure> failure = out_file.append(bytes))
                write_error = failure->reason;
        } else if (sink) {
            // The sink has no return value: it reports a failure by filling write_error.
            sink(bytes, write_error);
        } else {
            // The CSV's byte-order mark kept, as a file would keep it.
            outcome.out += QStringDecoder(QStringConverter::Utf8,
                                          QStringConverter::Flag::ConvertInitialBom)(bytes);
        }
    };

    Grading_output output(options.json, table->separator(), table->header());
    write_out(output.opening());
    // Drawn once for the whole table; taken from the clock inside the loop, it could differ from
    // one window to the next.
    const std::uint64_t seed = options.has_seed ? options.seed : random_source::seed_from_clock();
    std::vector<Graded_row> window;
    int rows_done = 0;
    bool any_bad = false;
    Grading_summary summary;
    // Once the output cannot be written, no row is graded for it.
    while (write_error.isEmpty()) {
        // A table of 2500 rows gives windows of 1024, 1024 and 452, then an empty one that ends
        // the loop; next() is therefore asked again after the table has run out. Row numbers run
        // on from 1 across windows: the second window starts at 1024 + 0 + 1 = 1025.
        while (int(window.size()) < window_rows) {
            std::optional<Table_record> record = table->next();
            if (!record)
                break;
            window.push_back(
                read_row(*record, rows_done + int(window.size()) + 1, *table, options, seed));
        }
        if (window.empty())
            break;
        // These pointers lead into window's own elements, so window must not grow or be cleared
        // until grade_rows has returned.
        std::vector<Graded_runs *> graded;
        for (Graded_row &row : window)
            graded.push_back(&row.graded);
        // done counts within this window only: 10 rows done in the second window are reported as
        // 1024 + 10 = 1034.
        grade_rows(graded, options.threads, [&](int done, int) {
            if (progress)
                progress(rows_done + done, row_count);
        });
        // Rows with an error are written and summed too. If a write fails midway, the rest of the
        // window still adds its messages and its part of the summary.
        for (const Graded_row &row : window) {
            write_out(output.row(row));
            summary.add(row);
            if (!row.error.isEmpty()) {
                any_bad = true;
                outcome.err += "homework-batch: " + options.variants_file + ": " + row.error + "\n";
            }
        }
        rows_done += int(window.size());
        window.clear();
    }
    write_out(output.closing());
    if (const QString text = summary.text(); !text.isEmpty())
        outcome.err += "homework-batch: " + text + "\n";
    if (table->blank_records() > 0)
        outcome.err += QString("homework-batch: %1: пропущено пустых строк: %2\n")
                           .arg(options.variants_file)
                           .arg(table->blank_records());
    // The file is committed only after every piece, the closing one included, went through.
    if (write_error.isEmpty() && !options.out_file.isEmpty()) {
        if (const std::optional<Whole_file_failure> failure = out_file.commit())
            write_error = failure->reason;
    }
    // A failed write outranks bad rows: the code is 1, not 2, with the rows' messages kept in
    // front.
    if (!write_error.isEmpty()) {
        Batch_outcome failure = failed(1, unwritten + ": " + write_error);
        failure.err = outcome.err + failure.err;
        return failure;
    }
    if (any_bad)
        outcome.exit_code = 2;
    return outcome;
}
