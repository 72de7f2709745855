/*
 * Tests the report check end to end: reports are written by run_batch() into temporary folders,
 * one part is edited, and run_check() must return the expected exit code, verdict and message.
 * Edits to run.json go through run_json() and write_run_json(), edits to the shown document
 * through change_shown_figure(), and check_json() reads the result back as rows. The rerun from
 * the recorded seed and assignment, the figures in run.json and those in report.htm are set
 * against each other, so a case usually changes just one of them. Further cases cover finding
 * folders, matching a table of students, the CSV form and threads.
 */
#include "Batch_runner.h"
#include "checking.h"
#include "simulation/report_check.h"
#include "simulation/variants_table.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Group 1 with elements of MTTF 200 h and MTTR 20 h over 10^4 h: a few
// system periods, each figure defined and judged, in a moment.
const QStringList assignment{"--group",         "1",    "--failure-lambda", "500",
                             "--repair-lambda", "5000", "--time",           "4"};

// A report written by the batch command into root/name/report.
QString make_report(const QString &root, const QString &name, const QString &seed,
                    const QString &student, int variant, const QStringList &changes = {})
{
    // The changes follow the common assignment on the command line, and a repeated option takes
    // its later value: "--repair-lambda 4000" here replaces the 5000 above. The table test relies
    // on this to get a report that differs from its row.
    const QString out = QDir(root).filePath(name);
    const Batch_outcome outcome =
        run_batch(QStringList{"homework-batch"} + assignment + changes
                  + QStringList{"--seed", seed, "--report", out, "--student", student, "--variant",
                                QString::number(variant)});
    // QCOMPARE leaves by a bare return when it fails, which does not compile in a function that
    // returns a value, so it sits in a lambda returning void. A failure is recorded but ends only
    // the lambda; the helper goes on.
    [&] { QCOMPARE(outcome.exit_code, 0); }();
    return QDir(out).filePath("report");
}

// A file that does not open marks the test as failed and gives empty bytes, so callers get no
// separate error to handle.
QByteArray read_all(const QString &path)
{
    QFile file(path);
    [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
    return file.readAll();
}

// Truncating matters when the new text is shorter than the old: no tail of the earlier file may
// remain. The file is closed as the function ends, so a check started afterwards reads the whole
// text.
void write_all(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    [&] { QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); }();
    file.write(bytes);
}

QJsonObject run_json(const QString &report)
{
    // Bytes that are not a JSON object come back as an empty object, not as an error, so an edit
    // of such data would start from nothing.
    return QJsonDocument::fromJson(read_all(QDir(report).filePath("run.json"))).object();
}

void write_run_json(const QString &report, const QJsonObject &object)
{
    write_all(QDir(report).filePath("run.json"), QJsonDocument(object).toJson());
}

// A figure's text in run.json, by its key.
QString figure_text(const QJsonObject &data, const char *key)
{
    return data["figures"].toObject()[key].toObject()["text"].toString();
}

QJsonObject with_figure_text(QJsonObject data, const char *key, const QString &text)
{
    // toObject() returns a copy, so each level has to be stored back into the one above it;
    // without the last two assignments the returned data would still hold the old text. The
    // caller's object is untouched, since data is taken by value.
    QJsonObject figures = data["figures"].toObject();
    QJsonObject figure = figures[key].toObject();
    figure["text"] = text;
    figures[key] = figure;
    data["figures"] = figures;
    return data;
}

// The report.htm with a figure's text after its recorded bytes replaced.
void change_shown_figure(const QString &report, const char *key, const QByteArray &text)
{
    // The place to change is found from run.json, so this must run before the figure's text there
    // is edited; afterwards the old text would no longer be the one shown in report.htm.
    const QJsonObject figure = run_json(report)["figures"].toObject()[key].toObject();
    const QByteArray before = QByteArray::fromBase64(figure["before_base64"].toString().toLatin1());
    const QByteArray path = QDir(report).filePath("report.htm").toLocal8Bit();
    QByteArray document = read_all(path);
    // The number alone could occur elsewhere in the document. With the recorded bytes in front,
    // the search lands on the figure itself, and those bytes are put back so that only the number
    // changes.
    const QByteArray old = before + figure["text"].toString().toUtf8();
    const qsizetype at = document.indexOf(old);
    [&] { QVERIFY(at >= 0); }();
    document.replace(at, old.size(), before + text);
    write_all(path, document);
}

Batch_outcome check(const QStringList &options)
{
    // The first argument is the program's name, as in a real command line, so the options start at
    // the second.
    return run_check(QStringList{"homework-batch"} + options);
}

// A check that ends with verdicts against a student still exits with 0, hence the default. Other
// codes stand for input or output the command could not handle.
QJsonArray check_json(const QStringList &options, int exit_code = 0)
{
    const Batch_outcome outcome = check(options + QStringList{"--json"});
    [&] { QCOMPARE(outcome.exit_code, exit_code); }();
    return QJsonDocument::fromJson(outcome.out.toUtf8()).array();
}

} // namespace

using Report_change = std::function<void(const QString &report)>;
// Lets the function type serve as a column of test data, which addColumn() and QFETCH look up
// through the meta-type system.
Q_DECLARE_METATYPE(Report_change)

class Tst_report_check : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others, so the name and version are set before the first
    // report is written. A slot ending in _data is not a test: it fills the rows for the slot with
    // the same name without that ending.
    void initTestCase();
    void each_verdict_from_an_edited_report_data();
    void each_verdict_from_an_edited_report();
    void an_undefined_figure_is_repeated_as_undefined();
    void an_edited_figure_is_judged_implausible();
    void folders_are_found_without_following_links();
    void reports_are_matched_to_their_rows();
    void hostile_run_data_is_no_data_data();
    void hostile_run_data_is_no_data();
    void unreadable_files_are_rows_with_their_reason_data();
    void unreadable_files_are_rows_with_their_reason();
    void texts_never_run_as_formulas();
    void csv_keeps_the_grading_conventions();
    void output_is_the_same_on_any_number_of_threads();
    void a_failed_out_file_exits_1();
};

// As the command names itself in run.json.
void Tst_report_check::initTestCase()
{
    // Both the writing and the checking run in this process, so they share this name and version.
    // The rows below depend on 1.0: a recorded 0.9 must be named in the message, a recorded 1.0
    // must not.
    QCoreApplication::setApplicationName("homework-batch");
    QCoreApplication::setApplicationVersion("1.0");
}

void Tst_report_check::each_verdict_from_an_edited_report_data()
{
    QTest::addColumn<Report_change>("change");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("message");

    QTest::newRow("untouched") << Report_change([](const QString &) {}) << u"воспроизведено"_s
                               << QString();
    QTest::newRow("an undefined figure left out") << Report_change([](const QString &report) {
        // As a run without a repair gives Тв: null, with no text in the report.
        QJsonObject data = run_json(report);
        QJsonObject figures = data["figures"].toObject();
        // A default QJsonValue is null, so the key stays in the object with no value. This is the
        // form of an undefined figure, unlike a removed key, which is reported as a missing field.
        figures["mean_time_to_repair"] = QJsonValue();
        data["figures"] = figures;
        // The count is made to agree with the null figure, so run.json is consistent in itself.
        // Only the rerun, which does have repairs, can show that Тв was left out.
        data["down_periods"] = 0;
        write_run_json(report, data);
    }) << u"не воспроизводится"_s << u"Тв:"_s;
    QTest::newRow("no run.json") << Report_change([](const QString &report) {
        QVERIFY(QFile::remove(QDir(report).filePath("run.json")));
    }) << u"нет данных прогона"_s << u"нет run.json"_s;
    QTest::newRow("run.json not JSON") << Report_change([](const QString &report) {
        write_all(QDir(report).filePath("run.json"), "{\"seed\": ");
    }) << u"нет данных прогона"_s << u"run.json: не JSON"_s;
    QTest::newRow("a figure edited in run.json") << Report_change([](const QString &report) {
        // Both files get the same 0.5, so the report and run.json agree and the rerun alone
        // contradicts them. The document is changed first because the search needs the old text
        // still in run.json.
        change_shown_figure(report, "availability", "0.5");
        write_run_json(report, with_figure_text(run_json(report), "availability", "0.5"));
    }) << u"не воспроизводится"_s << u"Кг: 0.5 в run.json"_s;
    // Another seed, and the version recorded.
    const auto reseeded = [](const QString &version) {
        // An empty version keeps the one recorded. The seed stays a string, as the reader
        // requires, and 12345 in place of 21 makes the repeated run give other figures.
        return Report_change([=](const QString &report) {
            QJsonObject data = run_json(report);
            data["seed"] = "12345";
            if (!version.isEmpty())
                data["version"] = version;
            write_run_json(report, data);
        });
    };
    QTest::newRow("another seed") << reseeded({}) << u"не воспроизводится"_s << u"при повторе"_s;
    QTest::newRow("another version") << reseeded(u"0.9"_s) << u"не воспроизводится"_s
                                     << u"прогон сделан версией 0.9 (homework-batch)"_s;
    // A leading "!" in the message column means that the rest must not occur: with equal versions,
    // the version is no explanation for the difference.
    QTest::newRow("the same version, not named")
        << reseeded(u"1.0"_s) << u"не воспроизводится"_s << u"!версией"_s;
    QTest::newRow("an assignment edited") << Report_change([](const QString &report) {
        QJsonObject data = run_json(report);
        QJsonObject a = data["assignment"].toObject();
        a["repair-lambda"] = "4000";
        data["assignment"] = a;
        write_run_json(report, data);
    }) << u"не воспроизводится"_s << u"при повторе"_s;
    // run.json is left as it was and still reproduces, so the verdict concerns the shown number
    // and not the run.
    QTest::newRow("a number edited in report.htm") << Report_change([](const QString &report) {
        change_shown_figure(report, "mean_time_to_failure", "5000");
    }) << u"числа в отчёте изменены"_s << u"в report.htm нет Т0 из run.json"_s;
    QTest::newRow("a digit added in report.htm") << Report_change([](const QString &report) {
        // The old text survives as the start of the new one: 219 would become 2197. A plain search
        // for the recorded bytes and text would still succeed, so what follows the number has to
        // count too.
        const QString t0 = figure_text(run_json(report), "mean_time_to_failure");
        change_shown_figure(report, "mean_time_to_failure", (t0 + "7").toUtf8());
    }) << u"числа в отчёте изменены"_s << u"Т0"_s;
    QTest::newRow("the bytes before a figure edited") << Report_change([](const QString &report) {
        QJsonObject data = run_json(report);
        QJsonObject figures = data["figures"].toObject();
        QJsonObject figure = figures["mean_time_to_repair"].toObject();
        // The figure's value is unchanged in both files and only the recorded bytes in front of it
        // are shortened to a bare cell tag. That alone must not be held against the report.
        figure["before_base64"] = QString::fromLatin1(QByteArray("<td>").toBase64());
        figures["mean_time_to_repair"] = figure;
        data["figures"] = figures;
        write_run_json(report, data);
    }) << u"воспроизведено"_s << QString();
}

// Made by the batch command, then edited as a student might.
void Tst_report_check::each_verdict_from_an_edited_report()
{
    QFETCH(Report_change, change);
    QFETCH(QString, verdict);
    QFETCH(QString, message);
    QTemporaryDir root;
    const QString report = make_report(root.path(), "a", "21", "Иванов И. И.", 3);
    change(report);
    const QJsonArray rows = check_json({"--check", root.path(), "--threads", "2"});
    QCOMPARE(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    QCOMPARE(row["folder"].toString(), QDir::toNativeSeparators(report));
    QCOMPARE(row["verdict"].toString(), verdict);
    // Three forms of expectation: "!text" must not occur in the message, an empty string requires
    // an empty message, and other text must occur somewhere in it.
    if (message.startsWith('!'))
        QVERIFY2(!row["message"].toString().contains(message.mid(1)),
                 qPrintable(row["message"].toString()));
    else if (message.isEmpty())
        QCOMPARE(row["message"].toString(), QString());
    else
        QVERIFY2(row["message"].toString().contains(message),
                 qPrintable(row["message"].toString()));
    // Every report with data is judged as the grading judges a row.
    if (verdict == u"нет данных прогона"_s) {
        // The student and the figures come from run.json, so a row without run data has neither,
        // and the comparisons below would fail for it.
        QVERIFY(!row.contains("figures"));
        return;
    }
    QCOMPARE(row["student"].toString(), u"Иванов И. И."_s);
    // Only the unedited report is sure to have three plausible figures; an edit may rightly change
    // how a figure is judged.
    if (QTest::currentDataTag() == QLatin1String("untouched")) {
        for (const char *key : {"availability", "mean_time_to_failure", "mean_time_to_repair"})
            QCOMPARE(row["figures"].toObject()[key].toObject()["verdict"].toString(),
                     u"правдоподобно"_s);
    }
}

// A run without a repair leaves Тв undefined: run.json may give it as null.
void Tst_report_check::an_undefined_figure_is_repeated_as_undefined()
{
    QTemporaryDir root;
    // The later option replaces 500 by 1. With 500 giving 200 h, the mean time to failure becomes
    // 500 * 200 = 100000 h against a run of 10000 h, so most seeds see no failure. Seed 21 is one
    // of them, which the count of down periods below confirms before the rest relies on it.
    const QString report =
        make_report(root.path(), "a", "21", "Иванов И. И.", 3, {"--failure-lambda", "1"});
    QJsonObject data = run_json(report);
    QCOMPARE(data["down_periods"].toInt(), 0);
    // Checked twice: first as the batch command wrote it, then with the whole figure set to null.
    // Both forms must agree with a rerun that also leaves the figure undefined.
    QCOMPARE(check_json({"--check", root.path()})[0].toObject()["verdict"].toString(),
             u"воспроизведено"_s);
    QJsonObject figures = data["figures"].toObject();
    figures["mean_time_to_repair"] = QJsonValue();
    data["figures"] = figures;
    write_run_json(report, data);
    const QJsonObject row = check_json({"--check", root.path()})[0].toObject();
    QCOMPARE(row["verdict"].toString(), u"воспроизведено"_s);
    QVERIFY(row["figures"].toObject()["mean_time_to_repair"].toObject()["text"].isNull());
}

// The student's own numbers are the ones judged: an availability of 0.5
// lies far outside the runs of an element up 91 % of the time.
void Tst_report_check::an_edited_figure_is_judged_implausible()
{
    QTemporaryDir root;
    const QString report = make_report(root.path(), "a", "21", "Иванов И. И.", 3);
    // The true availability is near 200 / (200 + 20) = 0.91. Only run.json is edited, and the
    // verdict on plausibility is separate from the one on reproduction, so the untouched Т0 stays
    // plausible.
    write_run_json(report, with_figure_text(run_json(report), "availability", "0.5"));
    const QJsonObject row = check_json({"--check", root.path()})[0].toObject();
    const QJsonObject figures = row["figures"].toObject();
    QCOMPARE(figures["availability"].toObject()["verdict"].toString(), u"неправдоподобно"_s);
    QCOMPARE(figures["mean_time_to_failure"].toObject()["verdict"].toString(), u"правдоподобно"_s);
    // Availability is a share of time and cannot exceed 1, so 1.5 is impossible and not merely
    // unlikely. The edit replaces the 0.5 written above.
    write_run_json(report, with_figure_text(run_json(report), "availability", "1.5"));
    QCOMPARE(check_json({"--check", root.path()})[0]
                 .toObject()["figures"]
                 .toObject()["availability"]
                 .toObject()["verdict"]
                 .toString(),
             u"невозможно"_s);
}

void Tst_report_check::folders_are_found_without_following_links()
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    // Made in the order b, a while a is expected first below, so the result has to be ordered by
    // path and not by time of creation.
    const QString b = make_report(root.path(), "group/b", "2", "Б", 2);
    const QString a = make_report(root.path(), "group/a", "1", "А", 1);
    const QString outside = make_report(elsewhere.path(), "c", "3", "В", 3);
    // The link points to the folder that holds the outside report. If links were followed, that
    // report would be a fifth result.
    QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), QDir(root.path()).filePath("link")));
    // A folder with a report.htm and nothing else is a report folder too.
    QVERIFY(QDir(root.path()).mkpath("bare"));
    write_all(QDir(root.path()).filePath("bare/report.htm"), "<html></html>");

    const std::vector<Found_folder> found =
        find_report_folders({root.path(), QDir(elsewhere.path()).filePath("none")});
    // Three folders under the first root, then the second root, which does not exist. A missing
    // root keeps its place in the list with the reason attached, so one wrong path does not lose
    // the others.
    QCOMPARE(found.size(), std::size_t(4));
    QCOMPARE(found[0].path, QDir(root.path()).filePath("bare"));
    QCOMPARE(found[1].path, a);
    QCOMPARE(found[2].path, b);
    QCOMPARE(found[3].path, QDir(elsewhere.path()).filePath("none"));
    QCOMPARE(found[3].unreadable, u"нет такой папки"_s);
    QVERIFY(found[0].unreadable.isEmpty());

    // More folders may follow --check.
    const QJsonArray rows = check_json(
        {"--check", QDir(root.path()).filePath("group/a"), QDir(root.path()).filePath("group/b")});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].toObject()["student"].toString(), u"Б"_s);
    // The found folder has no run.json, which is a verdict of its own and not an error:
    // check_json() expects exit code 0 here.
    QCOMPARE(check_json({"--check", QDir(root.path()).filePath("bare")})[0]
                 .toObject()["verdict"]
                 .toString(),
             u"нет данных прогона"_s);
}

void Tst_report_check::reports_are_matched_to_their_rows()
{
    QTemporaryDir root;
    make_report(root.path(), "1", "1", "Семёнов  Иван", 5);
    make_report(root.path(), "2", "2", "Кто-то", 7);
    make_report(root.path(), "3", "3", "Петров П.", 9, {"--repair-lambda", "4000"});
    make_report(root.path(), "4", "4", "Никто", 40);
    // The fifth report loses its run.json, so it cannot say whose it is, and the table row of
    // Сидоров counts as one without a report.
    QVERIFY(QFile::remove(
        QDir(make_report(root.path(), "5", "5", "Сидоров", 11)).filePath("run.json")));
    const QString table = QDir(root.path()).filePath("table.csv");
    write_all(table, "student;variant;group;failure-lambda;repair-lambda;time;reported-kg\n"
                     "  СЕМЕНОВ иван ;1;1;500;5000;4;\n"
                     "Сидоров;11;1;500;5000;4;\n"
                     "Иванов;7;1;500;5000;4;\n"
                     "Петров П.;9;1;500;5000;4;\n"
                     "Орлов;12;1;500;5000;4;\n");
    const QJsonArray rows = check_json({"--check", root.path(), "--variants", table});
    QCOMPARE(rows.size(), 7);
    const auto table_of = [&](int r) { return rows[r].toObject()["table"].toObject(); };
    // By the name, trimmed, blanks collapsed, case-folded, ё as е.
    QCOMPARE(table_of(0)["line"].toInt(), 2);
    QCOMPARE(table_of(0)["verdict"].toString(), QString());
    // By the variant.
    QCOMPARE(table_of(1)["line"].toInt(), 4);
    QCOMPARE(table_of(1)["verdict"].toString(), QString());
    // Another assignment: the differing parameter named.
    QCOMPARE(table_of(2)["line"].toInt(), 5);
    QCOMPARE(table_of(2)["verdict"].toString(), u"не тот вариант"_s);
    QCOMPARE(table_of(2)["differs"].toArray(),
             QJsonArray{u"repair-lambda: 4000 (в таблице 5000)"_s});
    QCOMPARE(table_of(3)["verdict"].toString(), u"нет строки"_s);
    QVERIFY(table_of(3)["line"].isNull());
    // Without data the report names no one.
    QVERIFY(table_of(4)["verdict"].isNull());
    // Rows without a report are listed.
    QVERIFY(rows[5].toObject()["folder"].isNull());
    QCOMPARE(table_of(5)["line"].toInt(), 3);
    QCOMPARE(table_of(5)["verdict"].toString(), u"нет отчёта"_s);
    QCOMPARE(table_of(5)["student"].toString(), u"Сидоров"_s);
    QCOMPARE(table_of(6)["line"].toInt(), 6);

    // A bad row is named and passed over.
    write_all(table, "student,variant,repair-lambda\nСеменов Иван,1,много\n");
    const Batch_outcome outcome =
        check({"--check", QDir(root.path()).filePath("1"), "--variants", table, "--json"});
    QCOMPARE(outcome.exit_code, 2);
    QVERIFY2(outcome.err.contains(u"строка 2, столбец 3 (repair-lambda)"_s),
             qPrintable(outcome.err));
    QCOMPARE(QJsonDocument::fromJson(outcome.out.toUtf8())
                 .array()[0]
                 .toObject()["table"]
                 .toObject()["verdict"]
                 .toString(),
             u"нет строки"_s);
    // A table it cannot match to gives no output.
    write_all(table, "group,time\n1,4\n");
    const Batch_outcome unmatched = check({"--check", root.path(), "--variants", table});
    QCOMPARE(unmatched.exit_code, 2);
    QVERIFY(unmatched.out.isEmpty());
    QCOMPARE(check({"--check", root.path(), "--variants", table + "-none"}).exit_code, 2);
}

void Tst_report_check::hostile_run_data_is_no_data_data()
{
    using Edit = std::function<void(QJsonObject &)>;
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("reason");
    const auto in = [](const char *name, const QJsonValue &value) {
        // The value is an object with a single key, whose entry is merged into the named part of
        // run.json: in("report", {"variant": 99}) changes report.variant and leaves the student
        // alone.
        return [=](QJsonObject &data) {
            QJsonObject object = data[name].toObject();
            const QString key = value.toObject().keys().first();
            object[key] = value.toObject()[key];
            data[name] = object;
        };
    };
    QTest::newRow("seed negative")
        << Edit([](QJsonObject &d) { d["seed"] = "-1"; }) << u"поле seed"_s;
    // The seed is kept as a string because a JSON number read as a double holds whole numbers
    // exactly only up to 2^53. A number is therefore refused even when it is as small as 7.
    QTest::newRow("seed a number")
        << Edit([](QJsonObject &d) { d["seed"] = 7; }) << u"поле seed: ожидалась строка"_s;
    // This is 2^64, one more than the largest unsigned 64-bit value, so it must be refused and not
    // wrapped round to 0.
    QTest::newRow("seed too large")
        << Edit([](QJsonObject &d) { d["seed"] = "18446744073709551616"; }) << u"поле seed"_s;
    QTest::newRow("no seed") << Edit([](QJsonObject &d) { d.remove("seed"); })
                             << u"поле seed: нет поля"_s;
    QTest::newRow("periods fractional")
        << Edit([](QJsonObject &d) { d["up_periods"] = 1.5; }) << u"поле up_periods"_s;
    QTest::newRow("periods negative")
        << Edit([](QJsonObject &d) { d["down_periods"] = -1; }) << u"поле down_periods"_s;
    QTest::newRow("cut_short a string")
        << Edit([](QJsonObject &d) { d["cut_short"] = "no"; }) << u"поле cut_short"_s;
    // Variant 40 is accepted in the table test, so the upper bound lies somewhere below 99 and not
    // below 40.
    QTest::newRow("variant out of range")
        << Edit(in("report", QJsonObject{{"variant", 99}})) << u"поле report.variant"_s;
    QTest::newRow("student too long")
        << Edit(in("report", QJsonObject{{"student", QString(5000, 'x')}}))
        << u"поле report.student: строка длиннее"_s;
    // A real option of the command, but not part of an assignment: run.json must not be able to
    // set how the check itself runs.
    QTest::newRow("unknown option")
        << Edit(in("assignment", QJsonObject{{"threads", "8"}})) << u"поле assignment.threads"_s;
    QTest::newRow("a value out of range")
        << Edit(in("assignment", QJsonObject{{"failure-lambda", "1e300"}}))
        << u"поле assignment.failure-lambda"_s;
    // Zero is a well-formed number, but an exponential law with a zero rate never produces a
    // failure, so it has a reason of its own.
    QTest::newRow("a degenerate law")
        << Edit(in("assignment", QJsonObject{{"failure-lambda", "0"}}))
        << u"поле assignment.failure-lambda: закон вырожден"_s;
    // The time is a power of ten: 4 stands for 10^4 h, so 12 would ask for a rerun over 10^12 h.
    QTest::newRow("a time out of range")
        << Edit(in("assignment", QJsonObject{{"time", "12"}})) << u"поле assignment.time"_s;
    // The name is a known kind of option, but the exponential laws of this group do not take it,
    // so it is reported as a surplus field and not passed over.
    QTest::newRow("an option the group lacks")
        << Edit(in("assignment", QJsonObject{{"failure-nu", "2"}})) << u"лишние поля"_s;
    QTest::newRow("an option missing") << Edit([](QJsonObject &d) {
        QJsonObject a = d["assignment"].toObject();
        a.remove("repair-lambda");
        d["assignment"] = a;
    }) << u"поле assignment.repair-lambda: нет поля"_s;
    QTest::newRow("a figure not a number")
        << Edit([](QJsonObject &d) { d = with_figure_text(d, "availability", "=1+1"); })
        << u"поле figures.availability.text: ожидалось число"_s;
    QTest::newRow("a figure infinite")
        << Edit([](QJsonObject &d) { d = with_figure_text(d, "availability", "inf"); })
        << u"поле figures.availability.text"_s;
    QTest::newRow("a figure missing") << Edit([](QJsonObject &d) {
        QJsonObject f = d["figures"].toObject();
        f.remove("mean_time_to_failure");
        d["figures"] = f;
    }) << u"поле figures.mean_time_to_failure: нет поля"_s;
    // "@" is outside the base64 alphabet, and QByteArray::fromBase64() skips such characters by
    // default. The text must be refused, not decoded to empty bytes.
    QTest::newRow("bytes not base64") << Edit([](QJsonObject &d) {
        QJsonObject f = d["figures"].toObject();
        QJsonObject kg = f["availability"].toObject();
        kg["before_base64"] = "@@@@";
        f["availability"] = kg;
        d["figures"] = f;
    }) << u"поле figures.availability.before_base64"_s;
    // Well-formed base64 that decodes to 40 bytes, so the length is what is refused here and not
    // the encoding.
    QTest::newRow("too many bytes") << Edit([](QJsonObject &d) {
        QJsonObject f = d["figures"].toObject();
        QJsonObject kg = f["availability"].toObject();
        kg["before_base64"] = QString::fromLatin1(QByteArray(40, 'x').toBase64());
        f["availability"] = kg;
        d["figures"] = f;
    }) << u"поле figures.availability.before_base64"_s;
    QTest::newRow("figures an array") << Edit([](QJsonObject &d) {
        d["figures"] = QJsonArray{1, 2};
    }) << u"поле figures: ожидался объект"_s;
    // The padding alone is 70000 bytes, past 64 * 1024 = 65536. The reason expected is the size,
    // not the unknown field, so the bound comes before the fields are looked at.
    QTest::newRow("past the bound")
        << Edit([](QJsonObject &d) { d["padding"] = QString(70000, ' '); })
        << u"run.json: больше 64 КиБ"_s;
}

// Students write run.json: each field is checked, and a bad one leaves the
// report without data, not the command stopped.
void Tst_report_check::hostile_run_data_is_no_data()
{
    // The type is written out because the alias Edit is local to the data function; it has to be
    // the same type as the column's.
    QFETCH(std::function<void(QJsonObject &)>, edit);
    QFETCH(QString, reason);
    QTemporaryDir root;
    const QString report = make_report(root.path(), "a", "21", "Иванов И. И.", 3);
    QJsonObject data = run_json(report);
    edit(data);
    write_run_json(report, data);
    // check_json() also requires exit code 0: contents that fail a check are a verdict on the
    // report, while a file that cannot be read gives exit code 2 in the next test.
    const QJsonObject row = check_json({"--check", root.path()})[0].toObject();
    QCOMPARE(row["verdict"].toString(), u"нет данных прогона"_s);
    QVERIFY2(row["message"].toString().contains(reason), qPrintable(row["message"].toString()));
}

void Tst_report_check::unreadable_files_are_rows_with_their_reason_data()
{
    QTest::addColumn<Report_change>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("run.json a folder") << Report_change([](const QString &report) {
        QVERIFY(QFile::remove(QDir(report).filePath("run.json")));
        QVERIFY(QDir(report).mkdir("run.json"));
    }) << u"run.json:"_s;
    QTest::newRow("run.json a link") << Report_change([](const QString &report) {
        QVERIFY(QFile::remove(QDir(report).filePath("run.json")));
        QVERIFY(QFile::link(QDir(report).filePath("1.png"), QDir(report).filePath("run.json")));
    }) << u"run.json: символическая ссылка"_s;
    QTest::newRow("report.htm a link") << Report_change([](const QString &report) {
        // The link leads to the genuine report, moved aside under another name. Its contents would
        // pass, so the link itself is the only ground for refusing it.
        QVERIFY(
            QFile::rename(QDir(report).filePath("report.htm"), QDir(report).filePath("real.htm")));
        QVERIFY(
            QFile::link(QDir(report).filePath("real.htm"), QDir(report).filePath("report.htm")));
    }) << u"report.htm: символическая ссылка"_s;
    QTest::newRow("report.htm a folder") << Report_change([](const QString &report) {
        QVERIFY(QFile::remove(QDir(report).filePath("report.htm")));
        QVERIFY(QDir(report).mkdir("report.htm"));
    }) << u"report.htm:"_s;
}

// Exit 2, the other folders still checked.
void Tst_report_check::unreadable_files_are_rows_with_their_reason()
{
    QFETCH(Report_change, change);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    // QFile::link makes a shortcut there, a file of its own.
    if (QString(QTest::currentDataTag()).endsWith(u"link"_s))
        QSKIP("no symbolic links");
#endif
    QTemporaryDir root;
    const QString report = make_report(root.path(), "a", "21", "Иванов И. И.", 3);
    // A second, untouched report. Its folder sorts after the changed one, so row 0 is the
    // unreadable report and row 1 shows that the check went on.
    make_report(root.path(), "b", "22", "Петров", 4);
    change(report);
    const Batch_outcome outcome = check({"--check", root.path(), "--json"});
    QCOMPARE(outcome.exit_code, 2);
    const QJsonArray rows = QJsonDocument::fromJson(outcome.out.toUtf8()).array();
    QCOMPARE(rows.size(), 2);
    // No verdict is given, since nothing could be judged. The reason appears both in the row and
    // on the error output, there with the folder in front.
    QVERIFY(rows[0].toObject()["verdict"].isNull());
    QVERIFY2(rows[0].toObject()["message"].toString().startsWith(reason),
             qPrintable(rows[0].toObject()["message"].toString()));
    QVERIFY(outcome.err.contains(QDir::toNativeSeparators(report) + ": " + reason));
    QCOMPARE(rows[1].toObject()["verdict"].toString(), u"воспроизведено"_s);
}

void Tst_report_check::texts_never_run_as_formulas()
{
    QTemporaryDir root;
    // These names start with characters that spreadsheets take as the start of a formula. The last
    // name has a control character instead, which is to be replaced.
    make_report(root.path(), "a", "21", "=HYPERLINK(\"http://x\";\"y\")", 3);
    make_report(root.path(), "b", "22", "@SUM(1)", 4);
    make_report(root.path(), "c", "23", "-1+2", 5);
    make_report(root.path(), "d", "24", "Иванов\u0007", 6);
    const Batch_outcome outcome = check({"--check", root.path()});
    QCOMPARE(outcome.exit_code, 0);
    const QStringList lines = outcome.out.split("\r\n");
    QVERIFY2(lines[1].contains(u";\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\";3;"_s),
             qPrintable(lines[1]));
    QVERIFY(lines[2].contains(u";'@SUM(1);4;"_s));
    QVERIFY(lines[3].contains(u";'-1+2;5;"_s));
    QVERIFY(lines[4].contains(u";Иванов\uFFFD;6;"_s));
    // A number stays a number.
    QVERIFY(!lines[1].contains(u";'0"_s));
}

void Tst_report_check::csv_keeps_the_grading_conventions()
{
    QTemporaryDir root;
    const QString report = make_report(root.path(), "a", "21", "Иванов И. И.", 3);
    const QString kg = figure_text(run_json(report), "availability");
    const QString out = QDir(root.path()).filePath("check.csv");
    const Batch_outcome outcome = check({"--check", root.path(), "--out", out});
    QCOMPARE(outcome.exit_code, 0);
    // With --out the table goes to the file alone.
    QVERIFY(outcome.out.isEmpty());
    const QByteArray bytes = read_all(out);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "folder;student;variant;assignment;seed;kg;t0;tv;"
                             "verdict;message;kg-verdict;t0-verdict;tv-verdict\r\n"));
    const QString line = QString::fromUtf8(bytes).split("\r\n")[1];
    // Counting fields from 0, number 5 is the availability, taken from run.json with a decimal
    // comma: 0.91 would be shown as 0,91. Fields 6 and 7 are copied from the line itself, so only
    // their position is fixed here. The two separators after the verdict enclose the empty
    // message.
    QCOMPARE(line, QDir::toNativeSeparators(report)
                       + u";Иванов И. И.;3;group=ЛК7-102 failure-law=exp repair-law=exp "
                         u"failure-lambda=500 repair-lambda=5000 time=4;21;"_s
                       + QString(kg).replace('.', ',') + ';' + line.section(';', 6, 7)
                       + u";воспроизведено;;правдоподобно;"
                         u"правдоподобно;правдоподобно"_s);
    // A table's separator and decimal mark are kept.
    const QString table = QDir(root.path()).filePath("table.csv");
    // Commas in the table make the output use commas too, and the decimal mark is then a point, so
    // the availability appears exactly as in run.json.
    write_all(table, "student,variant\nИванов И. И.,3\n");
    const QString with_table = check({"--check", report, "--variants", table}).out;
    QVERIFY(with_table.startsWith(u"\uFEFFfolder,student,variant,"_s));
    QVERIFY(with_table.contains(u",21,"_s + kg + u","_s));
    QVERIFY(
        with_table.section("\r\n", 0, 0).endsWith(u",table-line,table-verdict,table-differs"_s));
}

void Tst_report_check::output_is_the_same_on_any_number_of_threads()
{
    QTemporaryDir root;
    for (int r = 0; r < 6; ++r)
        make_report(root.path(), QString::number(r), QString::number(100 + r),
                    u"Студент %1"_s.arg(r), r + 1);
    // One report out of six is made to differ, so the threads have unlike results to put in order,
    // and a mixed-up row would show.
    write_run_json(QDir(root.path()).filePath("2/report"),
                   with_figure_text(run_json(QDir(root.path()).filePath("2/report")),
                                    "mean_time_to_failure", "150"));
    const Batch_outcome one = check({"--check", root.path(), "--threads", "1"});
    const Batch_outcome eight = check({"--check", root.path(), "--threads", "8"});
    QCOMPARE(one.exit_code, 0);
    QCOMPARE(eight.out, one.out);
    QCOMPARE(eight.err, one.err);
    // The two phrases do not contain one another, so the counts are separate: five reports
    // reproduced and the edited one not.
    QCOMPARE(one.out.count(u"воспроизведено"_s), 5);
    QCOMPARE(one.out.count(u"не воспроизводится"_s), 1);
}

void Tst_report_check::a_failed_out_file_exits_1()
{
    QTemporaryDir root;
    make_report(root.path(), "a", "21", "Иванов", 3);
    const Batch_outcome outcome =
        check({"--check", root.path(), "--out", QDir(root.path()).filePath("none/check.csv")});
    QCOMPARE(outcome.exit_code, 1);
    QVERIFY(outcome.err.contains("--out: cannot write"));
    QVERIFY(outcome.out.isEmpty());
}

// Supplies main(), which runs the slots of this class. The class is declared in a .cpp file, so
// the code that moc generates for Q_OBJECT has to be included after it.
QTEST_MAIN(Tst_report_check)
#include "tst_report_check.moc"
