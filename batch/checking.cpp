/*
 * Checks report folders and, with --variants, matches them to the rows of a table. The table is
 * read first, so a bad one ends the command before a folder is opened. After that, faults of
 * single reports or rows only add error lines and raise the exit code, and the formatted result
 * still goes to --out or to the outcome's text.
 */
#include "checking.h"

#include "grading.h"
#include "simulation/Batch_options.h"
#include "simulation/check_format.h"
#include "simulation/variants_table.h"
#include "whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>

Batch_outcome run_check(const QStringList &arguments, const Rows_progress &progress)
{
    const Batch_parse parsed = parse_batch_options(arguments);
    // The parser's text already starts with the 16 characters of "homework-batch: ", and failed
    // puts them there again, so they are cut off first.
    if (parsed.outcome == Batch_parse::Error)
        return failed(2, parsed.text.mid(QString("homework-batch: ").size()));
    const Batch_options &options = parsed.options;

    // Stays empty without --variants; format_check then gets a null pointer in place of a table.
    std::optional<Check_table> table;
    if (!options.variants_file.isEmpty()) {
        Batch_outcome failure;
        const std::optional<QByteArray> bytes = read_variants_file(options.variants_file, failure);
        if (!bytes)
            return failure;
        Variants_reader reader(*bytes);
        if (const QString error = match_header_error(reader.header()); !error.isEmpty())
            return failed(2, QString("--variants %1: %2").arg(options.variants_file, error));
        table.emplace();
        table->separator = reader.separator();
        table->rows = read_table_rows(reader);
    }

    Batch_outcome outcome;
    const std::vector<Checked_report> reports =
        check_reports(find_report_folders(options.check_dirs), options.threads,
                      QCoreApplication::applicationVersion(), progress);
    // An unreadable report does not end the check: it stays in the list passed on to the formatter
    // and counts in the total printed below.
    for (const Checked_report &report : reports) {
        if (!report.unreadable.isEmpty()) {
            outcome.exit_code = 2;
            outcome.err += "homework-batch: " + QDir::toNativeSeparators(report.folder) + ": "
                           + report.unreadable + "\n";
        }
    }
    if (table) {
        for (const Table_row &row : table->rows) {
            if (!row.error.isEmpty()) {
                outcome.exit_code = 2;
                outcome.err += "homework-batch: " + options.variants_file + ": " + row.error + "\n";
            }
        }
        // Has to run before format_check, which gets the matches and the rows left without a
        // report only through the table.
        table->matches = match_reports(reports, table->rows, table->rows_without_report);
    }
    outcome.err += QString("homework-batch: проверено отчётов: %1").arg(reports.size());
    if (const QString counts = verdict_counts(reports); !counts.isEmpty())
        outcome.err += " (" + counts + ")";
    outcome.err += "\n";

    const QByteArray bytes = format_check(reports, table ? &*table : nullptr, options.json);
    if (options.out_file.isEmpty()) {
        // The CSV's byte-order mark kept, as a file would keep it.
        outcome.out = QStringDecoder(QStringConverter::Utf8,
                                     QStringConverter::Flag::ConvertInitialBom)(bytes);
        return outcome;
    }
    if (const std::optional<Whole_file_failure> failure =
            write_whole_file(options.out_file, bytes)) {
        // Code 1 replaces a 2 set earlier, but the messages collected so far are kept and printed
        // ahead of this one.
        Batch_outcome unwritten =
            failed(1, "--out: cannot write " + QDir::toNativeSeparators(options.out_file) + ": "
                          + failure->reason);
        unwritten.err = outcome.err + unwritten.err;
        return unwritten;
    }
    return outcome;
}
