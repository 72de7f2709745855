/*
 * Checks the wording of the progress messages and the moments at which Run_progress writes them.
 * The wording is compared as plain strings, row by row. Run_progress is handed made-up counts,
 * shares and seconds, so its timing rules are tested without waiting them out, and what it wrote
 * is read back from a temporary file or from the far end of a pseudo-terminal. Between them, the
 * stream tests hold that a file gets nothing, a terminal gets one line rewritten in place once a
 * second has passed, and shorter work leaves no trace.
 */
#include "Run_progress.h"

#include <QTest>

#include <cstdio>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// unique_ptr does not call its deleter on null, so a file that failed to open never reaches
// fclose().
struct File_closer
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, File_closer>;

// Everything written into the file so far.
QByteArray contents(std::FILE *file)
{
    // C requires a flush or a repositioning between writing to a stream and reading from it; the
    // rewind then makes the reading start at the first byte.
    std::fflush(file);
    std::rewind(file);
    QByteArray bytes;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, qsizetype(n));
    return bytes;
}

#ifdef Q_OS_UNIX
// A pseudo-terminal: what is written on its terminal side is read on the other.
struct Terminal
{
    int controller = -1;
    File side;

    // A failure at any step that yields no stream leaves `side` null, which the tests take as the
    // sign to skip.
    Terminal()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        controller = posix_openpt(O_RDWR | O_NOCTTY);
        if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0)
            return;
        const int fd = open(ptsname(controller), O_RDWR | O_NOCTTY);
        if (fd < 0)
            return;
        // Raw: what is written arrives as it is, no newline made "\r\n".
        termios mode;
        if (tcgetattr(fd, &mode) == 0) {
            cfmakeraw(&mode);
            tcsetattr(fd, TCSANOW, &mode);
        }
        // The stream takes over the descriptor, so closing `side` closes it too.
        side.reset(fdopen(fd, "w"));
    }
    ~Terminal()
    {
        // Closed explicitly, because members are destroyed only after this body: text still
        // buffered goes out while the controller is open.
        side.reset();
        if (controller >= 0)
            close(controller);
    }

    // What has reached the terminal so far.
    QByteArray read_all() const
    {
        QByteArray bytes;
        pollfd ready = {controller, POLLIN, 0};
        char buffer[256];
        // Reading ends once nothing has arrived for 100 ms, so a silent terminal costs that wait
        // and gives an empty array. `side` is not flushed here: the writer must have flushed it.
        while (poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN)) {
            const ssize_t n = read(controller, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, qsizetype(n));
        }
        return bytes;
    }
};
#endif

} // namespace

class Tst_run_progress : public QObject
{
    Q_OBJECT

private slots:
    void line_counts_the_runs_and_the_seconds_data();
    void line_counts_the_runs_and_the_seconds();
    void line_counts_a_tables_rows();
    void long_work_is_announced_with_its_estimate_data();
    void long_work_is_announced_with_its_estimate();
    void nothing_goes_to_a_stream_that_is_not_a_terminal();
    void a_terminal_sees_one_line_written_over_after_a_second();
    void short_work_leaves_a_terminal_untouched();
};

void Tst_run_progress::line_counts_the_runs_and_the_seconds_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("runs");
    QTest::addColumn<double>("least_share");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("line");
    QTest::newRow("one run under way")
        << 0 << 1 << 0.42 << 5.94 << "Simulated:  42.0% of the test time, 5.9 s";
    // Not a whole run until it is one.
    QTest::newRow("one run nearly done")
        << 0 << 1 << 0.9999 << 75.0 << "Simulated:  99.9% of the test time, 75.0 s";
    QTest::newRow("one run done") << 1 << 1 << 1.0 << 80.0
                                  << "Simulated: 100.0% of the test time, 80.0 s";
    QTest::newRow("one run begun")
        << 0 << 1 << 0.0 << 1.0 << "Simulated:   0.0% of the test time, 1.0 s";
    QTest::newRow("a long run's first steps")
        << 0 << 1 << 0.0042 << 100.0 << "Simulated:   0.4% of the test time, 100.0 s";
    // With several runs the line gives the count of finished ones and the least share: 0.075
    // becomes 7.5%, and 2.44 s is shown as 2.4.
    QTest::newRow("many runs") << 3 << 60 << 0.075 << 2.44
                               << "Runs done: 3 of 60, the slowest at   7.5%, 2.4 s";
    QTest::newRow("many runs done")
        << 60 << 60 << 1.0 << 9.0 << "Runs done: 60 of 60, the slowest at 100.0%, 9.0 s";
    // A clock that went back, or no share at all, shows nothing done.
    QTest::newRow("share below 0")
        << 0 << 1 << -0.5 << 1.0 << "Simulated:   0.0% of the test time, 1.0 s";
    // NaN fails every ordered comparison, so limiting the share with < and > alone would let it
    // through to the text.
    QTest::newRow("share not a number") << 0 << 2 << std::numeric_limits<double>::quiet_NaN() << 1.0
                                        << "Runs done: 0 of 2, the slowest at   0.0%, 1.0 s";
    QTest::newRow("share above 1")
        << 0 << 1 << 1.5 << 1.0 << "Simulated: 100.0% of the test time, 1.0 s";
}

void Tst_run_progress::line_counts_the_runs_and_the_seconds()
{
    QFETCH(int, done);
    QFETCH(int, runs);
    QFETCH(double, least_share);
    QFETCH(double, seconds);
    QFETCH(QString, line);
    QCOMPARE(progress_line(done, runs, least_share, seconds), line);
}

// A table's rows, whose runs go on together: no run's share, and a table of
// one row is still counted in rows.
void Tst_run_progress::line_counts_a_tables_rows()
{
    QCOMPARE(rows_progress_line(3, 25, 2.44), QString("Rows done: 3 of 25, 2.4 s"));
    QCOMPARE(rows_progress_line(0, 1, 1.0), QString("Rows done: 0 of 1, 1.0 s"));
}

void Tst_run_progress::long_work_is_announced_with_its_estimate_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("notice");
    // 150 s are exactly 2.5 min and must round up to 3; rounding halves to even would give 2.
    // Below, 3500 / 60 = 58.3 gives 58.
    QTest::newRow("minutes") << 150.0 << "homework-batch: this is expected to take about 3 min\n";
    QTest::newRow("under an hour")
        << 3500.0 << "homework-batch: this is expected to take about 58 min\n";
    QTest::newRow("hours") << 2.7 * 3600
                           << "homework-batch: this is expected to take about 2.7 h\n";
}

void Tst_run_progress::long_work_is_announced_with_its_estimate()
{
    QFETCH(double, seconds);
    QFETCH(QString, notice);
    QCOMPARE(long_work_notice(seconds), notice);
}

void Tst_run_progress::nothing_goes_to_a_stream_that_is_not_a_terminal()
{
    const File file(std::tmpfile());
    QVERIFY(file);
    QVERIFY(!is_terminal(file.get()));
    Run_progress progress(file.get(), 10);
    // The times run from 1 to 11 s, past the first silent second, so the silence comes from the
    // kind of stream and not from the timing.
    for (int done = 0; done <= 10; ++done)
        progress.update(done, 0.5, 1.0 + done);
    progress.finish();
    QCOMPARE(contents(file.get()), QByteArray());
}

void Tst_run_progress::a_terminal_sees_one_line_written_over_after_a_second()
{
#ifdef Q_OS_UNIX
    const Terminal terminal;
    if (!terminal.side)
        QSKIP("this system gives no pseudo-terminal");
    QVERIFY(is_terminal(terminal.side.get()));
    Run_progress progress(terminal.side.get(), 60);
    // Still within the first second, so nothing is written. The line at 1.2 s is the first; 1.25
    // comes 0.05 s after it and is dropped, 2.0 comes 0.8 s after it and is written.
    progress.update(0, 0.1, 0.5);
    progress.update(2, 0.5, 1.2);
    progress.update(3, 0.6, 1.25); // too soon after the last line
    progress.update(7, 0.05, 2.0);
    progress.update(60, 1.0, 2.01); // the last one always
    progress.finish();
    // Each line starts with a carriage return and the single newline comes at the end. The
    // percentage is padded to a fixed width, so no line here is shorter than the one it covers.
    QCOMPARE(terminal.read_all(), "\rRuns done: 2 of 60, the slowest at  50.0%, 1.2 s"
                                  "\rRuns done: 7 of 60, the slowest at   5.0%, 2.0 s"
                                  "\rRuns done: 60 of 60, the slowest at 100.0%, 2.0 s\n");
#else
    QSKIP("a pseudo-terminal is made here only on Unix");
#endif
}

void Tst_run_progress::short_work_leaves_a_terminal_untouched()
{
#ifdef Q_OS_UNIX
    const Terminal terminal;
    if (!terminal.side)
        QSKIP("this system gives no pseudo-terminal");
    Run_progress progress(terminal.side.get(), 5);
    // The times reach 0.5 s at most, so even the update that completes the work stays silent, and
    // finish() must not add a lone newline.
    for (int done = 0; done <= 5; ++done)
        progress.update(done, 0.2 * done, 0.1 * done);
    progress.finish();
    QCOMPARE(terminal.read_all(), QByteArray());
#else
    QSKIP("a pseudo-terminal is made here only on Unix");
#endif
}

QTEST_APPLESS_MAIN(Tst_run_progress)
#include "tst_run_progress.moc"
