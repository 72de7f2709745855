/*
 * Checks the grading of a table of homework variants from the table's bytes to the exit code, the
 * standard error text and the graded rows. A test writes its table into a temporary folder of its
 * own, so the tests share no state, and hands the path to run_grading through grade(). The rows
 * are then read back from the JSON output, or the CSV text is examined directly. Students' figures
 * are made by simulating one run of a known variant, so the expected verdict is known beforehand.
 * The cancellation test skips the table and calls grade_rows on rows it has filled in itself.
 */
#include "Batch_runner.h"
#include "grading.h"
#include "simulation/Batch_options.h"
#include "simulation/grading_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Group 1 fails often enough at 10^4 h that every figure is defined in most runs.
const QStringList variant_a = {"--group",         "1",     "--failure-lambda", "1000",
                               "--repair-lambda", "10000", "--time",           "4"};
// Its elements fail ten times as often: the system is down far longer.
const QStringList frequent_failures = {"--group",         "1",     "--failure-lambda", "10000",
                                       "--repair-lambda", "10000", "--time",           "4"};
// Its elements fail a third as often: a run sees few system failures, far apart.
const QStringList rare_failures = {"--group",         "1",     "--failure-lambda", "300",
                                   "--repair-lambda", "10000", "--time",           "4"};

// The same variant as variant_a, written as cells in the order of the header below, after the
// student's name. The two must change together: row_repeated_alone runs one against the other, and
// the verdict tests report figures from variant_a in rows that hold these cells.
const char *const variant_a_cells = "1,1000,10000,4";
// Tests append further columns to this line, such as reported-kg or seed, so it ends without a
// comma or a line break.
const char *const header = "student,group,failure-lambda,repair-lambda,time";

// Returns an empty path if the file cannot be opened or takes fewer bytes than given. The bytes go
// out unchanged, with no text mode to translate line ends, and the file is closed on return, so
// the grader can read it at once.
QString write_file(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The first argument takes the place of the program's name, as in a real command line. The options
// come after the table, so a test can add any of them without repeating the first part.
Batch_outcome grade(const QString &table, const QStringList &options)
{
    return run_grading(QStringList{"homework-batch", "--variants", table} + options);
}

// Output that is not a JSON array gives an empty array here, not an error, so callers compare the
// size or a row's status before they rely on the figures.
QJsonArray rows_of(const Batch_outcome &outcome)
{
    return QJsonDocument::fromJson(outcome.out.toUtf8()).array();
}

// The figures of run 0 of a variant from the seed: a student's single run.
Figures single_run(const QStringList &variant, std::uint64_t seed)
{
    const Batch_parse parsed = parse_batch_options(QStringList{"homework-batch"} + variant);
    return run_replications(normalised(parsed.options.assignment), seed, 1, 1).first().figures;
}

} // namespace

// Qt Test calls each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot named without it. A failed QCOMPARE or QVERIFY returns from the slot it stands in,
// so later checks there may rely on earlier ones.
class Tst_grading : public QObject
{
    Q_OBJECT

private slots:
    // One variant is written in two ways: commas between cells with a decimal point, and
    // semicolons between cells with a decimal comma. With the seed and the number of runs equal,
    // the figures can agree only if 1000,5 was read as 1000.5.
    void decimal_comma_reads_as_a_point()
    {
        QTemporaryDir dir;
        const QString comma = write_file(dir, "comma.csv",
                                         "group,failure-lambda,repair-lambda,time,reported-kg\n"
                                         "1,1000.5,10000,4,0.99\n");
        const QString semicolon = write_file(dir, "semicolon.csv",
                                             "group;failure-lambda;repair-lambda;time;reported-kg\n"
                                             "1;1000,5;10000;4;0,99\n");
        const QJsonArray a = rows_of(grade(comma, {"--seed", "3", "--runs", "20", "--json"}));
        const QJsonArray b = rows_of(grade(semicolon, {"--seed", "3", "--runs", "20", "--json"}));
        QCOMPARE(a.size(), 1);
        QCOMPARE(b.size(), 1);
        QCOMPARE(b[0]["status"].toString(), QString("готово"));
        QCOMPARE(b[0]["figures"], a[0]["figures"]);
        // Equal figures on both sides would not show a misreading shared by both tables, so the
        // value itself is checked too.
        QCOMPARE(b[0]["figures"]["availability"]["reported"].toDouble(), 0.99);
        // And the output writes numbers as the input did.
        const QString csv = grade(semicolon, {"--seed", "3", "--runs", "20"}).out;
        // The CSV opens with a byte order mark, which sits before the first column's name.
        QVERIFY(csv.startsWith(QChar(0xFEFF)));
        QVERIFY(csv.contains(";1000,5;"));
        // The part after the first line break is the data without the header line, and there no
        // number may keep a point.
        QVERIFY(!csv.section('\n', 1).contains('.'));
    }

    void bad_row_among_good_data()
    {
        QTest::addColumn<QString>("bad_cells");
        QTest::addColumn<QString>("where");
        QTest::newRow("not a number") << "Петров,1,abc,10000,4"
                                      << "строка 3, столбец 3 (failure-lambda)";
        QTest::newRow("out of range") << "Петров,1,1000,10000,9"
                                      << "строка 3, столбец 5 (time)";
        QTest::newRow("unknown group") << "Петров,ЛК7-999,1000,10000,4"
                                       << "строка 3, столбец 2 (group)";
        QTest::newRow("more cells") << "Петров,1,1000,10000,4,5"
                                    << "строка 3:";
        QTest::newRow("quote not closed") << "\"Петров,1,1000,10000,4"
                                          << "строка 3:";
    }
    void bad_row_among_good()
    {
        QFETCH(QString, bad_cells);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString good = QString("Иванов,") + variant_a_cells;
        const QString table = write_file(
            dir, "t.csv",
            (QString(header) + "\n" + good + "\n" + bad_cells + "\n" + good + "\n").toUtf8());
        const Batch_outcome outcome = grade(table, {"--seed", "1", "--runs", "5", "--json"});
        // One bad row is enough for exit code 2, though the rows around it are still graded and
        // printed.
        QCOMPARE(outcome.exit_code, 2);
        QVERIFY2(outcome.err.contains(where), qPrintable(outcome.err));
        const QJsonArray rows = rows_of(outcome);
        // An unclosed quote takes in no later row: each is read as the row it is.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0]["status"].toString(), QString("готово"));
        QCOMPARE(rows[1]["status"].toString(), QString("ошибка"));
        QVERIFY(rows[1]["message"].toString().startsWith(where));
        // A row in error has no figures key at all, so a reader of the JSON cannot take an empty
        // or zero figure for a result.
        QVERIFY(!rows[1].toObject().contains("figures"));
        QCOMPARE(rows[2]["status"].toString(), QString("готово"));
        QCOMPARE(rows[2]["input"]["student"].toString(), QString("Иванов"));
        // A status alone could be printed without any runs, so the mean shows that the row after
        // the bad one was really simulated.
        QVERIFY(rows[2]["figures"]["availability"]["mean"].toDouble() > 0.5);
    }

    void verdicts_data()
    {
        QTest::addColumn<QStringList>("reported_from");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("verdict");
        for (const char *figure : {"availability", "mean_time_to_failure", "mean_time_to_repair"})
            QTest::addRow("a run of the variant, %s", figure)
                << variant_a << 400 << figure << "правдоподобно";
        // A single run's figures spread wide, mostly to one side: each other
        // variant is told apart by the figure it moves against that side.
        QTest::newRow("frequent failures, availability")
            << frequent_failures << 400 << "availability"
            << "неправдоподобно";
        QTest::newRow("rare failures, mean time to failure")
            << rare_failures << 400 << "mean_time_to_failure"
            << "неправдоподобно";
        // The same reported figures as in the frequent failures case above, with 100 runs in place
        // of 400. Only the number of runs differs, and it alone turns the verdict from implausible
        // to undecided.
        QTest::newRow("too few runs") << frequent_failures << 100 << "availability"
                                      << "мало прогонов";
    }
    // Each row of the table claims the variant of variant_a_cells, whatever variant its figures
    // were simulated from. If reported_from is variant_a the claim is true and the figures must
    // pass; otherwise the grader has to notice the mismatch.
    void verdicts()
    {
        QFETCH(QStringList, reported_from);
        QFETCH(int, runs);
        QFETCH(QString, figure);
        QFETCH(QString, verdict);
        QTemporaryDir dir;
        QString text = QString(header) + ",reported-kg,reported-t0,reported-tv\n";
        // Students' own runs, from seeds of their own.
        for (std::uint64_t seed : {11u, 12u, 13u}) {
            const Figures figures = single_run(reported_from, seed);
            text +=
                QString("s%1,%2,%3,%4,%5\n")
                    .arg(seed)
                    .arg(variant_a_cells)
                    .arg(figures.kg, 0, 'g', 10)
                    .arg(figures.t0, 0, 'g', 10)
                    // Left blank where the run never went down, as the
                    // results window shows no number.
                    .arg(std::isnan(figures.tv) ? QString() : QString::number(figures.tv, 'g', 10));
        }
        const Batch_outcome outcome =
            grade(write_file(dir, "t.csv", text.toUtf8()),
                  {"--seed", "5", "--runs", QString::number(runs), "--json"});
        QCOMPARE(outcome.exit_code, 0);
        const QJsonArray rows = rows_of(outcome);
        QCOMPARE(rows.size(), 3);
        for (const QJsonValue &row : rows)
            QCOMPARE(row["figures"][figure]["verdict"].toString(), verdict);
    }

    // Nothing a run can give: Кг outside [0, 1], a negative figure, a mean
    // period longer than the test; however near the runs' median it lies.
    void impossible_figures_flagged()
    {
        // The time cell 4 stands for 10^4 h, so 10000.5 in row b and 10001 in row c are both
        // longer than the test. Row d sits exactly on the bounds, 1 and 10000, and so must not be
        // called impossible.
        QTemporaryDir dir;
        const QString table = write_file(dir, "t.csv",
                                         QString(header).toUtf8()
                                             + ",reported-kg,reported-t0,reported-tv\n"
                                               "a,1,1000,10000,4,1.05,,\n"
                                               "b,1,1000,10000,4,1.2,10000.5,-1\n"
                                               "c,1,1000,10000,4,-0.01,-5,10001\n"
                                               "d,1,1000,10000,4,1,10000,10000\n");
        const Batch_outcome outcome = grade(table, {"--seed", "5", "--json"});
        QCOMPARE(outcome.exit_code, 0);
        const QJsonArray rows = rows_of(outcome);
        QCOMPARE(rows.size(), 4);
        const auto verdict = [&](int row, const char *figure) {
            return rows[row]["figures"][figure]["verdict"].toString();
        };
        QCOMPARE(verdict(0, "availability"), "невозможно");
        // The blank cells of row a get no verdict key, which differs from a verdict saying that
        // nothing could be decided.
        QVERIFY(!rows[0]["figures"]["mean_time_to_failure"].toObject().contains("verdict"));
        for (int row : {1, 2})
            for (const char *figure :
                 {"availability", "mean_time_to_failure", "mean_time_to_repair"})
                QCOMPARE(verdict(row, figure), "невозможно");
        // At the bounds: possible, judged by the runs. Кг = 1 is a run without a
        // system failure, common here.
        QCOMPARE(verdict(3, "availability"), "правдоподобно");
        QCOMPARE(verdict(3, "mean_time_to_failure"), "неправдоподобно");
        QCOMPARE(verdict(3, "mean_time_to_repair"), "неправдоподобно");
    }

    // After the table, the rows flagged and how many an honest group of as
    // many would have on average: 1 - 0.99^k for a row of k figures judged.
    void flagged_rows_told_with_what_to_expect()
    {
        QTemporaryDir dir;
        // A student's own run.
        const Figures honest = single_run(variant_a, 11);
        const QString table = write_file(dir, "t.csv",
                                         (QString(header)
                                          + ",reported-kg,reported-t0,reported-tv\n"
                                            "a,1,1000,10000,4,1.05,,\n"
                                            "b,1,1000,10000,4,,,\n"
                                          + QString("c,%1,%2,%3,%4\n")
                                                .arg(variant_a_cells)
                                                .arg(honest.kg, 0, 'g', 6)
                                                .arg(honest.t0, 0, 'g', 6)
                                                .arg(honest.tv, 0, 'g', 6)
                                          + "d,1,bad,10000,4,0.99,500,10\n")
                                             .toUtf8());
        const Batch_outcome outcome = grade(table, {"--seed", "5"});
        // The code comes from row d, whose failure rate is not a number. A flagged figure does not
        // change it: impossible_figures_flagged ends with 0.
        QCOMPARE(outcome.exit_code, 2);
        // Rows a and c are judged, 1 and 3 figures: 0.01 + 0.029701.
        QVERIFY2(outcome.err.contains("homework-batch: отмечено строк («неправдоподобно» или "
                                      "«невозможно»): 1 из 2; у честной группы такого размера "
                                      "в среднем 0.04\n"),
                 qPrintable(outcome.err));
        // A table without the students' figures judges none, and says nothing of it.
        const QString plain =
            write_file(dir, "plain.csv", QString(header).toUtf8() + "\na,1,1000,10000,4\n");
        QVERIFY(!grade(plain, {"--seed", "5"}).err.contains("отмечено"));
    }

    void same_output_for_any_thread_count()
    {
        QTemporaryDir dir;
        // Here the seed and the runs are columns too. A blank cell takes the command's value and a
        // filled one replaces it for that row only: row 3 brings seed 77 and keeps the 30 runs,
        // row 5 brings 7 runs of its own.
        QString text = QString(header) + ",seed,runs\n";
        for (int row = 0; row < 12; ++row)
            text += QString("s%1,%2,%3,%4\n")
                        .arg(row)
                        .arg(row % 2 ? variant_a_cells : "0,5,10,4")
                        .arg(row == 3 ? "77" : "")
                        .arg(row == 5 ? "7" : "");
        const QString table = write_file(dir, "t.csv", text.toUtf8());
        const Batch_outcome one = grade(table, {"--seed", "9", "--runs", "30", "--threads", "1"});
        const Batch_outcome eight = grade(table, {"--seed", "9", "--runs", "30", "--threads", "8"});
        QCOMPARE(one.exit_code, 0);
        // The whole text is compared, so the order of the rows and the seeds printed must not
        // depend on which thread finishes first.
        QCOMPARE(eight.out, one.out);
        // The header and twelve rows, each ended by CR LF.
        QCOMPARE(one.out.count("\r\n"), 13);
        QVERIFY(one.out.contains(",77,30,"));
        QVERIFY(one.out.contains(",7,"));
    }

    // The seed printed for a row repeats its runs with the ordinary options.
    void row_repeated_alone()
    {
        QTemporaryDir dir;
        const QString table =
            write_file(dir, "t.csv", (QString(header) + "\nx," + variant_a_cells + "\n").toUtf8());
        const QJsonArray rows = rows_of(grade(table, {"--seed", "4", "--runs", "25", "--json"}));
        const QString seed = rows[0]["seed"].toString();
        // The seed must be a JSON string, because toString() gives an empty string for a number.
        // It also differs from the 4 of the command: the row has a seed of its own, and that is
        // the one to repeat it with.
        QVERIFY(!seed.isEmpty() && seed != "4");
        // This goes through run_batch, not the grader, with the variant given as options. Equal
        // means show that both paths simulate the same runs from the same seed.
        const Batch_outcome alone =
            run_batch(QStringList{"homework-batch"} + variant_a
                      + QStringList{"--seed", seed, "--runs", "25", "--json"});
        const QJsonObject summary =
            QJsonDocument::fromJson(alone.out.toUtf8())["summary"].toObject();
        for (const char *key : {"availability", "mean_time_to_failure", "mean_time_to_repair"})
            QCOMPARE(rows[0]["figures"][key]["mean"].toDouble(), summary[key]["mean"].toDouble());
    }

    void output_file_untouched_when_the_command_fails_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exit_code");
        QTest::newRow("unknown column")
            << QByteArray("group,failure-lamda\n1,5\n") << QStringList() << 2;
        QTest::newRow("column twice") << QByteArray("group,group\n1,1\n") << QStringList() << 2;
        // Empty bytes mark the case in which the table is not written at all and the path leads to
        // no file.
        QTest::newRow("no table") << QByteArray() << QStringList() << 2;
        QTest::newRow("bad option") << QByteArray("group\n1\n") << QStringList{"--runs", "0"} << 2;
    }
    void output_file_untouched_when_the_command_fails()
    {
        QFETCH(QByteArray, table);
        QFETCH(QStringList, options);
        QFETCH(int, exit_code);
        QTemporaryDir dir;
        // The output file exists beforehand with known contents, so truncating it before the table
        // and the options are accepted would show.
        const QString out = write_file(dir, "out.csv", "before");
        const QString path =
            table.isEmpty() ? dir.filePath("missing.csv") : write_file(dir, "t.csv", table);
        const Batch_outcome outcome = grade(path, QStringList{"--out", out} + options);
        QCOMPARE(outcome.exit_code, exit_code);
        QVERIFY(outcome.out.isEmpty());
        QVERIFY(!outcome.err.isEmpty());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("before"));
    }

    void output_written_whole()
    {
        QTemporaryDir dir;
        // A table with the group column alone is enough: the other parameters may be left out. The
        // row with group x is the bad one.
        const QString table = write_file(dir, "t.csv", "group\n1\nx\n");
        const QString out = dir.filePath("out.csv");
        const Batch_outcome outcome = grade(table, {"--out", out, "--runs", "2", "--seed", "1"});
        QCOMPARE(outcome.exit_code, 2); // the bad row; the good one is written
        QVERIFY(outcome.out.isEmpty());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The header, the good row and the bad row: a row in error keeps its place in the output
        // file.
        QCOMPARE(text.count("\r\n"), 3);
        QVERIFY(text.contains("готово"));
        QVERIFY(text.contains("ошибка"));

        const Batch_outcome unwritable =
            grade(table, {"--out", dir.filePath("no/such/folder/out.csv"), "--runs", "2"});
        // Exit code 1 is for output that cannot be written, as distinct from 2 for faults in the
        // input. The failure wins here although the table has a bad row too.
        QCOMPARE(unwritable.exit_code, 1);
        QVERIFY(unwritable.err.contains("--out"));
    }

    void hostile_rows_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("where");   // the bad row's message, from its start; empty: none
        QTest::addColumn<int>("graded");      // rows graded «готово»
        QTest::addColumn<QString>("summary"); // on standard error; empty: none
        const QByteArray head = QByteArray(header) + "\n";
        const QByteArray good = QByteArray("Иванов,") + variant_a_cells + "\n";
        const auto among_good = [&](const QByteArray &bad) { return head + good + bad + good; };
        QTest::newRow("the other separator")
            << among_good("Петров;1;1000;10000;4\n") << 2
            << "строка 3, столбец 1 (student): все значения в одной ячейке, через «;» — другой "
               "разделитель?"
            << 2 << "";
        // A line of nothing but separators is a blank row, not an error: it is skipped, counted in
        // the summary, and leaves the exit code at 0.
        QTest::newRow("only separators")
            << among_good(",,,,\n") << 0 << "" << 2 << "пропущено пустых строк: 1";
        QTest::newRow("rate 0") << among_good("Петров,1,0,10000,4\n") << 2
                                << "строка 3, столбец 3 (failure-lambda): закон вырожден: λ = 0"
                                << 2 << "";
        // The column is there but the cell is blank, and the message tells of ν = 0 at column 4.
        // In the next case the table lacks the failure-t1 column altogether, so the message names
        // it without a column number.
        QTest::newRow("Weibull shape left empty")
            << QByteArray("student,group,failure-law,failure-nu,failure-t1,repair-lambda,time\n"
                          "Иванов,1,weibull,2,1000,10000,4\n"
                          "Петров,1,weibull,,1000,10000,4\n"
                          "Сидоров,1,weibull,2,1000,10000,4\n")
            << 2 << "строка 3, столбец 4 (failure-nu): закон вырожден: ν = 0" << 2 << "";
        QTest::newRow("normal mean of no column")
            << QByteArray("student,group,failure-law,failure-sigma,repair-lambda,time\n"
                          "Петров,1,norm,10,10000,4\n")
            << 2 << "строка 2 (failure-t1): закон вырожден: t1 = 0" << 0 << "";
        QTest::newRow("invalid byte in UTF-8") << among_good("Петров,1,1000,10000,4\xFF\n") << 2
                                               << "строка 3: недопустимый байт 0xFF" << 2 << "";
        // The NUL is joined on as a single character, because a QByteArray made from a string
        // literal stops at the first NUL and would lose the rest of the row.
        QTest::newRow("NUL") << among_good(QByteArray("Пет") + '\0' + "ров,1,1000,10000,4\n") << 2
                             << "строка 3: недопустимый символ NUL" << 2 << "";
        QTest::newRow("quote not closed")
            << among_good("\"Петров,1,1000,10000,4\n") << 2
            << "строка 3: кавычка, открытая в строке 3, не закрыта (до конца таблицы, строк: 2)"
            << 2 << "";
        QString utf16 = QString::fromUtf8(head + good + good);
        // The size counts 16-bit units, hence the doubling to get bytes. They are copied in the
        // machine's own byte order, little-endian on the usual platforms, and without a byte order
        // mark, so the encoding has to be told from the contents.
        QByteArray little_endian(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
        QTest::newRow("UTF-16 without a mark") << little_endian << 0 << "" << 2 << "";
    }
    // Each told with its line and column, the other rows graded.
    void hostile_rows()
    {
        QFETCH(QByteArray, table);
        QFETCH(int, exit_code);
        QFETCH(QString, where);
        QFETCH(int, graded);
        QFETCH(QString, summary);
        QTemporaryDir dir;
        const Batch_outcome outcome =
            grade(write_file(dir, "t.csv", table), {"--seed", "1", "--runs", "5", "--json"});
        QCOMPARE(outcome.exit_code, exit_code);
        const QJsonArray rows = rows_of(outcome);
        int done = 0;
        for (const QJsonValue row : rows)
            done += row["status"].toString() == "готово";
        QCOMPARE(done, graded);
        if (!where.isEmpty()) {
            // Stays empty if no row is in error, and then the comparison of the message below
            // fails.
            QJsonObject bad;
            for (const QJsonValue row : rows)
                if (row["status"].toString() == "ошибка")
                    bad = row.toObject();
            // In the JSON the message must match as a whole; standard error need only contain it,
            // as other text stands around it there.
            QCOMPARE(bad["message"].toString(), where);
            QVERIFY2(outcome.err.contains(where), qPrintable(outcome.err));
        }
        // Checked both ways: the note on blank rows must also be absent where no row was skipped.
        QCOMPARE(outcome.err.contains("пропущено пустых строк"), !summary.isEmpty());
        if (!summary.isEmpty())
            QVERIFY2(outcome.err.contains(summary), qPrintable(outcome.err));
    }

    void variants_read_from_a_regular_file_only_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The system's own text for the error is asked for, so the comparison does not depend on
        // its wording or language.
        QTest::newRow("folder") << "folder" << qt_error_string(EISDIR);
        QTest::newRow("past the limit") << "large"
                                        << "larger than 64 MiB";
        QTest::newRow("FIFO without a writer") << "fifo"
                                               << "is not a regular file";
        QTest::newRow("device without an end") << "/dev/zero"
                                               << "is not a regular file";
    }
    // Refused at once: never a wait for a writer, never memory without end.
    void variants_read_from_a_regular_file_only()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString table = dir.filePath("table");
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("table"));
        } else if (kind == "large") {
            QFile file(table);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(header) + "\n") > 0);
            // One byte past 64 MiB, that is 67108864 + 1. The file is lengthened without writing
            // the contents, so the test stays quick.
            QVERIFY(file.resize((qint64(64) << 20) + 1));
        } else {
#ifdef Q_OS_UNIX
            // No process opens the FIFO for writing, so a plain blocking open for reading would
            // hang the test here. For the device, the kind itself is the path.
            if (kind == "fifo")
                QCOMPARE(mkfifo(QFile::encodeName(table).constData(), 0600), 0);
            else
                table = kind;
            if (!QFileInfo::exists(table))
                QSKIP("the system has no such device");
#else
            QSKIP("FIFOs and devices by path are POSIX's");
#endif
        }
        const QString out = write_file(dir, "out.csv", "before");
        const Batch_outcome outcome = grade(table, {"--out", out});
        QCOMPARE(outcome.exit_code, 2);
        // The whole of standard error is compared, so the refusal must be the only thing said.
        QCOMPARE(outcome.err,
                 "homework-batch: --variants: cannot read " + table + ": " + reason + "\n");
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("before"));
    }

    // A FIFO and a device are written in place, never replaced by a regular
    // file, and their write errors are failures; a folder is refused.
    void out_that_is_not_a_regular_file()
    {
        QTemporaryDir dir;
        const QString table =
            write_file(dir, "t.csv", QByteArray(header) + "\nА. А.," + variant_a_cells + "\n");
        const QStringList runs{"--runs", "2", "--seed", "1"};

        const QString folder = dir.filePath("folder");
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const Batch_outcome into_folder = grade(table, QStringList{"--out", folder} + runs);
        QCOMPARE(into_folder.exit_code, 1);
        // Only the end is fixed: the system's reason must close the message, whatever path stands
        // before it.
        QVERIFY2(into_folder.err.endsWith(": " + qt_error_string(EISDIR) + "\n"),
                 qPrintable(into_folder.err));
        QVERIFY(QFileInfo(folder).isDir());
        // The refusal must not leave a partly written or temporary file behind in the folder.
        QVERIFY(QDir(folder).isEmpty());

#ifdef Q_OS_UNIX
        // On Linux each write to this device fails with ENOSPC, which gives a full disk without
        // filling one. Systems without the device pass over the check.
        if (QFileInfo::exists("/dev/full")) {
            const Batch_outcome full = grade(table, QStringList{"--out", "/dev/full"} + runs);
            QCOMPARE(full.exit_code, 1);
            QCOMPARE(full.err, "homework-batch: --out: cannot write /dev/full: "
                                   + qt_error_string(ENOSPC) + "\n");
        }

        const QString fifo = dir.filePath("fifo");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray read;
        // Opening a FIFO for writing normally waits until someone opens it for reading, so the
        // reader needs a thread of its own, started before the grader runs.
        std::thread reader([&] {
            QFile end(fifo);
            if (end.open(QIODevice::ReadOnly))
                read = end.readAll();
        });
        const Batch_outcome through_fifo = grade(table, QStringList{"--out", fifo} + runs);
        // The reader gets to the end only when the writer has closed the FIFO. The join must come
        // before read is looked at, since the other thread fills it.
        reader.join();
        QCOMPARE(through_fifo.exit_code, 0);
        QVERIFY(read.contains("готово"));
        // Writing to a new file and renaming it over the path would have left a regular file here.
        QVERIFY(!QFileInfo(fifo).isFile());
        QVERIFY(QFileInfo::exists(fifo));
#endif
    }

    void cancelled_rows_are_left_unjudged()
    {
        // Long runs, so that the cancel meets them under way.
        const Batch_parse parsed =
            parse_batch_options({"homework-batch", "--group", "1", "--failure-lambda", "1000",
                                 "--repair-lambda", "10000", "--time", "7"});
        // grade_rows gets pointers to these elements, so the vector must keep its size until the
        // calls are over.
        std::vector<Graded_runs> rows(2);
        for (Graded_runs &row : rows) {
            row.assignment = normalised(parsed.options.assignment);
            row.seed = 5;
            row.runs = 200;
            row.reported = {0.99, std::nullopt, std::nullopt};
        }
        std::atomic<bool> cancel{false};
        int most_done = 0;
        // The progress callback sets the flag on its first call, so the stop is asked for from
        // within the grading itself. A count of 0 afterwards means that no row was reported as
        // finished.
        grade_rows(
            {&rows[0], &rows[1]}, 4,
            [&](int done, int) {
                most_done = std::max(most_done, done);
                cancel = true;
            },
            &cancel);
        QCOMPARE(most_done, 0);
        for (const Graded_runs &row : rows) {
            // A cancelled row keeps the state of one not yet graded, with no verdict and a mean of
            // 0, so an estimate from part of the runs cannot pass for a result.
            QCOMPARE(row.verdicts[0].verdict, Verdict::No_data);
            QCOMPARE(row.estimates[0].mean, 0.0);
        }
        // Not cancelled, the same rows are judged.
        grade_rows({&rows[0]}, 4);
        QVERIFY(rows[0].verdicts[0].verdict != Verdict::No_data);
        QVERIFY(rows[0].estimates[0].mean > 0.9);
    }
};

// Supplies main() with a QCoreApplication and no GUI, so the tests need no display. The moc file
// is included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(Tst_grading)
#include "tst_grading.moc"
