#pragma once

#include "File_set_writer.h"
#include "model/Assignment.h"
#include "report_pictures.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>

// The homework report: the template fragments copied whole, in a fixed order,
// with the student's details, the assignment and the figures between them.

struct Report_details
{
    QString fio;              // student's name, free text
    std::int16_t variant = 1; // 1 to 42
    QString prepod;           // teacher's name, free text
    int year = 2012;          // 2012 to 2042
};

// NaN where the run leaves a figure undefined: the cell then says so.
struct Report_figures
{
    double t0 = 0.0;
    double tv = 0.0;
    double kg = 0.0;
};

// What run.json, beside the report, says of the run: enough for the batch
// command to repeat it, `homework-batch <assignment> --seed S`.
struct Report_run
{
    QString program; // the program that made the run, and its version
    QString version;
    std::uint64_t seed = 0; // of the stream the run drew from
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    bool cut_short = false; // stopped before the test time: the clock stalled
};

// The file beside the report.
inline const QString run_data_name = QStringLiteral("run.json");

struct Report_outcome
{
    // Busy: another program held the report folder for all of the wait.
    enum class Kind { Written, Open_error, Read_error, Write_error, Busy };
    Kind kind = Kind::Written;
    // Open_error and Write_error: the file's name relative to the output
    // folder; Read_error: the fragment's bare name.
    QString file;
    // Read_error and Write_error: why the file was not read or written, in
    // the system's words where it gave them, and the system's error number,
    // 0 where none is known.
    QString reason;
    int error = 0;
};

// What the user is told of a report not written, before the file's name:
// "Ошибка чтения файла"; for Busy the whole message; empty for a written one.
QString failure_text(Report_outcome::Kind kind);

// Why a report was not written, for the user: the common causes in Russian
// («на диске нет места»), any other in the system's own words.
QString failure_reason_text(const Report_outcome &outcome);

// The folder of the report and of its pictures, and the document's name,
// relative to the output folder.
inline const QString report_folder_name = QStringLiteral("report");
inline const QString report_document_name = QStringLiteral("report/report.htm");

// Writes output_dir/report/report.htm from the fragments in fragment_dir,
// with the pictures and run.json beside it, all or nothing: on any failure
// the earlier report, pictures and run data stay as they were. The report
// folder must exist; it is not created. fault and lock_wait: see
// File_set_writer.
//
// run.json holds the program and its version, the assignment by the batch
// command's option names, the seed, each figure as the report prints it
// with the 32 bytes of report.htm before it (base64), the period counts,
// whether the run was cut short, and the report's fields; nothing that
// changes between two reports of one run.
Report_outcome assemble_report(
    const Report_details &details, const Assignment &assignment, const Report_figures &figures,
    const Report_run &run, const QString &fragment_dir, const QString &output_dir,
    const QList<Report_picture> &pictures = {}, const File_set_writer::Fault &fault = {},
    std::chrono::milliseconds lock_wait = File_set_writer::default_lock_wait);
