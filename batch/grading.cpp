#include "grading.h"

#include "Batch_options.h"
#include "model/Random_stream.h"
#include "model/exact_values.h"
#include "model/random_source.h"
#include "simulation/System_model.h"
#include "simulation/run_statistics.h"
#include "simulation/variants_table.h"
#include "simulation/verdict.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Runs per row where neither the row nor the command line says.
constexpr int grading_default_runs = 200;

// A window of rows holds the figures of at least this many runs, some 1.5 MB
// whatever the rows: large enough that the threads rarely wait at its end
// (grading_30_rows runs its rows in one window).
constexpr int window_runs = 1 << 15;

constexpr std::chrono::milliseconds progress_interval(100);

struct Graded_figure
{
    const char *name; // of the output's columns
    const char *key;  // of the JSON output
    const char *reported_column;
    double Figures::*field;
    double Exact_values::*exact;
};

const std::array<Graded_figure, 3> graded_figures = {{
    {"kg", "availability", "reported-kg", &Figures::kg, &Exact_values::availability},
    {"t0", "mean_time_to_failure", "reported-t0", &Figures::t0, &Exact_values::mean_up},
    {"tv", "mean_time_to_repair", "reported-tv", &Figures::tv, &Exact_values::mean_down},
}};

// Whether a run's figure is defined: a mean over periods that ended.
bool defined(const Graded_figure &figure, std::int64_t up_periods, std::int64_t down_periods)
{
    if (figure.field == &Figures::t0)
        return up_periods > 0;
    if (figure.field == &Figures::tv)
        return down_periods > 0;
    return up_periods + down_periods > 0;
}

struct Graded_row
{
    int number = 0; // of the rows, from 1
    int line = 0;
    QStringList cells;
    QString error; // where and why the row cannot be run; empty when it can
    Batch_options options;
    Assignment assignment; // normalised, as the store gives it back
    std::uint64_t seed = 0;
    std::array<std::optional<double>, 3> reported;
    // After its runs:
    std::array<Estimate, 3> estimates;
    std::array<Figure_verdict, 3> verdicts;
    int cut_short = 0;
    Exact_values exact;
    Exact_values exact_as_drawn;
};

// What the row's runs keep: no records.
struct Run_figures
{
    Figures figures;
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    bool stalled = false;
};

bool number_column(const QString &name)
{
    return std::ranges::any_of(parameter_inputs,
                               [&](const Input &input) { return name == input.option; })
           || std::ranges::any_of(graded_figures, [&](const Graded_figure &figure) {
                  return name == figure.reported_column;
              });
}

// A row without a seed of its own: one of the command's seed and the row's number.
std::uint64_t row_seed(std::uint64_t seed, int number)
{
    return splitmix64(splitmix64(seed) + std::uint64_t(number));
}

QString row_error(const Graded_row &row, qsizetype column, const QString &name,
                  const QString &reason)
{
    return QString("строка %1, столбец %2 (%3): %4")
        .arg(row.line)
        .arg(column + 1)
        .arg(name, reason);
}

Graded_row read_row(const Table_record &record, int number, const Variants_table &table,
                    const Batch_options &defaults, std::uint64_t command_seed)
{
    Graded_row row;
    row.number = number;
    row.line = record.line;
    row.cells = record.cells;
    row.options = defaults;
    if (!record.error.isEmpty()) {
        row.error = QString("строка %1: %2").arg(row.line).arg(record.error);
        return row;
    }
    if (row.cells.size() > table.header.size()) {
        row.error = QString("строка %1: %2 cells, the header has %3 columns")
                        .arg(row.line)
                        .arg(row.cells.size())
                        .arg(table.header.size());
        return row;
    }
    while (row.cells.size() < table.header.size())
        row.cells.append(QString());

    QList<Option_value> values;
    QList<qsizetype> value_columns;
    bool own_seed = false;
    for (qsizetype c = 0; c < table.header.size(); ++c) {
        const QString &name = table.header[c];
        QString cell = row.cells[c];
        if (cell.isEmpty())
            continue;
        if (table.decimal_comma() && number_column(name))
            cell.replace(',', '.');
        const auto reported = std::ranges::find_if(
            graded_figures, [&](const Graded_figure &f) { return name == f.reported_column; });
        if (reported != graded_figures.end()) {
            bool ok = false;
            const double value = cell.toDouble(&ok);
            if (!ok || !std::isfinite(value)) {
                row.error = row_error(row, c, name,
                                      QString("expected a number, got \"%1\"").arg(row.cells[c]));
                return row;
            }
            row.reported[std::size_t(reported - graded_figures.begin())] = value;
            continue;
        }
        own_seed = own_seed || name == "seed";
        values.append({name, cell});
        value_columns.append(c);
    }
    QString expected;
    const qsizetype bad = read_option_values(values, row.options, expected);
    if (bad >= 0) {
        const qsizetype c = value_columns[bad];
        row.error = row_error(row, c, table.header[c],
                              QString("expected %1, got \"%2\"").arg(expected, row.cells[c]));
        return row;
    }
    row.seed = own_seed ? row.options.seed : row_seed(command_seed, number);
    row.assignment = normalised(row.options.assignment);
    row.exact = exact_values(row.options.assignment);
    row.exact_as_drawn = exact_values_as_drawn(row.options.assignment);
    return row;
}

// The statistics and verdicts of a row from its runs' figures.
void sum_up(Graded_row &row, const Run_figures *runs, int count)
{
    for (std::size_t f = 0; f < graded_figures.size(); ++f) {
        const Graded_figure &figure = graded_figures[f];
        QList<double> all, defined_values;
        all.reserve(count);
        defined_values.reserve(count);
        for (int i = 0; i < count; ++i) {
            const double value = runs[i].figures.*figure.field;
            all.append(value);
            if (defined(figure, runs[i].up_periods, runs[i].down_periods))
                defined_values.append(value);
        }
        row.estimates[f] = estimate_mean(all);
        row.verdicts[f] = judge_reported(defined_values, count, row.reported[f]);
    }
    row.cut_short =
        int(std::count_if(runs, runs + count, [](const Run_figures &run) { return run.stalled; }));
}

// Runs the rows' runs together, run i of a row from Random_stream::replication
// of the row's seed, as --runs runs them; rows done are reported as they end.
void run_window(std::vector<Graded_row *> &rows, int threads, int rows_before, int row_count,
                const Rows_progress &progress)
{
    std::vector<int> first{0};
    for (const Graded_row *row : rows)
        first.push_back(first.back() + row->options.runs);
    const int total = first.back();
    std::vector<Run_figures> figures(static_cast<std::size_t>(total));
    std::vector<std::atomic<int>> left(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        left[r] = rows[r]->options.runs;
    std::atomic<int> next{0};
    std::atomic<int> rows_done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto work = [&] {
        System_model model;
        for (int t = next++; t < total; t = next++) {
            const std::size_t r =
                std::size_t(std::upper_bound(first.begin(), first.end(), t) - first.begin() - 1);
            Random_stream stream =
                Random_stream::replication(rows[r]->seed, std::uint64_t(t - first[r]));
            const Run_result result = model.run(rows[r]->assignment, &stream);
            figures[std::size_t(t)] = {result.figures(), result.periods.up_periods,
                                       result.periods.down_periods,
                                       result.stop == Run_result::Clock_stalled};
            if (--left[r] == 0 && ++rows_done == int(rows.size())) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };

    std::vector<std::thread> workers;
    const int count = std::clamp(threads, 1, std::max(total, 1));
    try {
        while (int(workers.size()) < count)
            workers.emplace_back(work);
    } catch (const std::system_error &) {
        // The system gives no more threads: those started do the runs.
    }
    if (workers.empty()) {
        work();
    } else {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, progress_interval,
                                  [&] { return rows_done == int(rows.size()); })) {
            if (progress) {
                lock.unlock();
                progress(rows_before + rows_done, row_count);
                lock.lock();
            }
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    for (std::size_t r = 0; r < rows.size(); ++r)
        sum_up(*rows[r], figures.data() + first[r], rows[r]->options.runs);
}

void run_rows(std::vector<Graded_row> &rows, int threads, const Rows_progress &progress)
{
    const int row_count = int(rows.size());
    std::size_t at = 0;
    while (at < rows.size()) {
        const int rows_before = int(at);
        std::vector<Graded_row *> window;
        int runs = 0;
        int wanted = 0;
        for (; at < rows.size() && runs < window_runs; ++at) {
            Graded_row &row = rows[at];
            if (!row.error.isEmpty())
                continue;
            window.push_back(&row);
            runs += row.options.runs;
            wanted = std::min(threads,
                              wanted + useful_threads(row.assignment, row.options.runs, threads));
        }
        if (!window.empty())
            run_window(window, wanted, rows_before, row_count, progress);
    }
    if (progress)
        progress(row_count, row_count);
}

// Numbers as the input writes them.
class Number_format
{
public:
    explicit Number_format(bool decimal_comma) : decimal_comma(decimal_comma) {}

    QString operator()(double value, int digits = 8) const
    {
        if (!std::isfinite(value))
            return {};
        QString text = QString::number(value, 'g', digits);
        if (decimal_comma)
            text.replace('.', ',');
        return text;
    }

private:
    bool decimal_comma;
};

double exact_of(const Exact_values &values, double Exact_values::*field)
{
    return values.exactness == Exactness::Not_applicable ? std::numeric_limits<double>::quiet_NaN()
                                                         : values.*field;
}

QString status_of(const Graded_row &row)
{
    return row.error.isEmpty() ? "готово" : "ошибка";
}

QString message_of(const Graded_row &row)
{
    if (!row.error.isEmpty())
        return row.error;
    if (row.cut_short > 0)
        return QString("прогонов прервано остановкой часов: %1 из %2")
            .arg(row.cut_short)
            .arg(row.options.runs);
    return {};
}

QList<std::size_t> reported_figures(const QStringList &header)
{
    QList<std::size_t> present;
    for (std::size_t f = 0; f < graded_figures.size(); ++f)
        if (header.contains(graded_figures[f].reported_column))
            present.append(f);
    return present;
}

QString csv_cell(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains('"') && !text.contains('\n')
        && !text.contains('\r'))
        return text;
    return '"' + QString(text).replace("\"", "\"\"") + '"';
}

QString format_csv(const Variants_table &table, const std::vector<Graded_row> &rows)
{
    const Number_format number(table.decimal_comma());
    const QList<std::size_t> reported = reported_figures(table.header);
    QStringList header = table.header;
    header << "used-seed"
           << "used-runs";
    for (const Graded_figure &figure : graded_figures)
        for (const char *column : {"mean", "low", "high", "exact", "exact-as-drawn"})
            header << QString("%1-%2").arg(figure.name, column);
    header << "status"
           << "message";
    for (std::size_t f : reported)
        for (const char *column : {"z", "share", "verdict"})
            header << QString("%1-%2").arg(graded_figures[f].name, column);

    const auto line = [&](const QStringList &cells) {
        QStringList quoted;
        for (const QString &cell : cells)
            quoted.append(csv_cell(cell, table.separator));
        return quoted.join(table.separator) + "\r\n";
    };
    QString text = QChar(0xFEFF) + line(header);
    for (const Graded_row &row : rows) {
        QStringList cells = row.cells;
        while (cells.size() < table.header.size())
            cells.append(QString());
        cells = cells.mid(0, table.header.size());
        const bool ran = row.error.isEmpty();
        cells << (ran ? QString::number(row.seed) : QString())
              << (ran ? QString::number(row.options.runs) : QString());
        for (std::size_t f = 0; f < graded_figures.size(); ++f) {
            const Estimate &estimate = row.estimates[f];
            if (ran)
                cells << number(estimate.mean) << number(estimate.low) << number(estimate.high)
                      << number(exact_of(row.exact, graded_figures[f].exact))
                      << number(exact_of(row.exact_as_drawn, graded_figures[f].exact));
            else
                cells << QString() << QString() << QString() << QString() << QString();
        }
        cells << status_of(row) << message_of(row);
        for (std::size_t f : reported) {
            const Figure_verdict &verdict = row.verdicts[f];
            if (ran)
                cells << number(verdict.z, 4) << number(verdict.share, 4)
                      << verdict_text(verdict.verdict);
            else
                cells << QString() << QString() << QString();
        }
        text += line(cells);
    }
    return text;
}

// JSON has no infinity and no NaN.
QJsonValue json_number(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QString format_json(const Variants_table &table, const std::vector<Graded_row> &rows)
{
    QJsonArray array;
    for (const Graded_row &row : rows) {
        QJsonObject input;
        for (qsizetype c = 0; c < table.header.size() && c < row.cells.size(); ++c)
            input[table.header[c]] = row.cells[c];
        QJsonObject object;
        object["row"] = row.number;
        object["line"] = row.line;
        object["input"] = input;
        object["status"] = status_of(row);
        object["message"] = message_of(row);
        if (row.error.isEmpty()) {
            // A string: a 64-bit seed does not survive a JSON reader's doubles.
            object["seed"] = QString::number(row.seed);
            object["runs"] = row.options.runs;
            object["runs_cut_short"] = row.cut_short;
            QJsonObject figures;
            for (std::size_t f = 0; f < graded_figures.size(); ++f) {
                const Graded_figure &figure = graded_figures[f];
                QJsonObject values{
                    {"mean", json_number(row.estimates[f].mean)},
                    {"ci95_low", json_number(row.estimates[f].low)},
                    {"ci95_high", json_number(row.estimates[f].high)},
                    {"exact", json_number(exact_of(row.exact, figure.exact))},
                    {"exact_as_drawn", json_number(exact_of(row.exact_as_drawn, figure.exact))}};
                if (row.reported[f]) {
                    values["reported"] = *row.reported[f];
                    values["z"] = json_number(row.verdicts[f].z);
                    values["share"] = json_number(row.verdicts[f].share);
                    values["verdict"] = verdict_text(row.verdicts[f].verdict);
                }
                figures[figure.key] = values;
            }
            object["figures"] = figures;
        }
        array.append(object);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// Why the header cannot be read; empty when it can.
QString header_error(const QStringList &header)
{
    if (header.isEmpty())
        return "the table has no header row";
    QStringList known = table_option_names();
    for (const Graded_figure &figure : graded_figures)
        known.append(figure.reported_column);
    for (qsizetype c = 0; c < header.size(); ++c) {
        if (!known.contains(header[c]))
            return QString("unknown column \"%1\" (column %2); the columns are %3")
                .arg(header[c])
                .arg(c + 1)
                .arg(known.join(", "));
        if (header.indexOf(header[c]) != c)
            return QString("column \"%1\" twice").arg(header[c]);
    }
    return {};
}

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

    QFile file(options.variants_file);
    if (!file.open(QIODevice::ReadOnly))
        return failed(2, QString("--variants: cannot read %1: %2")
                             .arg(options.variants_file, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(2, QString("--variants: cannot read %1: %2")
                             .arg(options.variants_file, file.errorString()));
    const Variants_table table = read_variants_table(bytes);
    if (const QString error = header_error(table.header); !error.isEmpty())
        return failed(2, QString("--variants %1: %2").arg(options.variants_file, error));

    const std::uint64_t seed = options.has_seed ? options.seed : random_source::seed_from_clock();
    std::vector<Graded_row> rows;
    rows.reserve(std::size_t(table.records.size()));
    for (const Table_record &record : table.records)
        rows.push_back(read_row(record, int(rows.size()) + 1, table, options, seed));
    run_rows(rows, options.threads, progress);

    Batch_outcome outcome;
    const QString text = options.json ? format_json(table, rows) : format_csv(table, rows);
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
    QSaveFile out(options.out_file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        return failed(
            1, QString("--out: cannot write %1: %2").arg(options.out_file, out.errorString()));
    return outcome;
}
