#include "grading.h"

#include "Batch_options.h"
#include "Graded_row.h"
#include "grading_format.h"
#include "model/random_source.h"
#include "model/regular_file.h"
#include "simulation/variants_table.h"
#include "whole_file.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace {

// Runs per row where neither the row nor the command line says.
constexpr int grading_default_runs = 200;

// Far above a group's table: a spreadsheet of 100,000 rows is some 20 MB.
constexpr qint64 variants_size_limit = qint64(64) << 20;

Batch_outcome failed(int exit_code, const QString &line)
{
    Batch_outcome outcome;
    outcome.exit_code = exit_code;
    outcome.err = "homework-batch: " + line + "\n";
    return outcome;
}

} // namespace

Batch_outcome run_grading(const QStringList &arguments, const Rows_progress &progress)
{
    // A --runs of the command line comes later and wins.
    QStringList with_default_runs = arguments.mid(0, 1);
    with_default_runs << "--runs" << QString::number(grading_default_runs) << arguments.mid(1);
    const Batch_parse parsed = parse_batch_options(with_default_runs);
    if (parsed.outcome == Batch_parse::Error)
        return failed(2, parsed.text.mid(QString("homework-batch: ").size()));
    const Batch_options &options = parsed.options;

    Read_failure read_failure;
    const std::optional<QByteArray> bytes =
        read_regular_file(options.variants_file, variants_size_limit, read_failure);
    if (!bytes)
        return failed(2, QString("--variants: cannot read %1: %2")
                             .arg(options.variants_file, read_failure.reason));
    const Variants_table table = read_variants_table(*bytes);
    if (const QString error = header_error(table.header); !error.isEmpty())
        return failed(2, QString("--variants %1: %2").arg(options.variants_file, error));

    const std::uint64_t seed = options.has_seed ? options.seed : random_source::seed_from_clock();
    std::vector<Graded_row> rows;
    rows.reserve(std::size_t(table.records.size()));
    for (const Table_record &record : table.records)
        rows.push_back(read_row(record, int(rows.size()) + 1, table, options, seed));
    std::vector<Graded_runs *> graded;
    for (Graded_row &row : rows)
        graded.push_back(&row.graded);
    grade_rows(graded, options.threads, progress);

    Batch_outcome outcome;
    const QString text = options.json ? grading_json(table, rows) : grading_csv(table, rows);
    const bool any_bad =
        std::ranges::any_of(rows, [](const Graded_row &row) { return !row.error.isEmpty(); });
    if (any_bad) {
        outcome.exit_code = 2;
        for (const Graded_row &row : rows)
            if (!row.error.isEmpty())
                outcome.err += "homework-batch: " + options.variants_file + ": " + row.error + "\n";
    }
    if (options.out_file.isEmpty()) {
        outcome.out = text;
        return outcome;
    }
    if (const std::optional<Whole_file_failure> failure =
            write_whole_file(options.out_file, text.toUtf8()))
        return failed(1, QString("--out: cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(options.out_file), failure->reason));
    return outcome;
}
