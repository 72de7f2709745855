#include "fixtures/built_program.h"
#include "fixtures/folder_state.h"
#include "fixtures/peak_memory.h"
#include "fixtures/text_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#endif

namespace {

struct Command
{
    int exit_code = -1;
    QString out;
    QString err;
};

using Process_setup = std::function<void(QProcess &)>;

QString batch_program()
{
    return built_program("batch", "homework-batch");
}

// The tests' environment without a display and without a platform chosen.
QProcessEnvironment displayless_environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    return environment;
}

// The built command, in the tests' working folder or the given one, without a display and
// without a platform chosen for it; setup may redirect its channels.
Command run_command(const QStringList &arguments, const QString &folder = {},
                    const Process_setup &setup = {})
{
    QProcess process;
    process.setProcessEnvironment(displayless_environment());
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (setup)
        setup(process);
    process.start(batch_program(), arguments);
    Command command;
    // Generous: the sanitizers' builds on a loaded machine run many times slower.
    if (!process.waitForFinished(300000))
        return command;
    command.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    command.out = QString::fromUtf8(with_newlines(process.readAllStandardOutput()));
    command.err = QString::fromUtf8(with_newlines(process.readAllStandardError()));
    return command;
}

} // namespace

Q_DECLARE_METATYPE(Process_setup)

class Tst_batch_command : public QObject
{
    Q_OBJECT

private slots:
    void runs_without_a_display();
    void a_long_run_keeps_no_records();
    void long_work_prints_no_progress_where_no_one_watches();
    void long_work_says_so_first_on_a_terminal_data();
    void long_work_says_so_first_on_a_terminal();
    void bad_input_gives_one_line_on_standard_error();
    void version_is_the_projects();
    void report_is_rendered_without_a_display();
    void report_ignores_the_inherited_platform_data();
    void report_ignores_the_inherited_platform();
    void report_from_an_empty_folder_uses_the_builtin_fragments();
    void report_waits_for_another_writer();
    void report_while_another_program_writes_one_fails();
    void report_without_a_runtime_folder_prints_nothing_on_standard_error();
    void report_after_a_killed_one_leaves_its_own_whole_set();
    void results_that_cannot_be_written_give_exit_code_1_data();
    void results_that_cannot_be_written_give_exit_code_1();
    void table_output_is_whole_past_a_nul();
    void long_table_takes_no_more_memory();
    void handed_in_reports_are_checked();
};

void Tst_batch_command::runs_without_a_display()
{
    const Command command = run_command({"--seed", "5", "--group", "ЛК7-102"});
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    QVERIFY(command.out.startsWith("Group ЛК7-102 (6 elements), test time 10^5 h\n"));
    QVERIFY(command.out.contains("\nSeed: 5\nAvailability: "));
}

void Tst_batch_command::a_long_run_keeps_no_records()
{
    // Group 1 at rate 0.1 both ways: some 6000 events over 10^4 h, 6·10^6 over
    // 10^7 h, whose records would take near 200 MB.
    const QStringList assignment = {
        "--seed",          "1",     "--group", "1", "--failure-lambda", "10000",
        "--repair-lambda", "10000", "--time"};
    const std::optional<long long> short_run =
        peak_resident_memory(batch_program(), assignment + QStringList{"4"});
    if (!short_run)
        QSKIP("the peak memory of a finished child is read here only on Linux and Windows");
    const std::optional<long long> long_run =
        peak_resident_memory(batch_program(), assignment + QStringList{"7"});
    QVERIFY(*short_run > 0 && long_run && *long_run > 0);
    QVERIFY2(*long_run < *short_run + (16 << 20),
             qPrintable(QString("%1 MB against %2 MB").arg(*long_run >> 20).arg(*short_run >> 20)));
}

void Tst_batch_command::long_work_prints_no_progress_where_no_one_watches()
{
    // Some 6·10^7 events on one thread: well over the second after which a
    // terminal is shown how far the runs got.
    const Command command =
        run_command({"--seed", "1", "--group", "1", "--failure-lambda", "170000", "--repair-lambda",
                     "170000", "--time", "6", "--runs", "6", "--threads", "1"});
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    QVERIFY(command.out.contains("\nRuns: 6, each from its own stream of the seed\n"));
}

void Tst_batch_command::long_work_says_so_first_on_a_terminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("opening");
    // Some 6·10^10 events at group 2's 45 ns: most of an hour.
    QTest::newRow("a run of hours")
        << QStringList{"--group",         "2",      "--failure-t1", "0.001",
                       "--failure-nu",    "1",      "--failure-t",  "0.001",
                       "--failure-sigma", "0.0001", "--repair-mu",  "1000000",
                       "--time",          "7"}
        << QByteArray("homework-batch: this is expected to take about 45 min\n");
    QTest::newRow("a short run") << QStringList{"--seed", "5"} << QByteArray();
}

void Tst_batch_command::long_work_says_so_first_on_a_terminal()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, opening);
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(controller >= 0 && grantpt(controller) == 0 && unlockpt(controller) == 0);
    const QByteArray side = ptsname(controller);
    const Process_setup on_terminal = [&](QProcess &process) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setChildProcessModifier([&side] {
            const int terminal = ::open(side.constData(), O_RDWR | O_NOCTTY);
            termios mode;
            if (terminal >= 0 && tcgetattr(terminal, &mode) == 0) {
                cfmakeraw(&mode);
                tcsetattr(terminal, TCSANOW, &mode);
            }
            ::dup2(terminal, STDERR_FILENO);
        });
    };
    QProcess process;
    process.setProcessEnvironment(displayless_environment());
    on_terminal(process);
    process.start(batch_program(), arguments);
    QVERIFY(process.waitForStarted(30000));
    // What reaches the terminal first, until the line ends or the run does.
    QByteArray told;
    pollfd ready = {controller, POLLIN, 0};
    char buffer[256];
    while (!told.contains('\n') && poll(&ready, 1, opening.isEmpty() ? 2000 : 30000) > 0) {
        const ssize_t n = read(controller, buffer, sizeof buffer);
        if (n <= 0)
            break;
        told.append(buffer, qsizetype(n));
    }
    process.kill();
    process.waitForFinished(30000);
    ::close(controller);
    // The notice, whole, before anything else; else nothing at all.
    QCOMPARE(opening.isEmpty() ? told : told.left(told.indexOf('\n') + 1), opening);
#else
    QSKIP("a pseudo-terminal is made here only on Linux");
#endif
}

void Tst_batch_command::bad_input_gives_one_line_on_standard_error()
{
    const Command command = run_command({"--time", "9"});
    QCOMPARE(command.exit_code, 2);
    QCOMPARE(command.out, QString());
    QCOMPARE(command.err, "homework-batch: --time: expected an integer from 4 to 7, got \"9\"\n");
}

void Tst_batch_command::version_is_the_projects()
{
    for (const char *option : {"--version", "-v"}) {
        const Command command = run_command({"--seed", "5", option});
        QCOMPARE(command.exit_code, 0);
        QCOMPARE(command.err, QString());
        QCOMPARE(command.out, "homework-batch 1.0\n");
    }
    QVERIFY(run_command({"--help"}).out.contains("--version"));
}

void Tst_batch_command::report_is_rendered_without_a_display()
{
    QTemporaryDir work;
    const Command command = run_command({"--seed", "5", "--report", "."}, work.path());
    QCOMPARE(command.exit_code, 0);
    const QString document = QDir(work.path()).filePath("report/report.htm");
    QVERIFY(
        command.out.endsWith("\nReport written to " + QDir::toNativeSeparators(document) + "\n"));
    QVERIFY(QFile(document).size() > 0);
    QVERIFY(QFile::exists(QDir(work.path()).filePath("report/1.png")));
    QVERIFY(QFile::exists(QDir(work.path()).filePath("report/2.png")));
}

void Tst_batch_command::report_ignores_the_inherited_platform_data()
{
    QTest::addColumn<QString>("platform");
    // A desktop user's session over ssh: xcb named, no display to reach.
    QTest::newRow("xcb without a display") << "xcb";
    QTest::newRow("a platform the toolkit lacks") << "no-such-platform";
}

void Tst_batch_command::report_ignores_the_inherited_platform()
{
    QFETCH(QString, platform);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const Process_setup inherited = [&](QProcess &process) {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        process.setProcessEnvironment(environment);
    };
    const Command command =
        run_command({"--seed", "5", "--group", "2", "--report", "."}, work.path(), inherited);
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    const QDir report(QDir(work.path()).filePath("report"));
    QCOMPARE(report.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"1.png", "2.png", "logic3.png", "report.htm", "run.json"}));
    QVERIFY(QFile(report.filePath("report.htm")).size() > 0);
    QCOMPARE(QImage(report.filePath("1.png")).size(), QSize(700, 420));
}

void Tst_batch_command::report_from_an_empty_folder_uses_the_builtin_fragments()
{
    const QString shipped = QFINDTESTDATA("../reporting/templates");
    QVERIFY(!shipped.isEmpty());
    QFile first_fragment(QDir(shipped).filePath("report1_variant.txt"));
    QVERIFY(first_fragment.open(QIODevice::ReadOnly));
    // Its text, without the byte-order mark, which stays out of the report.
    const QByteArray opening = first_fragment.readAll().mid(3);
    QVERIFY(opening.size() > 100);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const Command command =
        run_command({"--seed", "5", "--group", "2", "--report", "."}, work.path());
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    const QDir report(QDir(work.path()).filePath("report"));
    QCOMPARE(report.entryList(QDir::Files, QDir::Name),
             (QStringList{"1.png", "2.png", "logic3.png", "report.htm", "run.json"}));
    // Only the report was written: no fragments were copied here.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"report"});
    QFile document(report.filePath("report.htm"));
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QByteArray html = with_newlines(document.readAll());
    QVERIFY(html.startsWith(opening));
    QVERIFY(html.contains("<img src=\"logic3.png\""));
    QVERIFY(html.endsWith("</html>\n"));
    QCOMPARE(QImage(report.filePath("logic3.png")).isNull(), false);
}

// The report folder's lock, as a writer of another program holds it.
QString writers_lock(const QString &report_folder)
{
    return QDir(report_folder).filePath(".file-set.lock");
}

void Tst_batch_command::report_waits_for_another_writer()
{
    QTemporaryDir work;
    QVERIFY(work.isValid() && QDir(work.path()).mkdir("report"));
    const QString report = QDir(work.path()).filePath("report");
    QLockFile other(writers_lock(report));
    QVERIFY(other.tryLock(0));
    // The other lets go while the command waits for it.
    std::thread letting_go([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other.unlock();
    });
    const Command command =
        run_command({"--seed", "5", "--group", "2", "--report", "."}, work.path());
    letting_go.join();
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    QCOMPARE(
        QDir(report).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{"1.png", "2.png", "logic3.png", "report.htm", "run.json"}));
}

void Tst_batch_command::report_while_another_program_writes_one_fails()
{
    QTemporaryDir work;
    QVERIFY(work.isValid() && QDir(work.path()).mkdir("report"));
    const QString report = QDir(work.path()).filePath("report");
    QFile earlier(QDir(report).filePath("report.htm"));
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier report") == 14);
    earlier.close();
    QLockFile other(writers_lock(report));
    QVERIFY(other.tryLock(0));
    const Command command = run_command({"--seed", "5", "--report", "."}, work.path());
    QCOMPARE(command.exit_code, 1);
    QCOMPARE(command.err,
             "homework-batch: report not written: another program is writing a report in " + report
                 + "\n");
    QCOMPARE(
        QDir(report).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{".file-set.lock", "report.htm"}));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier report"));
}

void Tst_batch_command::report_without_a_runtime_folder_prints_nothing_on_standard_error()
{
    QTemporaryDir work;
    QTemporaryDir temporary;
    QVERIFY(work.isValid() && temporary.isValid());
    const Process_setup no_runtime_folder = [&](QProcess &process) {
        QProcessEnvironment environment = process.processEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        environment.insert("TMPDIR", temporary.path());
        process.setProcessEnvironment(environment);
    };
    const Command command =
        run_command({"--seed", "5", "--report", "."}, work.path(), no_runtime_folder);
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    QVERIFY(QFileInfo::exists(QDir(work.path()).filePath("report/report.htm")));
    // Nothing was left in the temporary folder: no runtime folder of the toolkit's making, nor one of the command's.
    QCOMPARE(
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

void Tst_batch_command::report_after_a_killed_one_leaves_its_own_whole_set()
{
#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
    // Every run without a runtime folder, so that each makes its own in `temporary`.
    QTemporaryDir temporary;
    QTemporaryDir reference;
    QVERIFY(temporary.isValid() && reference.isValid());
    QProcessEnvironment environment = displayless_environment();
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", temporary.path());
#ifdef Q_OS_WIN
    // The temporary folder Windows names, for whatever a run may leave there.
    environment.insert("TMP", QDir::toNativeSeparators(temporary.path()));
    environment.insert("TEMP", QDir::toNativeSeparators(temporary.path()));
#endif
    const QStringList killed_arguments{"--seed", "5", "--report", "."};
    const QStringList next_arguments{"--seed", "7", "--report", "."};

    // The next report's own set, made whole, and how long a report takes.
    QElapsedTimer timer;
    timer.start();
    QProcess clean;
    clean.setProcessEnvironment(environment);
    clean.setWorkingDirectory(reference.path());
    clean.start(batch_program(), next_arguments);
    QVERIFY(clean.waitForFinished(60000));
    QCOMPARE(clean.exitCode(), 0);
    const qint64 report_ms = std::max<qint64>(timer.elapsed(), 10);
    const QMap<QString, QByteArray> own_set =
        folder_state(QDir(reference.path()).filePath("report"));
    QCOMPARE(own_set.keys(),
             (QStringList{"1.png", "2.png", "logic1.png", "report.htm", "run.json"}));

    // Killed at random moments, mostly late, where the files are written and
    // swapped; by SIGKILL or SIGTERM (Ctrl-C's SIGINT ends it as SIGTERM does).
    // The lanes run side by side, each in a folder of its own.
    // On Windows kill() is TerminateProcess, which, as SIGKILL, leaves the run
    // no moment to clean up; terminate() only posts WM_CLOSE to its windows, of
    // which a console program has none, so every kill there is a hard one.
    // Under Wine, where the Windows build's tests run, each start of a program
    // takes up to a second: there a fifth as many kills.
    constexpr int lanes = 4;
#ifdef Q_OS_WIN
    constexpr bool only_hard_kills = true;
    constexpr int kills_per_lane = 5;
#else
    constexpr bool only_hard_kills = false;
    constexpr int kills_per_lane = 25;
#endif
    struct Kill
    {
        int delay_ms;
        bool hard;
    };
    std::mt19937 random(2112);
    std::uniform_int_distribution<int> delay(int(report_ms / 4), int(report_ms * 5 / 4));
    std::vector<std::vector<Kill>> plan(lanes);
    for (std::vector<Kill> &kills : plan)
        for (int i = 0; i < kills_per_lane; ++i)
            kills.push_back({delay(random), random() % 2 == 0 || only_hard_kills});

    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::vector<QStringList> faults(lanes);
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString folder = folders.back()->path();
        threads.emplace_back([&, lane, folder] {
            for (const Kill &kill : plan[std::size_t(lane)]) {
                QProcess killed;
                killed.setProcessEnvironment(environment);
                killed.setWorkingDirectory(folder);
                killed.start(batch_program(), killed_arguments);
                killed.waitForStarted(30000);
                std::this_thread::sleep_for(std::chrono::milliseconds(kill.delay_ms));
                if (kill.hard)
                    killed.kill();
                else
                    killed.terminate();
                killed.waitForFinished(30000);

                QProcess next;
                next.setProcessEnvironment(environment);
                next.setWorkingDirectory(folder);
                next.start(batch_program(), next_arguments);
                const bool finished = next.waitForFinished(60000);
                const QByteArray err = next.readAllStandardError();
                const QMap<QString, QByteArray> state =
                    folder_state(QDir(folder).filePath("report"));
                if (!finished || next.exitCode() != 0 || !err.isEmpty() || state != own_set)
                    faults[std::size_t(lane)].append(
                        QString("killed after %1 ms: exit %2, %3, left %4")
                            .arg(kill.delay_ms)
                            .arg(next.exitCode())
                            .arg(QString::fromUtf8(err))
                            .arg(state.keys().join(' ')));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &lane_faults : faults)
        QVERIFY2(lane_faults.isEmpty(), qPrintable(lane_faults.join('\n')));
    // No runtime folder outlived its run, killed or not.
    QCOMPARE(
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
#else
    QSKIP("the kills are made here only on Unix, by its signals, and on Windows");
#endif
}

void Tst_batch_command::results_that_cannot_be_written_give_exit_code_1_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sink");
    QTest::addColumn<Process_setup>("setup");
#ifdef Q_OS_UNIX
    // A full disk under the redirect; the device is only written to, as any command's output may be.
    const Process_setup full = [](QProcess &process) {
        process.setStandardOutputFile("/dev/full");
    };
    QTest::newRow("text into a full device") << QStringList{"--seed", "5"} << "/dev/full" << full;
    QTest::newRow("JSON into a full device")
        << QStringList{"--seed", "5", "--runs", "3", "--json"} << "/dev/full" << full;
    QTest::newRow("help into a full device") << QStringList{"--help"} << "/dev/full" << full;
    QTest::newRow("version into a full device") << QStringList{"--version"} << "/dev/full" << full;
    QTest::newRow("report, then text into a full device")
        << QStringList{"--seed", "5", "--report", "."} << "/dev/full" << full;
    // Closed in the started command just before it runs.
    const Process_setup closed = [](QProcess &process) {
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    };
    QTest::newRow("closed standard output")
        << QStringList{"--seed", "5", "--json"} << QString() << closed;
    QTest::newRow("report, then a closed standard output")
        << QStringList{"--seed", "5", "--report", "."} << QString() << closed;
#endif
}

void Tst_batch_command::results_that_cannot_be_written_give_exit_code_1()
{
#ifdef Q_OS_UNIX
    QFETCH(QStringList, arguments);
    QFETCH(QString, sink);
    QFETCH(Process_setup, setup);
    if (!sink.isEmpty() && !QFileInfo::exists(sink))
        QSKIP("this system has no such device");
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const Command command = run_command(arguments, work.path(), setup);
    QCOMPARE(command.exit_code, 1);
    const QString message = "homework-batch: cannot write the results: ";
    QVERIFY2(command.err.contains(message), qPrintable(command.err));
    // One line, the last.
    const QString line = command.err.mid(command.err.indexOf(message));
    QVERIFY2(line.endsWith("\n") && line.count('\n') == 1 && line.size() > message.size() + 1,
             qPrintable(command.err));
    if (arguments.contains("--report")) {
        // The report stands whole, and the results went into none of its files.
        QFile document(QDir(work.path()).filePath("report/report.htm"));
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QByteArray html = with_newlines(document.readAll());
        QVERIFY(html.endsWith("</html>\n"));
        QVERIFY(!html.contains("Availability: "));
        QCOMPARE(QImage(QDir(work.path()).filePath("report/1.png")).size(), QSize(700, 420));
    }
#else
    QSKIP("the full device and the closing of a started command's output are made only on Unix");
#endif
}

// A NUL in a cell ends neither the output nor the messages: they are
// written by their length.
void Tst_batch_command::table_output_is_whole_past_a_nul()
{
    QTemporaryDir dir;
    const QString table = dir.filePath("t.csv");
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("student,group,failure-lambda,repair-lambda,time\n"
                          "Иванов,1,1000,10000,4\n"
                          "Пет")
               + '\0' + "ров,1,1000,10000,4\nСидоров,1,1000,10000,4\n");
    file.close();
    const Command command = run_command({"--variants", table, "--runs", "2", "--seed", "1"});
    QCOMPARE(command.exit_code, 2);
    QCOMPARE(command.out.count("\r\n"), 4);
    QVERIFY(command.out.contains("\r\nСидоров,1,"));
    QVERIFY(command.out.contains(QString("Пет") + QChar(0) + "ров"));
    QVERIFY2(command.err.endsWith("строка 3: недопустимый символ NUL\n"), qPrintable(command.err));
}

// The rows go out as they are graded: a table of 10^5 rows takes little more
// memory than one of 10^3.
void Tst_batch_command::long_table_takes_no_more_memory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds freed memory in its quarantine");
#endif
    QTemporaryDir dir;
    const auto table_of = [&](int rows) {
        const QString path = dir.filePath(QString("rows-%1.csv").arg(rows));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("student,group,runs,time\n");
        for (int i = 0; i < rows; ++i)
            file.write(QString("Студент %1,0,1,4\n").arg(i).toUtf8());
        return path;
    };
    // Into a file: the output goes out as it is made there too, and Wine
    // writes to its null device a byte at a time.
    const auto peak_of = [&](int rows) {
        return peak_resident_memory(batch_program(),
                                    {"--variants", table_of(rows), "--seed", "1", "--out",
                                     dir.filePath(QString("out-%1.csv").arg(rows))});
    };
    const std::optional<long long> few = peak_of(1000);
    if (!few)
        QSKIP("the peak memory of a finished child is read here only on Linux and Windows");
    const std::optional<long long> many = peak_of(100000);
    QVERIFY(*few > 0 && many && *many > 0);
    const long long budget = 300LL * 99000;
    QVERIFY2(*many - *few <= budget, qPrintable(QString("%1 MB against %2 MB")
                                                    .arg(double(*many) / (1 << 20), 0, 'f', 1)
                                                    .arg(double(*few) / (1 << 20), 0, 'f', 1)));
}

// The command's own report repeats under the command's name and version; a
// folder that is not there is a row of its own and exit code 2.
void Tst_batch_command::handed_in_reports_are_checked()
{
    QTemporaryDir folder;
    QCOMPARE(
        run_command({"--seed", "3", "--time", "4", "--report", folder.filePath("a")}).exit_code, 0);
    const Command checked = run_command({"--check", folder.path()});
    QCOMPARE(checked.exit_code, 0);
    QVERIFY(checked.out.startsWith("folder;student;variant;"));
    QCOMPARE(checked.out.count(";воспроизведено;"), 1);
    const Command missing =
        run_command({"--check", folder.filePath("a"), folder.filePath("none"), "--json"});
    QCOMPARE(missing.exit_code, 2);
    const QJsonArray rows = QJsonDocument::fromJson(missing.out.toUtf8()).array();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toObject()["verdict"].toString(), QString("воспроизведено"));
    QCOMPARE(rows[1].toObject()["message"].toString(), QString("нет такой папки"));
    QVERIFY(missing.err.contains(QDir::toNativeSeparators(folder.filePath("none"))
                                 + ": нет такой папки"));
}

QTEST_GUILESS_MAIN(Tst_batch_command)
#include "tst_batch_command.moc"
