/*
 * Runs the built batch program as a separate process with fixed arguments and compares its JSON
 * with a stored file for each row. A row's name is also its file's name, and its arguments carry
 * their own seed, so the output can be repeated. The parsed documents are compared, not their
 * bytes, and a mismatch is reported as the path of the first differing value. In update mode the
 * output is written to the file first and then goes through the same comparison.
 */
#include "fixtures/built_program.h"
#include "fixtures/text_lines.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cmath>

// The batch command's --json output of fixed-seed assignments, every group and
// every pair of laws, against the files committed under fixtures/golden/: a
// change of the program's numbers or of their output shows here. A change made
// on purpose updates the files, by a run with HOMEWORK_UPDATE_GOLDEN=1 set, and
// says why in its commit.

namespace {

// The batch command's output for these arguments, or an empty array when it failed.
QByteArray batch_json(const QStringList &arguments, QString &error)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the two display variables the program has no screen to connect to, so a batch run
    // that needed one would fail here.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(built_program("batch", "homework-batch"), QStringList(arguments) << "--json");
    // Generous: the sanitizers' builds on a loaded machine run many times slower.
    if (!process.waitForFinished(300000)) {
        // Reached both when the time runs out and when the program could not be started;
        // errorString tells the two apart. A process still running is killed when the QProcess is
        // destroyed on return.
        error = "did not finish: " + process.errorString();
        return {};
    }
    // The exit code has a meaning only after a normal exit, so a crash is tested for separately.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QString("exit code %1: %2")
                    .arg(process.exitCode())
                    .arg(QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    return with_newlines(process.readAllStandardOutput());
}

// Where two JSON values first differ, as a path, or empty when they are equal.
// Off glibc the C library's functions may round a last bit otherwise, and a
// run's sums carry that on, so numbers are equal there to nine digits.
QString first_difference(const QJsonValue &got, const QJsonValue &want, const QString &path)
{
    // Settled first, because the branches below look at the type of one value only and read both
    // by it.
    if (got.type() != want.type())
        return path + ": of another type";
    if (got.isObject()) {
        // QJsonObject keeps its keys sorted, so this compares names and not the order in the text.
        // After it, each key of one object is known to be in the other.
        const QJsonObject a = got.toObject(), b = want.toObject();
        if (a.keys() != b.keys())
            return path + ": keys " + a.keys().join(",") + " for " + b.keys().join(",");
        // The search goes down in key order and stops at the first difference, with the path
        // growing on the way, as in ".summary.tv_runs".
        for (const QString &key : b.keys())
            if (QString d = first_difference(a[key], b[key], path + "." + key); !d.isEmpty())
                return d;
        return {};
    }
    if (got.isArray()) {
        const QJsonArray a = got.toArray(), b = want.toArray();
        // Checked before the loop, so that the index below is valid in both arrays.
        if (a.size() != b.size())
            return path + QString(": %1 items for %2").arg(a.size()).arg(b.size());
        for (qsizetype i = 0; i < b.size(); ++i)
            if (QString d = first_difference(a[i], b[i], path + QString("[%1]").arg(i));
                !d.isEmpty())
                return d;
        return {};
    }
    if (got.isDouble()) {
        const double a = got.toDouble(), b = want.toDouble();
#ifdef __GLIBC__
        const double tolerance = 0;
#else
        // Relative to the stored number: 1000 may be off by 1e-6. A stored 0 allows no deviation.
        const double tolerance = 1e-9 * std::abs(b);
#endif
        // With a tolerance of 0 this asks for equal doubles. The message prints 17 digits, enough
        // to tell any two doubles apart, where fewer could show the same text twice.
        if (std::abs(a - b) > tolerance)
            return path + QString(": %1 for %2").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17);
        return {};
    }
    // What is left are strings, booleans and null, compared as they are.
    return got == want
               ? QString()
               : path + ": " + got.toVariant().toString() + " for " + want.toVariant().toString();
}

} // namespace

class Tst_batch_golden : public QObject
{
    Q_OBJECT

private slots:
    void same_output_data();
    void same_output();
};

// Builds the table of runs: 2 groups × 3 failure laws × 3 repair laws make 18 rows from the loops,
// and the rows after them are written out one by one. A new row needs a name of its own and a
// stored file under that name.
void Tst_batch_golden::same_output_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Moderate parameters: some tens to thousands of cycles per element.
    const QStringList laws{"exp", "norm", "weibull"};
    // The three laws are set to a like scale: a rate of 100 × 10^-5 1/h is a mean of 1000 h, as is
    // the normal law's. The Weibull law takes 1000 as its t1 with shape 2.
    const auto failure = [](const QString &law) -> QStringList {
        if (law == "exp")
            return {"--failure-lambda", "100"};
        if (law == "norm")
            return {"--failure-t1", "1000", "--failure-sigma", "200"};
        return {"--failure-nu", "2", "--failure-t1", "1000"};
    };
    // The same for repairs: 10000 × 10^-5 1/h is a mean of 10 h. One cycle with exponential laws
    // then takes about 1010 h, so an element goes through about 100 of them in the 10^5 h of the
    // rows below.
    const auto repair = [](const QString &law) -> QStringList {
        if (law == "exp")
            return {"--repair-lambda", "10000"};
        if (law == "norm")
            return {"--repair-t1", "10", "--repair-sigma", "3"};
        return {"--repair-nu", "1.5", "--repair-t1", "10"};
    };
    // Counts up through the loops, 1 to 18, and the rows after them go on from 19. Changing the
    // order of the loops or adding a law moves the seeds of later rows, and their stored files no
    // longer match.
    int seed = 1;
    for (int group : {0, 1})
        for (const QString &failure_law : laws)
            for (const QString &repair_law : laws) {
                QStringList arguments{"--group",   QString::number(group), "--failure-law",
                                      failure_law, "--repair-law",         repair_law};
                arguments << failure(failure_law) << repair(repair_law) << "--time"
                          << "5"
                          << "--seed" << QString::number(seed++);
                // Gives names such as g0-exp-exp, whose expected output is then g0-exp-exp.json.
                QTest::addRow("g%d-%s-%s", group, qPrintable(failure_law), qPrintable(repair_law))
                    << arguments;
            }

    // The third group's fixed laws.
    QTest::newRow("g2-fixed") << QStringList{"--group",         "2",    "--failure-nu", "1",
                                             "--failure-t1",    "1000", "--failure-t",  "1000",
                                             "--failure-sigma", "100",  "--repair-mu",  "0.1",
                                             "--time",          "5",    "--seed",       "19"};
    QTest::newRow("g2-wear") << QStringList{"--group",         "2",   "--failure-nu", "3",
                                            "--failure-t1",    "500", "--failure-t",  "800",
                                            "--failure-sigma", "300", "--repair-mu",  "0.05",
                                            "--time",          "4",   "--seed",       "20"};
    QTest::newRow("g2-early") << QStringList{"--group",         "2",    "--failure-nu", "0.5",
                                             "--failure-t1",    "2000", "--failure-t",  "300",
                                             "--failure-sigma", "50",   "--repair-mu",  "1",
                                             "--time",          "6",    "--seed",       "21"};
    QTest::newRow("g2-runs") << QStringList{
        "--group",     "2",    "--failure-nu",    "1.5", "--failure-t1", "1000",
        "--failure-t", "1000", "--failure-sigma", "100", "--repair-mu",  "0.2",
        "--time",      "4",    "--runs",          "8",   "--seed",       "22"};

    // The starting assignment, replications, long tests and laws at their edges.
    QTest::newRow("start") << QStringList{"--seed", "23"};
    // Twenty runs shared by three threads must give the stored output each time, so the result may
    // not depend on which thread takes which run or finishes first.
    QTest::newRow("start-runs") << QStringList{"--runs", "20", "--threads", "3", "--seed", "24"};
    QTest::newRow("g1-weibull-runs")
        << QStringList{"--group",      "1",   "--failure-law",   "weibull", "--failure-nu", "2",
                       "--failure-t1", "1e4", "--repair-lambda", "50",      "--time",       "6",
                       "--runs",       "6",   "--seed",          "25"};
    // The spread is larger than the mean, so an untruncated normal law would put about a quarter
    // of the failure times (100 / 150 = 0.67 sigma) and nearly a third of the repair times below
    // 0. The row fixes how such laws come out.
    QTest::newRow("g0-norm-wide") << QStringList{
        "--failure-law", "norm", "--failure-t1", "100", "--failure-sigma", "150",
        "--repair-law",  "norm", "--repair-t1",  "5",   "--repair-sigma",  "10",
        "--time",        "5",    "--seed",       "26"};
    // Both shapes are below 1, where the rate falls with age: many short periods and a few very
    // long ones.
    QTest::newRow("g0-weibull-early")
        << QStringList{"--failure-law", "weibull", "--failure-nu", "0.4", "--failure-t1", "300",
                       "--repair-law",  "weibull", "--repair-nu",  "0.7", "--repair-t1",  "2",
                       "--time",        "5",       "--seed",       "27"};
    QTest::newRow("g1-exp-long") << QStringList{"--group",         "1",    "--failure-lambda", "10",
                                                "--repair-lambda", "1000", "--time",           "7",
                                                "--seed",          "28"};
    // A rate of 10^-5 1/h means 10^5 h between an element's failures, ten times the 10^4 h tested.
    // An element gets through the test without failing with a chance of about exp(-0.1), or 90 %,
    // so the row covers output with few or no failures.
    QTest::newRow("g0-rare") << QStringList{"--failure-lambda", "1", "--repair-lambda", "100",
                                            "--time",           "4", "--seed",          "29"};
    // The seed is 2^64 - 1, the largest an unsigned 64-bit number holds, here together with
    // several runs.
    QTest::newRow("g1-norm-weibull-runs")
        << QStringList{"--group",      "1",       "--failure-law",   "norm",
                       "--failure-t1", "3000",    "--failure-sigma", "500",
                       "--repair-law", "weibull", "--repair-nu",     "3",
                       "--repair-t1",  "40",      "--time",          "5",
                       "--runs",       "4",       "--seed",          "18446744073709551615"};
}

void Tst_batch_golden::same_output()
{
    QFETCH(QStringList, arguments);
    QString error;
    const QByteArray got = batch_json(arguments, error);
    // Stops before the stored file is touched, so in update mode a failed run does not replace a
    // good file with empty output.
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // QFINDTESTDATA gives an empty string when the folder is not found; without the check the file
    // name below would point to the root folder.
    const QString folder = QFINDTESTDATA("fixtures/golden");
    QVERIFY(!folder.isEmpty());
    QFile file(folder + "/" + QTest::currentDataTag() + ".json");
    if (qEnvironmentVariableIsSet("HOMEWORK_UPDATE_GOLDEN")) {
        // Opening for writing empties the old file. A short write counts as a failure, because it
        // would leave a truncated file behind.
        QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(got) == got.size(),
                 qPrintable(file.fileName()));
        // Closing writes out what is still buffered, and the same QFile can then be opened again
        // for reading.
        file.close();
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QJsonParseError parse;
    const QJsonDocument want = QJsonDocument::fromJson(file.readAll(), &parse);
    // Each parse is checked on its own: two texts that both failed to parse would give two empty
    // objects, and those are equal.
    QVERIFY2(parse.error == QJsonParseError::NoError, qPrintable(parse.errorString()));
    const QJsonDocument document = QJsonDocument::fromJson(got, &parse);
    QVERIFY2(parse.error == QJsonParseError::NoError, qPrintable(parse.errorString()));

    const QString difference = first_difference(document.object(), want.object(), "");
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Runs with a QCoreApplication and no GUI; the program under test is a process of its own.
QTEST_GUILESS_MAIN(Tst_batch_golden)
#include "tst_batch_golden.moc"
