#include "batch/Run_progress.h"

#include <QTest>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

struct File_closer
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, File_closer>;

// Everything written into the file so far.
QByteArray contents(std::FILE *file)
{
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

    Terminal()
    {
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
        side.reset(fdopen(fd, "w"));
    }
    ~Terminal()
    {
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
    void line_counts_the_runs_and_the_seconds();
    void nothing_goes_to_a_stream_that_is_not_a_terminal();
    void a_terminal_sees_one_line_written_over_after_a_second();
    void short_work_leaves_a_terminal_untouched();
};

void Tst_run_progress::line_counts_the_runs_and_the_seconds()
{
    QCOMPARE(progress_line(3, 60, 2.44), "Runs done: 3 of 60, 2.4 s");
    QCOMPARE(progress_line(0, 1, 75), "Runs done: 0 of 1, 75.0 s");
}

void Tst_run_progress::nothing_goes_to_a_stream_that_is_not_a_terminal()
{
    const File file(std::tmpfile());
    QVERIFY(file);
    QVERIFY(!is_terminal(file.get()));
    Run_progress progress(file.get(), 10);
    for (int done = 0; done <= 10; ++done)
        progress.update(done, 1.0 + done);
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
    progress.update(0, 0.5);
    progress.update(2, 1.2);
    progress.update(3, 1.25); // too soon after the last line
    progress.update(7, 2.0);
    progress.update(60, 2.01); // the last one always
    progress.finish();
    QCOMPARE(terminal.read_all(), "\rRuns done: 2 of 60, 1.2 s\rRuns done: 7 of 60, 2.0 s"
                                  "\rRuns done: 60 of 60, 2.0 s\n");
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
    for (int done = 0; done <= 5; ++done)
        progress.update(done, 0.1 * done);
    progress.finish();
    QCOMPARE(terminal.read_all(), QByteArray());
#else
    QSKIP("a pseudo-terminal is made here only on Unix");
#endif
}

QTEST_APPLESS_MAIN(Tst_run_progress)
#include "tst_run_progress.moc"
