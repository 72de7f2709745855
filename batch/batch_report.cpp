#include "batch_report.h"

#include "charts/Gistogramma.h"
#include "reporting/report_assembly.h"
#include "reporting/report_pictures.h"
#include "reporting/report_place.h"

#include <QDir>
#include <QImage>

#include <cstdint>
#include <optional>

namespace {

QImage histogram(const QList<Interval> &intervals, double max_length, const QString &title)
{
    Gistogramma chart(nullptr);
    chart.set_title(title);
    chart.set_intervals(intervals);
    chart.set_scale(static_cast<int>(intervals.size()), max_length);
    return histogram_picture(chart);
}

} // namespace

QString templates_folder(const Batch_options &o)
{
    if (!o.templates_dir.isEmpty())
        return QDir(o.templates_dir).absolutePath();
    const QString here = QDir::currentPath();
    return holds_fragments(here) ? here : builtin_fragments_folder;
}

QString write_report(const Batch_options &o, const Figures &figures, const QList<Interval> &up,
                     const QList<Interval> &down, QString &error)
{
    const QDir out(QDir(o.report_dir).absolutePath());
    if (!out.mkpath(report_folder_name)) {
        error = "homework-batch: --report: cannot create the folder " + out.filePath(report_folder_name);
        return {};
    }
    Report_details details;
    details.fio = o.student;
    details.variant = static_cast<std::int16_t>(o.variant);
    details.prepod = o.teacher;
    details.year = o.year;
    const QString templates = templates_folder(o);
    const std::int32_t gruppa = o.assignment.gruppa;
    QList<Report_picture> pictures = {
        {up_histogram_name, histogram(up, figures.max_up, up_histogram_title)},
        {down_histogram_name, histogram(down, figures.max_down, down_histogram_title)},
    };
    if (std::optional<Report_picture> scheme = structure_picture(out.filePath(report_folder_name), gruppa))
        pictures.append(*scheme);
    const Report_outcome outcome =
        assemble_report(details, o.assignment, {figures.t0, figures.tv, figures.kg},
                        templates, out.path(), pictures);
    switch (outcome.kind) {
    case Report_outcome::Kind::Open_error:
        error = "homework-batch: report not written: Ошибка при открытии файла "
            + out.filePath(outcome.file);
        return {};
    case Report_outcome::Kind::Read_error:
        error = "homework-batch: report not written: Ошибка чтения файла " + outcome.file
            + " (fragments from " + templates + ")";
        return {};
    case Report_outcome::Kind::Write_error:
        error = "homework-batch: report not written: Ошибка при записи файла " + out.filePath(outcome.file)
            + ": " + outcome.reason;
        return {};
    case Report_outcome::Kind::Written:
        break;
    }
    return out.filePath(report_document_name);
}
