/*
 * Starts the two built programs as child processes and checks the help and version they print
 * without a display, and calls the option functions directly to see which command lines are
 * answered without a window. initTestCase() runs first and stores both paths, on which the process
 * tests depend. Those tests go through run_without_display(), which hands back exit code and both
 * output streams. The batch program is the reference: its help and version output are what the
 * other program's are held against.
 */
#include "command_line.h"
#include "fixtures/built_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Command
{
    // Stays -1 when the process does not start, runs too long or crashes, so a comparison with 0
    // fails in those cases as well.
    int exit_code = -1;
    QString out;
    QString err;
};

// The program run as from a console without a desktop session: no display,
// no platform chosen for it.
Command run_without_display(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Command command;
    // False after 60 seconds and also when the program could not be started. The child is killed
    // and waited for so that it is gone before process is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return command;
    }
    // exitCode() has no valid meaning after a crash, so it is read after a normal exit alone.
    command.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // A console on Windows ends its lines with CR LF.
    command.out = QString::fromUtf8(process.readAllStandardOutput()).replace(u"\r\n"_s, u"\n"_s);
    command.err = QString::fromUtf8(process.readAllStandardError()).replace(u"\r\n"_s, u"\n"_s);
    return command;
}

} // namespace

class Tst_command_line : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void own_options_are_told_from_the_toolkits_data();
    void own_options_are_told_from_the_toolkits();
    void help_is_printed_without_a_display_data();
    void help_is_printed_without_a_display();
    void version_is_printed_without_a_display_data();
    void version_is_printed_without_a_display();

private:
    QString program;
    QString batch;
};

// A failure here ends the run, since QtTest skips the test functions once initTestCase() has
// failed; the message is the path that was looked for.
void Tst_command_line::initTestCase()
{
    program = built_program(u"windows"_s, u"homework"_s);
    batch = built_program(u"batch"_s, u"homework-batch"_s);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QVERIFY2(QFileInfo(batch).isExecutable(), qPrintable(batch));
}

void Tst_command_line::own_options_are_told_from_the_toolkits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("answered");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("--help") << QStringList{u"--help"_s} << true;
    QTest::newRow("-h") << QStringList{u"-h"_s} << true;
    QTest::newRow("--version") << QStringList{u"--version"_s} << true;
    QTest::newRow("-v") << QStringList{u"-v"_s} << true;
    // -platform takes offscreen as its value; the program's own option behind that pair still has
    // to be found.
    QTest::newRow("after the toolkit's")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"--version"_s} << true;
    // Words of the toolkit holding an h or a v are not clusters of letters.
    QTest::newRow("-qwindowgeometry") << QStringList{u"-qwindowgeometry"_s, u"640x480"_s} << false;
    QTest::newRow("-reverse") << QStringList{u"-reverse"_s} << false;
    QTest::newRow("-style fusion") << QStringList{u"-style"_s, u"fusion"_s} << false;
    QTest::newRow("unknown") << QStringList{u"--nothing-of-ours"_s} << false;
}

void Tst_command_line::own_options_are_told_from_the_toolkits()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, answered);
    // The first word stands for the program's name, as in argv, and is not an option.
    const QStringList line = QStringList{u"homework"_s} + arguments;
    QCOMPARE(answered_without_window(line), answered);
    // The two functions must agree: the text is empty exactly where no answer is expected.
    QCOMPARE(command_line_answer(line).isEmpty(), !answered);
}

void Tst_command_line::help_is_printed_without_a_display_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << u"--help"_s;
    QTest::newRow("-h") << u"-h"_s;
}

void Tst_command_line::help_is_printed_without_a_display()
{
    QFETCH(QString, option);
    const Command command = run_without_display(program, {option});
    QCOMPARE(command.exit_code, 0);
    // Complaints about a missing display would land here, so the stream has to be empty even
    // though the exit code is 0.
    QCOMPARE(command.err, QString());
    // Laid out as the batch command's help.
    const Command batch_help = run_without_display(batch, {u"--help"_s});
    QCOMPARE(batch_help.exit_code, 0);
    // The program named as it was started, in the system's own separators.
    QVERIFY(batch_help.out.startsWith(u"Usage: "_s + QDir::toNativeSeparators(batch)
                                      + u" [options]\n"_s));
    QVERIFY2(command.out.startsWith(u"Usage: "_s + QDir::toNativeSeparators(program)
                                    + u" [options]\n"_s),
             qPrintable(command.out));
    QVERIFY(command.out.contains(u"\nOptions:\n"_s));
    QVERIFY(command.out.contains(u"\n  -h, --help     Shows this help.\n"_s));
    QVERIFY(command.out.contains(u"\n  -v, --version  Displays version information.\n"_s));
    // From the batch help just the option column is checked, up to the space before the
    // descriptions, whose wording is left open.
    for (const QString &option : {u"\n  -h, --help "_s, u"\n  -v, --version "_s})
        QVERIFY2(batch_help.out.contains(option), qPrintable(option));
    QVERIFY(command.out.contains(u"Qt toolkit"_s));
}

void Tst_command_line::version_is_printed_without_a_display_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--version") << u"--version"_s;
    QTest::newRow("-v") << u"-v"_s;
}

void Tst_command_line::version_is_printed_without_a_display()
{
    QFETCH(QString, option);
    const Command command = run_without_display(program, {option});
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    const Command batch_version = run_without_display(batch, {u"--version"_s});
    // This prefix is 15 characters long with its space, so mid(15) below leaves the version and
    // the line end.
    QVERIFY(batch_version.out.startsWith(u"homework-batch "_s));
    // The same version, under the program's own name.
    QCOMPARE(command.out, u"homework "_s + batch_version.out.mid(15));
}

// Creates a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(Tst_command_line)
#include "tst_command_line.moc"
