/*
 * Takes handed-in report folders from disk to verdicts and matches them to a table of variants.
 * find_report_folders yields the folders; read_report turns one into a Checked_report that holds
 * why it is unreadable, the verdict No_run_data, or parsed Run_data with the verdict still open.
 * repeat_reports settles the open ones by running the assignment again from the recorded seed,
 * then has the figures graded for plausibility. Figures are indexed throughout by their place in
 * figure_table. The parsing functions share one reason string, where empty means no failure so
 * far. match_report uses the parsed data alone, so it does not depend on the repeat.
 */
#include "report_check.h"

#include "System_model.h"
#include "model/Random_stream.h"
#include "model/inputs.h"
#include "model/regular_file.h"
#include "run_pool.h"
#include "simulation/figure_table.h"
#include "variants_table.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString run_data_file = u"run.json"_s;

// Longest texts a field of the program's own run.json comes near: a name
// typed in the report dialog, a figure, an option's value.
constexpr qsizetype longest_name = 1000;
constexpr qsizetype longest_value = 64;
// run.json gives at most this many bytes before a figure.
constexpr qsizetype longest_before = 32;
// Integers a JSON reader's double holds exactly.
constexpr double largest_count = 9007199254740992.0;

// Reads the fields of one JSON object, the first failure kept as the reason.
class Fields
{
public:
    // Keeps references to the object and the reason, so both must outlive the reader. The reason
    // must be empty at the start: text already in it counts as a failure, and no field is then
    // read.
    Fields(const QJsonObject &object, QString prefix, QString &reason) :
        object(object), prefix(std::move(prefix)), reason(reason)
    {}

    bool ok() const { return reason.isEmpty(); }

    // An empty return can be a valid empty string or a failure; ok() tells them apart. The length
    // is counted in QString's UTF-16 units.
    QString text(const char *key, qsizetype longest)
    {
        const QJsonValue value = field(key);
        if (!ok())
            return {};
        if (!value.isString())
            return fail(key, u"ожидалась строка"_s), QString();
        const QString text = value.toString();
        if (text.size() > longest)
            return fail(key, u"строка длиннее %1 знаков"_s.arg(longest)), QString();
        return text;
    }

    // Both bounds are inclusive, and a fraction such as 3.5 is refused because it differs from its
    // floor. The bounds must lie within largest_count for the double to hold the integer exactly.
    std::int64_t integer(const char *key, double least, double most)
    {
        const QJsonValue value = field(key);
        if (!ok())
            return 0;
        const double number = value.toDouble(std::nan(""));
        // Also refuses NaN, which compares false.
        if (!value.isDouble() || !(number >= least && number <= most)
            || number != std::floor(number))
            return fail(key, u"ожидалось целое число от %1 до %2"_s.arg(least, 0, 'f', 0)
                                 .arg(most, 0, 'f', 0)),
                   0;
        return std::int64_t(number);
    }

    // Gives false after a failure as well, so the value means something only while ok() holds.
    bool boolean(const char *key)
    {
        const QJsonValue value = field(key);
        if (ok() && !value.isBool())
            fail(key, u"ожидалось true или false"_s);
        return value.toBool();
    }

    QJsonObject object_field(const char *key)
    {
        const QJsonValue value = field(key);
        if (ok() && !value.isObject())
            fail(key, u"ожидался объект"_s);
        return value.toObject();
    }

    // A field that may be null; an absent one is a failure.
    QJsonValue nullable(const char *key) { return field(key); }

    // Later failures are dropped, so the message names the first bad field in reading order, with
    // the prefix giving its path, as in "report.year".
    void fail(const QString &key, const QString &why)
    {
        if (ok())
            reason = u"поле %1%2: %3"_s.arg(prefix, key, why);
    }

private:
    // Once a failure is recorded this returns null without looking further. Callers can therefore
    // read a row of fields and test ok() once at the end.
    QJsonValue field(const char *key)
    {
        if (!ok())
            return {};
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            fail(QLatin1String(key), u"нет поля"_s);
        return value;
    }

    const QJsonObject &object;
    QString prefix;
    QString &reason;
};

// The figure is kept both as text, which the comparisons with the repeated run and report.htm use,
// and as a number, which the grading uses.
std::optional<Recorded_figure> read_figure(const QJsonObject &object, const QString &prefix,
                                           QString &reason)
{
    Fields fields(object, prefix, reason);
    Recorded_figure figure;
    figure.text = fields.text("text", longest_value);
    // 32 bytes take 44 characters in base64, so a limit of 64 lets through any valid value; the
    // exact size is checked after decoding.
    const QString before = fields.text("before_base64", 2 * longest_before);
    if (!fields.ok())
        return std::nullopt;
    bool number = false;
    figure.value = figure.text.toDouble(&number);
    if (!number || !std::isfinite(figure.value)) {
        fields.fail(u"text"_s, u"ожидалось число, получено \"%1\""_s.arg(figure.text));
        return std::nullopt;
    }
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(before.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The Latin-1 and UTF-8 forms are equal just when the text is pure ASCII; without this test,
    // characters that toLatin1 alters would be decoded as something else. An empty prefix is
    // refused because shows() would then accept the figure's digits anywhere in the document.
    if (!decoded || before.toLatin1() != before.toUtf8() || decoded.decoded.isEmpty()
        || decoded.decoded.size() > longest_before) {
        fields.fail(u"before_base64"_s,
                    u"ожидалось от 1 до %1 байт в base64"_s.arg(longest_before));
        return std::nullopt;
    }
    figure.before = decoded.decoded;
    return figure;
}

// The assignment's options, every one it needs and none else.
bool read_assignment(const QJsonObject &object, Run_data &data, QString &reason)
{
    Assignment assignment;
    // The group first: it decides which options the others are.
    QStringList names = object.keys();
    std::ranges::stable_partition(names, [](const QString &name) { return name == group_option; });
    for (const QString &name : names) {
        const QJsonValue value = object.value(name);
        // A value is limited in length before the option parser sees it, and an unknown option
        // name fails here too when the parser refuses it. The name is cut in the message, since
        // the file can make it of any length.
        if (!value.isString() || value.toString().size() > longest_value
            || !read_assignment_option({name, value.toString()}, assignment)) {
            reason = u"поле assignment.%1: значение не подходит"_s.arg(name.left(longest_value));
            return false;
        }
    }
    // Built back from the parsed assignment, so the list holds the options this group takes, in
    // the program's order and spelling rather than the file's.
    data.options = assignment_options(assignment);
    for (const Option_value &option : data.options) {
        if (!object.contains(option.name)) {
            reason = u"поле assignment.%1: нет поля"_s.arg(option.name);
            return false;
        }
    }
    // All needed options are present by now and an object's keys are unique, so a different size
    // can only mean extra keys: 7 keys against 6 options leave one too many.
    if (object.size() != data.options.size()) {
        reason =
            u"поле assignment: лишние поля для группы %1"_s.arg(group_caption(assignment.gruppa));
        return false;
    }
    // Comes after the completeness checks, so the laws are judged on values the file gave and not
    // on defaults.
    if (const Input *input = degenerate_input(assignment)) {
        reason = u"поле assignment.%1: закон вырожден"_s.arg(input->option);
        return false;
    }
    data.assignment = normalised(assignment);
    return true;
}

// How report.htm prints a figure: the text stream's default, six significant digits.
QString report_text_of(double value)
{
    QString text;
    QTextStream(&text) << value;
    return text;
}

// Whether the document holds the figure right after its bytes, and no more
// digits after it.
bool shows(const QByteArray &document, const Recorded_figure &figure)
{
    const QByteArray wanted = figure.before + figure.text.toUtf8();
    // The same bytes can occur several times, so the search goes on from the next byte after a hit
    // whose number continues.
    for (qsizetype at = document.indexOf(wanted); at >= 0; at = document.indexOf(wanted, at + 1)) {
        const qsizetype end = at + wanted.size();
        // With "12.3" recorded, a document that shows "12.34" or "12.3e5" after the same bytes
        // does not count. The end of the document is tested first, which keeps the index in range.
        if (end == document.size() || !QByteArrayView("0123456789.eE+-").contains(document[end]))
            return true;
    }
    return false;
}

// Why a file of the folder is not read: a link, which students' archives can
// hold, pointing anywhere on the teacher's machine, or the system's reason.
std::optional<QByteArray> read_folder_file(const QDir &folder, const QString &name, qint64 limit,
                                           QString &unreadable, bool &too_large)
{
    const QString path = folder.filePath(name);
    // Tested before the file is opened, since opening would follow the link to its target.
    if (QFileInfo(path).isSymLink()) {
        unreadable = u"%1: символическая ссылка"_s.arg(name);
        return std::nullopt;
    }
    Read_failure failure;
    std::optional<QByteArray> bytes = read_regular_file(path, limit, failure);
    if (!bytes) {
        // too_large is written only when the read itself fails; a refused link or a successful
        // read leaves the caller's value as it was. The limit is shown in KiB: 65536 >> 10 gives
        // 64.
        too_large = failure.error == EFBIG;
        unreadable =
            u"%1: %2"_s.arg(name, too_large ? u"больше %1 КиБ"_s.arg(limit >> 10) : failure.reason);
    }
    return bytes;
}

QString figure_symbol(std::size_t f)
{
    return QString::fromUtf8(figure_table[f].symbol);
}

// What the repeated run gives for each figure and count, against run.json.
struct Repeated_run
{
    Figures figures;
    std::int64_t up_periods = 0;
    std::int64_t down_periods = 0;
    bool cut_short = false;
};

// An empty list means the run repeated. All figures, the period counts and the stop flag are
// compared without stopping at the first difference, so the message can name them all.
QStringList differences(const Run_data &data, const Repeated_run &run)
{
    QStringList found;
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const double value = run.figures.*figure_table[f].field;
        // A finite value is not enough: figure_defined also weighs the numbers of up and down
        // periods behind it.
        const bool defined = std::isfinite(value)
                             && figure_defined(figure_table[f], run.up_periods, run.down_periods);
        const std::optional<Recorded_figure> &recorded = data.figures[f];
        // Compared as printed text, so 12.3456789 from the run agrees with a recorded "12.3457",
        // while the doubles themselves would differ.
        const QString repeated = std::isfinite(value) ? report_text_of(value) : QString();
        // A figure the run leaves undefined may be printed as its value or left out.
        const bool same = recorded ? std::isfinite(value) && recorded->text == repeated : !defined;
        if (!same)
            found.append(u"%1: %2 в run.json, %3 при повторе"_s.arg(
                figure_symbol(f), recorded ? recorded->text : u"не определено"_s,
                defined || std::isfinite(value) ? repeated : u"не определено"_s));
    }
    if (data.up_periods != run.up_periods || data.down_periods != run.down_periods)
        found.append(u"периодов работы и простоя: %1 и %2 в run.json, %3 и %4 при повторе"_s
                         .arg(data.up_periods)
                         .arg(data.down_periods)
                         .arg(run.up_periods)
                         .arg(run.down_periods));
    if (data.cut_short != run.cut_short)
        found.append(u"прогон прерван остановкой часов: %1 в run.json, %2 при повторе"_s.arg(
            data.cut_short ? u"да"_s : u"нет"_s, run.cut_short ? u"да"_s : u"нет"_s));
    return found;
}

// The grading's runs of a report draw from a stream of their own, not the report's run's.
std::uint64_t judging_seed(std::uint64_t seed)
{
    return splitmix64(seed ^ 0xbb67ae8584caa73bULL);
}

// Needs report.data to be set. The order of the tests is the order of precedence: a run that does
// not repeat hides any figures missing from report.htm, and Repeated is given when neither test
// finds anything.
void decide(Checked_report &report, const Repeated_run &run, const QString &version)
{
    const Run_data &data = *report.data;
    if (const QStringList found = differences(data, run); !found.isEmpty()) {
        report.verdict = Report_verdict::Not_repeated;
        report.message = found.join(u"; "_s);
        // A differing version is mentioned only beside a difference, as a possible cause; it does
        // not change the verdict of a run that repeats.
        if (data.version != version)
            report.message += u"; прогон сделан версией %1 (%2), проверен версией %3"_s.arg(
                data.version, data.program, version);
        return;
    }
    if (!report.figures_not_shown.isEmpty()) {
        QStringList symbols;
        for (std::size_t f : report.figures_not_shown)
            symbols.append(figure_symbol(f));
        report.verdict = Report_verdict::Numbers_changed;
        report.message = u"в report.htm нет %1 из run.json"_s.arg(symbols.join(u", "_s));
        return;
    }
    report.verdict = Report_verdict::Repeated;
}

// Adds the folder before those below it, and goes on into the subfolders of a folder that already
// holds a report. An unreadable folder is added with its reason, and its siblings are still
// walked.
void find_under(const QString &folder, std::vector<Found_folder> &found)
{
    const QDir dir(folder);
    if (!dir.isReadable()) {
        found.push_back({folder, u"папка не читается"_s});
        return;
    }
    // Entries of every kind, so that a report.htm that is a link still marks its folder.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (std::ranges::any_of(entries, [](const QFileInfo &entry) {
            return entry.fileName() == report_document_file;
        }))
        found.push_back({folder, {}});
    for (const QFileInfo &entry : entries) {
        // Skipping links to folders keeps the recursion inside the root and stops a link to a
        // parent from making it endless.
        if (entry.isDir() && !entry.isSymLink())
            find_under(entry.filePath(), found);
    }
}

// Tells the columns that make up an assignment from the others in a table, which read_table_rows
// passes over without an error.
bool assignment_column(const QString &name)
{
    return name == QLatin1String(group_option) || name == QLatin1String(time_option)
           || std::ranges::any_of(law_options,
                                  [&](const char *law) { return name == QLatin1String(law); })
           || std::ranges::any_of(parameter_inputs, [&](const Input &input) {
                  return name == QLatin1String(input.option);
              });
}

// As the grading names a bad cell: "строка 3, столбец 4 (failure-lambda): …".
QString cell_error(int line, qsizetype column, const QString &name, const QString &why)
{
    return u"строка %1, столбец %2 (%3): %4"_s.arg(line).arg(column + 1).arg(name, why);
}

// An option that is not in the list gives an empty string, which match_report shows as «нет».
QString option_value(const QList<Option_value> &options, const QString &name)
{
    const auto found = std::ranges::find(options, name, &Option_value::name);
    return found == options.end() ? QString() : found->value;
}

} // namespace

// Expects an empty reason and sets it on failure. The fields are read in stages, the root, then
// report, figures and assignment, and a failed stage ends the reading, so no partly filled
// Run_data is returned.
std::optional<Run_data> read_run_data(QByteArrayView bytes, QString &reason)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        reason = u"не JSON (%1, байт %2)"_s.arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        reason = u"не объект JSON"_s;
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    Fields fields(root, {}, reason);
    Run_data data;
    data.program = fields.text("program", longest_value);
    data.version = fields.text("version", longest_value);
    // The seed is a string because a JSON number read as a double loses integers above 2^53. The
    // largest 64-bit value has 20 digits, hence the limit.
    const QString seed = fields.text("seed", 20);
    bool seed_ok = false;
    data.seed = seed.toULongLong(&seed_ok);
    // The digit test is needed beside the conversion, which would also take a leading plus sign.
    // An empty string passes the digit test but fails the conversion.
    if (fields.ok()
        && (!seed_ok || !std::ranges::all_of(seed, [](QChar c) { return c.isDigit(); })))
        fields.fail(u"seed"_s, u"ожидалось целое число от 0 до 18446744073709551615"_s);
    data.up_periods = fields.integer("up_periods", 0, largest_count);
    data.down_periods = fields.integer("down_periods", 0, largest_count);
    data.cut_short = fields.boolean("cut_short");
    const QJsonObject report = fields.object_field("report");
    const QJsonObject figures = fields.object_field("figures");
    const QJsonObject assignment = fields.object_field("assignment");
    if (!fields.ok())
        return std::nullopt;

    // Shares the reason with the root's reader, so it can be used only after the check above has
    // found no failure.
    Fields report_fields(report, u"report."_s, reason);
    data.student = report_fields.text("student", longest_name);
    data.teacher = report_fields.text("teacher", longest_name);
    data.variant = int(report_fields.integer("variant", 1, 42));
    data.year = int(report_fields.integer("year", 2012, 2042));
    if (!report_fields.ok())
        return std::nullopt;

    Fields figure_fields(figures, u"figures."_s, reason);
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const QJsonValue value = figure_fields.nullable(figure_table[f].key);
        if (!figure_fields.ok())
            return std::nullopt;
        // Null stands for a figure the run left undefined and stays an empty optional; a missing
        // key has already failed above.
        if (value.isNull())
            continue;
        if (!value.isObject()) {
            figure_fields.fail(QLatin1String(figure_table[f].key), u"ожидался объект или null"_s);
            return std::nullopt;
        }
        data.figures[f] =
            read_figure(value.toObject(), u"figures.%1."_s.arg(figure_table[f].key), reason);
        if (!data.figures[f])
            return std::nullopt;
    }
    if (!read_assignment(assignment, data, reason))
        return std::nullopt;
    return data;
}

QString report_verdict_text(Report_verdict verdict)
{
    // There is no default case, so a compiler can warn when a new verdict is added without its
    // text.
    switch (verdict) {
    case Report_verdict::No_run_data:
        return u"нет данных прогона"_s;
    case Report_verdict::Not_repeated:
        return u"не воспроизводится"_s;
    case Report_verdict::Numbers_changed:
        return u"числа в отчёте изменены"_s;
    case Report_verdict::Repeated:
        break;
    }
    return u"воспроизведено"_s;
}

// A bad root becomes an entry with its reason and does not stop the others. Each root is walked
// separately, so a folder that lies under two of them is listed for both.
std::vector<Found_folder> find_report_folders(const QStringList &roots)
{
    std::vector<Found_folder> found;
    for (const QString &root : roots) {
        const QFileInfo info(root);
        if (!info.exists())
            found.push_back({root, u"нет такой папки"_s});
        else if (!info.isDir())
            found.push_back({root, u"не папка"_s});
        else
            find_under(QDir::cleanPath(root), found);
    }
    return found;
}

// Three outcomes: unreadable is set and there is no verdict; the verdict is No_run_data with a
// message; or data is set and the verdict is left empty, which is how repeat_reports picks its
// work.
Checked_report read_report(const QString &folder)
{
    Checked_report report;
    report.folder = folder;
    const QDir dir(folder);
    bool too_large = false;
    const std::optional<QByteArray> document = read_folder_file(
        dir, report_document_file, report_size_limit, report.unreadable, too_large);
    if (!document)
        return report;
    const QFileInfo run_file(dir.filePath(run_data_file));
    // exists() follows links, so it is false for a link whose target is gone. Asking isSymLink()
    // as well sends such a file on to be reported as a link, not as missing.
    if (!run_file.exists() && !run_file.isSymLink()) {
        report.verdict = Report_verdict::No_run_data;
        report.message = u"нет run.json"_s;
        return report;
    }
    QString unreadable;
    const std::optional<QByteArray> bytes =
        read_folder_file(dir, run_data_file, run_data_size_limit, unreadable, too_large);
    // A run.json over the limit was found but cannot be the program's own, so it falls through to
    // the verdict No_run_data instead of counting as unreadable.
    if (!bytes && !too_large) {
        report.unreadable = unreadable;
        return report;
    }
    // Holds the size message when there are no bytes. When there are, unreadable is empty, which
    // gives read_run_data the empty reason it needs.
    QString reason = unreadable;
    if (bytes)
        report.data = read_run_data(*bytes, reason);
    if (!report.data) {
        report.verdict = Report_verdict::No_run_data;
        // The message from read_folder_file already starts with the file's name, so the prefix is
        // added just for failures of the content.
        report.message = bytes ? u"run.json: "_s + reason : reason;
        return report;
    }
    // Found here, while the document's bytes are at hand; decide() turns the list into a verdict
    // later, once the run is known to repeat.
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        if (report.data->figures[f] && !shows(*document, *report.data->figures[f]))
            report.figures_not_shown.append(f);
    }
    return report;
}

Checked_report read_found(const Found_folder &folder)
{
    if (folder.unreadable.isEmpty())
        return read_report(folder.path);
    Checked_report report;
    report.folder = folder.path;
    report.unreadable = folder.unreadable;
    return report;
}

// Works in two passes over the same reports: the repeat, which sets verdict and message, then the
// grading, which sets plausibility. Reports without data or with a verdict are left as they are.
void repeat_reports(const std::vector<Checked_report *> &reports, int threads,
                    const QString &version, const Rows_progress &progress,
                    const std::atomic<bool> *cancel)
{
    std::vector<Checked_report *> with_data;
    for (Checked_report *report : reports)
        if (report->data && !report->verdict)
            with_data.push_back(report);

    // One run a report, as the batch command makes its run 0.
    std::vector<Repeated_run> repeated(with_data.size());
    // Each job writes the slot of its own index, so results stay with their reports in whatever
    // order the threads finish, and no lock is taken here.
    run_pool(
        int(with_data.size()), threads, false,
        [&](System_model &model, int r, Run_control *) {
            const Run_data &data = *with_data[std::size_t(r)]->data;
            // Both the seed and the replication number 0 must match the original run, or the
            // figures would differ for an honest report.
            Random_stream stream = Random_stream::replication(data.seed, 0);
            const Run_result result = model.run(data.assignment, &stream);
            repeated[std::size_t(r)] = {result.figures(), result.periods.up_periods,
                                        result.periods.down_periods,
                                        result.stop == Run_result::Clock_stalled};
        },
        {}, cancel);
    // After a cancel some slots may still hold the zeros of an unused Repeated_run, and decide()
    // would take those for a run that does not repeat.
    if (cancel && cancel->load())
        return;
    for (std::size_t r = 0; r < with_data.size(); ++r)
        decide(*with_data[r], repeated[r], version);

    // Sized in full before the loop takes pointers to its elements, so that they stay valid for
    // grade_rows.
    std::vector<Graded_runs> graded(with_data.size());
    std::vector<Graded_runs *> rows;
    for (std::size_t r = 0; r < with_data.size(); ++r) {
        const Run_data &data = *with_data[r]->data;
        graded[r].assignment = data.assignment;
        graded[r].seed = judging_seed(data.seed);
        graded[r].runs = check_runs;
        // A figure recorded as null is not handed over, so reported keeps its initial state for
        // it.
        for (std::size_t f = 0; f < figure_table.size(); ++f)
            if (data.figures[f])
                graded[r].reported[f] = data.figures[f]->value;
        rows.push_back(&graded[r]);
    }
    grade_rows(rows, threads, progress, cancel);
    for (std::size_t r = 0; r < with_data.size(); ++r)
        with_data[r]->plausibility = graded[r].verdicts;
}

std::vector<Checked_report> check_reports(const std::vector<Found_folder> &folders, int threads,
                                          const QString &version, const Rows_progress &progress)
{
    std::vector<Checked_report> reports;
    reports.reserve(folders.size());
    for (const Found_folder &folder : folders)
        reports.push_back(read_found(folder));
    // The pointers are taken only after the last push_back, when the reports can no longer move.
    // Unreadable folders keep their place in the result, since repeat_reports skips them.
    std::vector<Checked_report *> all;
    for (Checked_report &report : reports)
        all.push_back(&report);
    repeat_reports(all, threads, version, progress);
    return reports;
}

QString match_header_error(const QStringList &header)
{
    if (header.isEmpty())
        return u"в таблице нет строки заголовка"_s;
    // One of the two columns is enough, because match_report can find a row by either.
    if (!header.contains(u"student"_s) && !header.contains(u"variant"_s))
        return u"в таблице нет столбца student и нет столбца variant"_s;
    return {};
}

// Rows with an error are kept too, so a row's index is its place among the table's records. An
// error already set is not overwritten, so the leftmost bad cell is reported.
std::vector<Table_row> read_table_rows(Variants_reader &table)
{
    const QStringList &header = table.header();
    std::vector<Table_row> rows;
    while (std::optional<Table_record> record = table.next()) {
        Table_row row;
        row.line = record->line;
        if (!record->error.isEmpty())
            row.error = u"строка %1: %2"_s.arg(row.line).arg(record->error);
        // Stops at the shorter of header and record: missing cells are taken as not given, and
        // cells beyond the header are ignored.
        for (qsizetype c = 0; c < header.size() && c < record->cells.size(); ++c) {
            const QString &name = header[c];
            QString cell = record->cells[c];
            // An empty cell sets nothing, so later the report's own value stands for it in the
            // comparison.
            if (cell.isEmpty())
                continue;
            if (name == u"student"_s) {
                row.student = cell;
                continue;
            }
            if (name == u"variant"_s) {
                bool ok = false;
                row.variant = cell.toInt(&ok);
                // The variant is set even when the cell is bad; the error is what keeps the row
                // from being matched by it.
                if ((!ok || *row.variant < 1 || *row.variant > 42) && row.error.isEmpty())
                    row.error = cell_error(
                        row.line, c, name,
                        u"ожидалось целое число от 1 до 42, получено \"%1\""_s.arg(cell));
                continue;
            }
            // Done after the student and variant cells, so a comma in a name stays. "0,5" becomes
            // "0.5" for the parser, while the error message quotes the cell as written.
            if (table.decimal_comma())
                cell.replace(u',', u'.');
            if (!assignment_column(name))
                continue;
            // A fresh assignment for every cell tests the value by itself, and the accepted text
            // is applied to a report's assignment later in match_report.
            Assignment probe;
            if (!read_assignment_option({name, cell}, probe) && row.error.isEmpty())
                row.error = cell_error(row.line, c, name,
                                       u"значение \"%1\" не подходит"_s.arg(record->cells[c]));
            row.options.append({name, cell});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString compared_name(const QString &name)
{
    // Case is folded before the replacement, so a capital Ё is already ё when it is looked for: "
    // Ёлка  Зелёная " becomes "елка зеленая".
    return name.simplified().toCaseFolded().replace(u'ё', u'е');
}

QString match_verdict_text(Match_verdict verdict)
{
    switch (verdict) {
    case Match_verdict::Matched:
        break;
    case Match_verdict::Wrong_variant:
        return u"не тот вариант"_s;
    case Match_verdict::No_row:
        return u"нет строки"_s;
    }
    return {};
}

Table_match match_report(const Checked_report &report, const std::vector<Table_row> &rows)
{
    Table_match match;
    if (!report.data)
        return match;
    // Stands until a row is found, so the early return below reports No_row.
    match.verdict = Match_verdict::No_row;
    const Run_data &data = *report.data;
    const QString name = compared_name(data.student);
    const auto usable = [](const Table_row &row) { return row.error.isEmpty(); };
    auto found = std::ranges::find_if(rows, [&](const Table_row &row) {
        // Without the test for an empty name, a report with no student would match the first row
        // whose student cell is blank.
        return usable(row) && !name.isEmpty() && compared_name(row.student) == name;
    });
    // Also reached when the report names a student the table does not have. A row with no variant
    // holds an empty optional, which equals no number. The first fitting row wins in both
    // searches.
    if (found == rows.end())
        found = std::ranges::find_if(
            rows, [&](const Table_row &row) { return usable(row) && row.variant == data.variant; });
    if (found == rows.end())
        return match;
    match.row = int(found - rows.begin());
    // The row's cells over the report's own assignment: a cell left empty agrees.
    Assignment expected = data.assignment;
    for (const Option_value &option : found->options)
        read_assignment_option(option, expected);
    // Normalised like the assignment of a report, then listed as options, so both sides are
    // compared as text under the same names.
    const QList<Option_value> wanted = assignment_options(normalised(expected));
    for (const Option_value &option : wanted) {
        const QString reported = option_value(data.options, option.name);
        if (reported != option.value)
            match.differing.append(u"%1: %2 (в таблице %3)"_s.arg(
                option.name, reported.isEmpty() ? u"нет"_s : reported, option.value));
    }
    match.verdict =
        match.differing.isEmpty() ? Match_verdict::Matched : Match_verdict::Wrong_variant;
    return match;
}

// Several reports can match the same row; the set holds it once, and the row then counts as having
// a report.
std::vector<Table_match> match_reports(const std::vector<Checked_report> &reports,
                                       const std::vector<Table_row> &rows,
                                       std::vector<int> &rows_without_report)
{
    std::vector<Table_match> matches;
    QSet<int> matched;
    for (const Checked_report &report : reports) {
        matches.push_back(match_report(report, rows));
        // An unmatched report inserts -1, which the loop below never asks for, as it starts from
        // 0.
        matched.insert(matches.back().row);
    }
    rows_without_report.clear();
    for (int r = 0; r < int(rows.size()); ++r)
        if (!matched.contains(r))
            rows_without_report.push_back(r);
    return matches;
}
