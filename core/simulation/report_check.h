#pragma once

#include "model/Assignment.h"
#include "model/assignment_options.h"
#include "simulation/grading_runs.h"
#include "simulation/verdict.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

class Variants_reader;

// A handed-in report folder checked against the run it claims: run.json
// beside report.htm read field by field, the run repeated from its seed and
// compared with run.json, each figure looked for in report.htm after the
// bytes run.json gives before it, and the figures judged for plausibility as
// a table of variants' reported figures are. Students write these files: every
// field is checked and nothing is trusted to be of its size or kind.

// A report folder holds this file.
inline const QString report_document_file = QStringLiteral("report.htm");

// Far above the program's own files: run.json is some 1 KiB, report.htm some 10 KiB.
inline constexpr qint64 run_data_size_limit = qint64(64) << 10;
inline constexpr qint64 report_size_limit = qint64(16) << 20;

// A figure of run.json: as the report prints it, and the bytes of report.htm
// before it.
struct Recorded_figure
{
    QString text;
    double value = 0.0;
    QByteArray before;
};

// run.json as read.
struct Run_data
{
    QString program;
    QString version;
    QList<Option_value> options; // the assignment, in assignment_options' order
    Assignment assignment;       // normalised, as the run ran it
    std::uint64_t seed = 0;
    // In figure_table's order; none where the run left the figure undefined.
    std::array<std::optional<Recorded_figure>, 3> figures;
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    bool cut_short = false;
    QString student;
    QString teacher;
    int variant = 0;
    int year = 0;
};

// run.json's bytes, every field checked; none with why not, in Russian.
std::optional<Run_data> read_run_data(QByteArrayView bytes, QString &reason);

enum class Report_verdict { No_run_data, Not_repeated, Numbers_changed, Repeated };

// «нет данных прогона», «не воспроизводится», «числа в отчёте изменены», «воспроизведено».
QString report_verdict_text(Report_verdict verdict);

struct Checked_report
{
    QString folder;
    // Why the folder, report.htm or run.json could not be read, in Russian;
    // such a report has no verdict.
    QString unreadable;
    std::optional<Run_data> data;
    std::optional<Report_verdict> verdict;
    QString message; // what the verdict rests on: what differs, or why there is no data
    // Against the runs of the assignment, where there is data.
    std::array<Figure_verdict, 3> plausibility;
    // Figures of run.json not in report.htm after their bytes, in figure_table's order.
    QList<std::size_t> figures_not_shown;
};

// A folder given to look in, or one below it, that holds report.htm, or
// one that could not be listed, with why.
struct Found_folder
{
    QString path;
    QString unreadable;
};

// The report folders at and under each root, symbolic links not followed,
// in the roots' order, each root's in path order; a root or folder that
// cannot be listed, or is no folder, is one with why.
std::vector<Found_folder> find_report_folders(const QStringList &roots);

// The folder's files read and checked, without its runs: the verdict is
// left for repeat_reports, but where there is no data.
Checked_report read_report(const QString &folder);

// A found folder's report read as read_report reads it, or one with why it
// could not be listed.
Checked_report read_found(const Found_folder &folder);

// Runs of each report's assignment for its plausibility verdicts.
inline constexpr int check_runs = verdict_min_runs;

// Repeats each report's run from its seed, as the batch command's run 0 is
// made, and compares it with run.json (`version`: of this program, named
// where run.json's differs and the run does not repeat); then judges the
// figures against check_runs runs from a stream of the report's seed. All on
// up to `threads` threads, the same for any number. Once `cancel` is set the
// runs stop soon and the reports are left unfinished.
void repeat_reports(const std::vector<Checked_report *> &reports, int threads,
                    const QString &version, const Rows_progress &progress = {},
                    const std::atomic<bool> *cancel = nullptr);

// Reads, repeats and judges each found folder, in their order.
std::vector<Checked_report> check_reports(const std::vector<Found_folder> &folders, int threads,
                                          const QString &version,
                                          const Rows_progress &progress = {});

// A row of a table of variants as a report is matched to it.
struct Table_row
{
    int line = 0;
    QString student;
    std::optional<int> variant;
    QList<Option_value> options; // the assignment's cells given
    QString error;               // why the row cannot be matched, in Russian
};

// The table's rows: the student, variant and assignment columns, the others
// left alone; a cell with a decimal comma read as the table writes it.
std::vector<Table_row> read_table_rows(Variants_reader &table);

// Why a table cannot be matched to, in Russian; empty where it can.
QString match_header_error(const QStringList &header);

// A name as it is compared: trimmed, blanks collapsed, case-folded, ё as е.
QString compared_name(const QString &name);

enum class Match_verdict { Matched, Wrong_variant, No_row };

// «не тот вариант», «нет строки»; empty for a matched report.
QString match_verdict_text(Match_verdict verdict);

struct Table_match
{
    int row = -1; // index in the rows, -1 where none
    // None for a report without data, which names no student or variant.
    std::optional<Match_verdict> verdict;
    // Of a wrong variant: "failure-lambda: 5 (в таблице 7)", by the options' names.
    QStringList differing;
};

// The report's row: its student's, else its variant's, else none. Rows with
// an error are passed over. A report without data is matched to none.
Table_match match_report(const Checked_report &report, const std::vector<Table_row> &rows);

// The matches of the reports, and the rows (by index) no report matched.
std::vector<Table_match> match_reports(const std::vector<Checked_report> &reports,
                                       const std::vector<Table_row> &rows,
                                       std::vector<int> &rows_without_report);
