/*
 * Turns one finished run into a report under the folder of --report. write_report makes the
 * folder, asks templates_folder where the fragments come from, fills two charts through
 * show_periods and hands everything to assemble_report. It then turns the outcome into a path or
 * into one error line, so an empty return value is the sign of failure.
 */
#include "batch_report.h"

#include "Gistogramma.h"
#include "report_assembly.h"
#include "report_pictures.h"
#include "report_place.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>

namespace {

void show_periods(Gistogramma &chart, const QList<Interval> &intervals, double max_length,
                  const QString &title)
{
    // The scale comes from the run itself: 12 intervals give a first argument of 12, and the
    // second is the run's own maximum for that kind of period.
    chart.set_title(title);
    chart.set_intervals(intervals);
    chart.set_scale(static_cast<int>(intervals.size()), max_length);
}

} // namespace

QString templates_folder(const Batch_options &options)
{
    // A folder given by --templates is taken without looking inside, unlike the current folder
    // below; a fragment it lacks shows up later, as a Read_error in write_report.
    if (!options.templates_dir.isEmpty())
        return QDir(options.templates_dir).absolutePath();
    const QString here = QDir::currentPath();
    return holds_fragments(here) ? here : builtin_fragments_folder;
}

QString write_report(const Batch_options &options, std::uint64_t seed, const Run_summary &run,
                     const QList<Interval> &up, const QList<Interval> &down, QString &error)
{
    // mkpath also makes missing parents and succeeds where the folder already exists, so a
    // repeated report into the same place passes this step.
    const QDir out(QDir(options.report_dir).absolutePath());
    if (!out.mkpath(report_folder_name)) {
        error = "homework-batch: --report: cannot create the folder "
                + QDir::toNativeSeparators(out.filePath(report_folder_name));
        return {};
    }
    Report_details details;
    details.fio = options.student;
    details.variant = static_cast<std::int16_t>(options.variant);
    details.prepod = options.teacher;
    details.year = options.year;
    const QString templates = templates_folder(options);
    const Figures &figures = run.figures;
    Gistogramma up_chart(nullptr);
    Gistogramma down_chart(nullptr);
    show_periods(up_chart, up, figures.max_up, up_histogram_title);
    show_periods(down_chart, down, figures.max_down, down_histogram_title);
    const QList<Report_picture> pictures =
        report_pictures(histogram_pictures(up_chart, down_chart), out.filePath(report_folder_name),
                        options.assignment.gruppa);
    const Report_run run_data{QCoreApplication::applicationName(),
                              QCoreApplication::applicationVersion(),
                              seed,
                              run.up_periods,
                              run.down_periods,
                              run.result.stop == Run_result::Clock_stalled};
    // The assembler gets the outer folder, not the report folder inside it, and the file it names
    // on failure is resolved against that same outer folder below.
    const Report_outcome outcome =
        assemble_report(details, options.assignment, {figures.t0, figures.tv, figures.kg}, run_data,
                        templates, out.path(), pictures);
    if (outcome.kind == Report_outcome::Kind::Written)
        return out.filePath(report_document_name);
    if (outcome.kind == Report_outcome::Kind::Busy) {
        error = "homework-batch: report not written: another program is writing a report in "
                + out.filePath(report_folder_name);
        return {};
    }
    // The fragment's bare name, and the folder it was looked for in.
    const bool fragment = outcome.kind == Report_outcome::Kind::Read_error;
    // A fragment is named with its templates folder, since it does not lie under the report's
    // folder; for the other failures the full path of the file is printed.
    error =
        "homework-batch: report not written: " + failure_text(outcome.kind) + " "
        + (fragment ? outcome.file + " (fragments from " + QDir::toNativeSeparators(templates) + ")"
                    : QDir::toNativeSeparators(out.filePath(outcome.file)));
    if (!outcome.reason.isEmpty())
        error += ": " + outcome.reason;
    return {};
}
