#include "report_assembly.h"

#include "logic_scheme.h"
#include "model/assignment_options.h"
#include "model/regular_file.h"
#include "model/text_decoding.h"
#include "simulation/figure_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// "t1=1000<br>σ=100": the law's parameters as the fragments' tables list them.
QString law_params(const Law &law)
{
    QString text;
    QTextStream out(&text);
    const char *separator = "";
    for (const Named_value &parameter : named_parameters(law)) {
        out << separator << QString::fromUtf8(parameter.name) << '=' << parameter.value;
        separator = "<br>";
    }
    out.flush();
    return text;
}

// Far above any real fragment.
constexpr qint64 fragment_size_limit = qint64(16) * 1024 * 1024;

// Fragments are decoded as their editors wrote them (decoded_text), line ends
// made '\n' in the text rather than in the bytes, which would break UTF-16.
// Only a regular file is read, a link to one too (read_regular_file).
std::optional<QString> read_fragment(const QDir &folder, const QString &name, Read_failure &failure)
{
    const std::optional<QByteArray> bytes =
        read_regular_file(folder.filePath(name), fragment_size_limit, failure);
    if (!bytes)
        return std::nullopt;
    return decoded_text(*bytes, Text_fallback::local_8bit).remove(u'\r');
}

// The fragment without the unit that opens it, " ч" after a number of hours;
// as it is where it opens otherwise.
QString without_unit(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    if (at == 0 || !QStringView(text).sliced(at).startsWith(u"ч"))
        return text;
    ++at;
    if (at < text.size() && text[at] == u'.')
        ++at;
    if (at < text.size() && text[at].isLetter())
        return text;
    return text.sliced(at);
}

// Names are free text; in the document they must stay text.
QString html_text(const QString &text)
{
    return text.toHtmlEscaped();
}

// Where a figure stands in the document's text.
struct Figure_place
{
    const char *key; // of the JSON outputs (figure_table.h)
    double value;
    qsizetype start = 0;
    qsizetype end = 0;
};

// The document's text, or empty with the fragment that could not be read in
// `failed` and why in `failure`. places: where the figures were written,
// before the line ends are made the system's.
std::optional<QString> report_text(const Report_details &details, const Assignment &a,
                                   const Report_figures &figures, const QString &fragment_dir,
                                   QString &failed, Read_failure &failure,
                                   QList<Figure_place> &places)
{
    QString document;
    QTextStream out(&document);

    const QDir fragments(fragment_dir);
    // Set after a figure the run leaves undefined: the unit that opens the
    // next fragment belonged to its number, and goes with it.
    bool drop_unit = false;
    // Writes the prefix, the fragment's text, then the values after it.
    const auto step_after = [&](const QString &prefix, const QString &name, const auto &...values) {
        const std::optional<QString> text = read_fragment(fragments, name, failure);
        if (!text) {
            failed = name;
            return false;
        }
        out << prefix << (drop_unit ? without_unit(*text) : *text);
        drop_unit = false;
        ((out << values), ...);
        return true;
    };
    const auto step = [&](const QString &name, const auto &...values) {
        return step_after(QString(), name, values...);
    };
    // The figure is the value after the fragment; column: its figure_table's.
    // A mean over no periods (Тв of a system that never went down) is no
    // number: the cell says so, without the unit the next fragment starts with.
    const auto figure_step = [&](const QString &name, std::string_view column, double value) {
        const char *key = std::ranges::find(figure_table, column, &Figure_facts::column)->key;
        if (!step(name))
            return false;
        out.flush();
        Figure_place place{key, value, document.size()};
        if (std::isnan(value)) {
            out << u"не определено"_s;
            drop_unit = true;
        } else {
            out << value;
        }
        out.flush();
        place.end = document.size();
        places.append(place);
        return true;
    };
    // The law's name comes before the fragment, its parameters after it.
    const auto law_step = [&](const QString &name, const Law &law) {
        return step_after(law_name_ru(law.kind), name, law_params(law));
    };

    bool ok = step(u"report1_variant.txt"_s, details.variant)
              && step(u"report2_gruppa_probel_fio.txt"_s, group_caption(a.gruppa), u" "_s,
                      html_text(details.fio))
              && step(u"report3_prep.txt"_s, html_text(details.prepod))
              && step(u"report4_year.txt"_s, details.year) && step(u"report5_zadanie.txt"_s);
    // The student's laws fill the table of the groups that let them be
    // chosen; a group that fixes them has a table of its own, with the first
    // element's laws and the last one's failure law.
    const Element_laws first = a.element_laws(0);
    if (chooses_law(a.gruppa, STAGE_BEZOTKAZ)) {
        ok = ok && step(u"report6_zadanie1-2.txt"_s)
             && step(u"report7_table1-2_variant.txt"_s, details.variant)
             && step(u"report8_table1-2_r_b.txt"_s)
             && law_step(u"report9_table1-2_1param.txt"_s, first.failure)
             && step(u"report10_table1-2_r_v.txt"_s)
             && law_step(u"report11_table1-2_1param.txt"_s, first.repair)
             && step(u"report12_table1-2_time.txt"_s, a.test_time);
    } else {
        const Law &weibull = first.failure;
        const Law &normal = a.element_laws(a.element_count - 1).failure;
        ok = ok && step(u"report6_zadanie3.txt"_s)
             && step(u"report7_table3_variant.txt"_s, details.variant)
             && step(u"report8_table3_param_veib.txt"_s, law_params(weibull))
             && step(u"report9_table3_param_miu.txt"_s, law_params(first.repair))
             && step(u"report10_table3_time.txt"_s, a.test_time)
             && step(u"report11_table3_param_norm.txt"_s, law_params(normal));
    }
    ok = ok && step(u"report13_table_end.txt"_s)
         && step(QString::fromUtf8(group_of(a.gruppa).structure_fragment))
         && step(u"report15_img_logic.txt"_s, logic_picture_name(a.gruppa))
         && figure_step(u"report16_t0.txt"_s, "t0", figures.t0)
         && figure_step(u"report17_tv.txt"_s, "tv", figures.tv)
         && figure_step(u"report18_kg.txt"_s, "kg", figures.kg) && step(u"report19_gist_img.txt"_s)
         && step(u"report20_source_end.txt"_s);

    out.flush();
    if (!ok)
        return std::nullopt;
    return document;
}

// As a text file is written on the system.
QString system_line_ends(QString text)
{
#ifdef Q_OS_WIN
    text.replace(u"\n"_s, u"\r\n"_s);
#endif
    return text;
}

// How many bytes of report.htm run.json gives before each figure.
constexpr qsizetype bytes_before_figure = 32;

QByteArray run_data(const Report_details &details, const Assignment &a, const Report_run &run,
                    const QString &document, const QList<Figure_place> &places)
{
    QJsonObject assignment;
    for (const Option_value &option : assignment_options(a))
        assignment[option.name] = option.value;
    QJsonObject figures;
    for (const Figure_place &place : places) {
        if (!std::isfinite(place.value)) {
            figures[QLatin1String(place.key)] = QJsonValue::Null;
            continue;
        }
        const QByteArray before = system_line_ends(document.left(place.start)).toUtf8();
        figures[QLatin1String(place.key)] = QJsonObject{
            {"text", document.mid(place.start, place.end - place.start)},
            {"before_base64", QString::fromLatin1(before.right(bytes_before_figure).toBase64())}};
    }
    const QJsonObject root{{"program", run.program},
                           {"version", run.version},
                           {"assignment", assignment},
                           // A string: a 64-bit seed does not survive a JSON reader's doubles.
                           {"seed", QString::number(run.seed)},
                           {"figures", figures},
                           {"up_periods", double(run.up_periods)},
                           {"down_periods", double(run.down_periods)},
                           {"cut_short", run.cut_short},
                           {"report", QJsonObject{{"student", details.fio},
                                                  {"teacher", details.prepod},
                                                  {"variant", details.variant},
                                                  {"year", details.year}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

QString failure_text(Report_outcome::Kind kind)
{
    switch (kind) {
    case Report_outcome::Kind::Written:
        break;
    case Report_outcome::Kind::Open_error:
        return u"Ошибка при открытии файла"_s;
    case Report_outcome::Kind::Read_error:
        return u"Ошибка чтения файла"_s;
    case Report_outcome::Kind::Write_error:
        return u"Ошибка при записи файла"_s;
    case Report_outcome::Kind::Busy:
        return u"Отчёт уже записывается другой программой"_s;
    }
    return {};
}

QString failure_reason_text(const Report_outcome &outcome)
{
    // The message itself says why.
    if (outcome.kind == Report_outcome::Kind::Busy)
        return {};
    if (outcome.kind == Report_outcome::Kind::Read_error && outcome.error == EFBIG)
        return u"файл больше %1 МиБ"_s.arg(fragment_size_limit >> 20);
    switch (outcome.error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return u"на диске нет места"_s;
    case EACCES:
    case EPERM:
        return u"нет прав на запись"_s;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return u"файл занят другой программой"_s;
    default:
        return outcome.reason;
    }
}

Report_outcome assemble_report(const Report_details &details, const Assignment &a,
                               const Report_figures &figures, const Report_run &run,
                               const QString &fragment_dir, const QString &output_dir,
                               const QList<Report_picture> &pictures,
                               const File_set_writer::Fault &fault,
                               std::chrono::milliseconds lock_wait)
{
    const QString folder = QDir(output_dir).filePath(report_folder_name);
    if (!QFileInfo(folder).isDir())
        return {Report_outcome::Kind::Open_error, report_document_name, {}};
    QString failed;
    Read_failure failure;
    QList<Figure_place> places;
    const std::optional<QString> document =
        report_text(details, a, figures, fragment_dir, failed, failure, places);
    // The fragment's name says enough, but for one past the limit.
    if (!document && failure.error == EFBIG)
        return {Report_outcome::Kind::Read_error, failed, failure.reason, failure.error};
    if (!document)
        return {Report_outcome::Kind::Read_error, failed, {}};

    // The pictures and the run's data go in place first, the document last.
    File_set_writer writer(folder, fault, lock_wait);
    for (const Report_picture &picture : pictures)
        writer.add_png(picture.name, picture.image);
    writer.add(run_data_name, run_data(details, a, run, *document, places));
    writer.add(QFileInfo(report_document_name).fileName(), system_line_ends(*document).toUtf8());
    if (const std::optional<File_set_writer::Failure> failure = writer.commit()) {
        if (failure->busy)
            return {Report_outcome::Kind::Busy, report_folder_name, failure->reason, 0};
        return {Report_outcome::Kind::Write_error, report_folder_name + u"/"_s + failure->name,
                failure->reason, failure->error};
    }
    return {Report_outcome::Kind::Written, {}, {}, 0};
}
