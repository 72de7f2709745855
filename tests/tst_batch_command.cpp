#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Command
{
    int exit_code = -1;
    QString out;
    QString err;
};

// The built command, from the tests' working folder, without a display and
// without a platform chosen for it.
Command run_command(const QStringList &arguments, const QString &folder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QDir::current().absoluteFilePath("../batch/homework-batch"), arguments);
    Command command;
    if (!process.waitForFinished(60000))
        return command;
    command.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    command.out = QString::fromUtf8(process.readAllStandardOutput());
    command.err = QString::fromUtf8(process.readAllStandardError());
    return command;
}

} // namespace

class Tst_batch_command : public QObject
{
    Q_OBJECT

private slots:
    void runs_without_a_display();
    void bad_input_gives_one_line_on_standard_error();
    void report_is_rendered_without_a_display();
};

void Tst_batch_command::runs_without_a_display()
{
    const Command command = run_command({"--seed", "5", "--group", "ЛК7-102"});
    QCOMPARE(command.exit_code, 0);
    QCOMPARE(command.err, QString());
    QVERIFY(command.out.startsWith("Group ЛК7-102 (6 elements), test time 10^5 h\n"));
    QVERIFY(command.out.contains("\nSeed: 5\nAvailability: "));
}

void Tst_batch_command::bad_input_gives_one_line_on_standard_error()
{
    const Command command = run_command({"--time", "9"});
    QCOMPARE(command.exit_code, 2);
    QCOMPARE(command.out, QString());
    QCOMPARE(command.err, "homework-batch: --time: expected an integer from 4 to 7, got \"9\"\n");
}

void Tst_batch_command::report_is_rendered_without_a_display()
{
    QTemporaryDir work;
    const Command command = run_command({"--seed", "5", "--report", "."}, work.path());
    QCOMPARE(command.exit_code, 0);
    const QString document = QDir(work.path()).filePath("report/report.htm");
    QVERIFY(command.out.endsWith("\nReport written to " + document + "\n"));
    QVERIFY(QFile(document).size() > 0);
    QVERIFY(QFile::exists(QDir(work.path()).filePath("report/1.png")));
    QVERIFY(QFile::exists(QDir(work.path()).filePath("report/2.png")));
}

QTEST_GUILESS_MAIN(Tst_batch_command)
#include "tst_batch_command.moc"
