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
// with the pictures beside it, all or nothing: on any failure the earlier
// report and pictures stay as they were. The report folder must exist; it is
// not created. fault and lock_wait: see File_set_writer.
Report_outcome assemble_report(
    const Report_details &details, const Assignment &assignment, const Report_figures &figures,
    const QString &fragment_dir, const QString &output_dir,
    const QList<Report_picture> &pictures = {}, const File_set_writer::Fault &fault = {},
    std::chrono::milliseconds lock_wait = File_set_writer::default_lock_wait);
