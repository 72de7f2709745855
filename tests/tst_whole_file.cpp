/*
 * Checks that write_whole_file() either puts the complete new contents under the target's name or
 * reports why not and leaves the earlier file untouched, with no temporary file left in the
 * folder. Short writes and errors are brought about by a function handed to it, which sees the
 * offset and size of a coming write. Other tests cover targets that are no plain files, such as
 * folders, links, devices and FIFOs, and the temporary files of writers that have ended. Real
 * child processes supply the process ids for the last.
 */
#include "fixtures/built_program.h"
#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// An unreadable file gives a marker text, so that it cannot be taken for an empty one in a
// comparison.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The file is closed, and so flushed, when the function returns; the tests can look at it at once.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Everything in the folder, FIFOs and hidden files too.
QStringList entries(const QTemporaryDir &dir)
{
    // The filters matter to the checks on leftovers: without Hidden and System a stray temporary
    // file or a FIFO could go unseen.
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Why the write failed; empty when it did not.
QString reason(const std::optional<Whole_file_failure> &failure)
{
    return failure ? failure->reason : QString();
}

// Some megabytes that no two pieces of share.
QByteArray numbered_bytes()
{
    // Consecutive numbers on lines of their own, up to just over 5 MiB: a piece lost, repeated or
    // put at the wrong offset changes the bytes.
    QByteArray bytes;
    for (int i = 0; bytes.size() < (qint64(5) << 20); ++i)
        bytes += QByteArray::number(i) + '\n';
    return bytes;
}

} // namespace

class Tst_whole_file : public QObject
{
    Q_OBJECT

private slots:
    void written_whole_through_short_writes_data();
    void written_whole_through_short_writes();
    void failed_write_leaves_the_old_file_data();
    void failed_write_leaves_the_old_file();
    void folder_and_link_to_nothing_refused();
    void link_keeps_naming_the_new_file();
    void devices_and_fifos_written_in_place();
    void leftover_of_a_gone_writer_removed();
};

void Tst_whole_file::written_whole_through_short_writes_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<qint64>("most"); // bytes a write takes at most; 0 for all asked
    QTest::newRow("new file") << false << qint64(0);
    QTest::newRow("over an earlier one") << true << qint64(0);
    QTest::newRow("a few bytes a write") << true << qint64(4093);
}

void Tst_whole_file::written_whole_through_short_writes()
{
    QFETCH(bool, earlier);
    QFETCH(qint64, most);
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    if (earlier)
        QVERIFY(put(target, "earlier"));
    const QByteArray bytes = numbered_bytes();
    int writes = 0;
    // The function may lower count to shorten the write, and returns 0 to let it go on or an error
    // number to make it fail.
    const auto fault = [&](qint64, qint64 &count) {
        ++writes;
        if (most > 0)
            count = std::min(count, most);
        return 0;
    };
    QCOMPARE(reason(write_whole_file(target, bytes, fault)), QString());
    QVERIFY(contents(target) == bytes);
    QCOMPARE(entries(dir), QStringList{"out.csv"});
    // Shows that the limit was really in force: 5 MiB in pieces of 4093 bytes takes at least 1280
    // writes. The division rounds down, so a last, shorter piece is not asked for.
    if (most > 0)
        QVERIFY(writes >= bytes.size() / most);
}

void Tst_whole_file::failed_write_leaves_the_old_file_data()
{
    QTest::addColumn<qint64>("at"); // the offset whose write fails
    QTest::addColumn<int>("error");
    QTest::newRow("full disk at once") << qint64(0) << ENOSPC;
    QTest::newRow("full disk after short writes") << qint64(3 << 20) << ENOSPC;
    QTest::newRow("input/output error") << qint64(1 << 20) << EIO;
}

void Tst_whole_file::failed_write_leaves_the_old_file()
{
    QFETCH(qint64, at);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    QVERIFY(put(target, "earlier table"));
    // Writes of a third of what is asked, as a filling disk gives, then the error.
    const auto fault = [&](qint64 offset, qint64 &count) {
        // With at = 0 the first write fails; otherwise writing goes on until the offset reaches
        // at, so part of the new data has been written by then.
        if (offset >= at)
            return error;
        // The least of 1 keeps the writing moving: a third of 2 bytes would round to 0.
        count = std::max<qint64>(1, count / 3);
        return 0;
    };
    const std::optional<Whole_file_failure> failure =
        write_whole_file(target, numbered_bytes(), fault);
    QVERIFY(failure);
    QCOMPARE(failure->error, error);
    QCOMPARE(failure->reason, qt_error_string(error));
    // The old contents and the lone entry together show that the half-written data never got the
    // target's name and was cleared away.
    QCOMPARE(contents(target), QByteArray("earlier table"));
    QCOMPARE(entries(dir), QStringList{"out.csv"});
}

void Tst_whole_file::folder_and_link_to_nothing_refused()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const std::optional<Whole_file_failure> into_folder = write_whole_file(folder, "x");
    QVERIFY(into_folder);
    QCOMPARE(into_folder->reason, qt_error_string(EISDIR));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(entries(dir), QStringList{"folder"});

#ifdef Q_OS_UNIX
    const QString link = dir.filePath("link");
    // The link names a file that does not exist. The write must fail without replacing the link
    // and without creating the file it names.
    QVERIFY(QFile::link(dir.filePath("nothing"), link));
    const std::optional<Whole_file_failure> through_link = write_whole_file(link, "x");
    QVERIFY(through_link);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(dir.filePath("nothing")));
#endif
}

void Tst_whole_file::link_keeps_naming_the_new_file()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString file = dir.filePath("table.csv");
    const QString link = dir.filePath("link.csv");
    QVERIFY(put(file, "earlier"));
    QVERIFY(QFile::link(file, link));
    QCOMPARE(reason(write_whole_file(link, "new")), QString());
    // The link must still be a link: the new contents go to the file it names, not into a plain
    // file in the link's place.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(file), QByteArray("new"));
#else
    QSKIP("symbolic links are POSIX's");
#endif
}

void Tst_whole_file::devices_and_fifos_written_in_place()
{
#ifdef Q_OS_UNIX
    // /dev/full fails every write with ENOSPC, which tests a real error from the system and not
    // one made up by a function. Not every Unix has it.
    if (QFileInfo::exists("/dev/full")) {
        const std::optional<Whole_file_failure> full = write_whole_file("/dev/full", "x");
        QVERIFY(full);
        QCOMPARE(full->error, ENOSPC);
        QCOMPARE(full->reason, qt_error_string(ENOSPC));
    }
    QCOMPARE(reason(write_whole_file("/dev/null", numbered_bytes())), QString());
    // Replacing the target by a renamed file, as suits plain files, would turn the device into a
    // plain file; so it has to be written in place.
    QVERIFY(QFileInfo::exists("/dev/null") && !QFileInfo("/dev/null").isFile());

    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray read;
    // Reading needs its own thread: opening a FIFO for writing waits for a reader, and a pipe
    // holds far less than these 5 MiB.
    std::thread reader([&] { read = contents(fifo); });
    const QByteArray bytes = numbered_bytes();
    QCOMPARE(reason(write_whole_file(fifo, bytes)), QString());
    // read belongs to the other thread until join() returns, and only then may it be compared.
    reader.join();
    QVERIFY(read == bytes);
    QVERIFY(QFileInfo::exists(fifo) && !QFileInfo(fifo).isFile());
    QCOMPARE(entries(dir), QStringList{"fifo"});
#else
    QSKIP("FIFOs and devices by path are POSIX's");
#endif
}

// A writer killed while it wrote leaves its temporary file; the next write
// beside the same target removes it, but not one of a writer still running.
void Tst_whole_file::leftover_of_a_gone_writer_removed()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");

    QProcess gone;
    gone.start(built_program("batch", "homework-batch"), {"--version"});
    QVERIFY(gone.waitForStarted(60000));
    // The id has to be taken while the process runs, since QProcess gives 0 once it has finished.
    const qint64 gone_pid = gone.processId();
    QVERIFY(gone.waitForFinished(60000));
    const QString gone_leftover = whole_file_temporary("out.csv", gone_pid);
    QVERIFY(put(dir.filePath(gone_leftover), "half a table"));

    QProcess running;
    // A simulation of many runs on one thread, meant to be still at work when the write below
    // looks for its process.
    running.start(built_program("batch", "homework-batch"),
                  {"--seed", "1", "--time", "7", "--runs", "100000", "--threads", "1"});
    QVERIFY(running.waitForStarted(60000));
    const QString running_leftover = whole_file_temporary("out.csv", running.processId());
    QVERIFY(put(dir.filePath(running_leftover), "a table being written"));
    // The same ended process but another target's name: the write to out.csv has to leave it
    // alone.
    const QString other = whole_file_temporary("other.csv", gone_pid);
    QVERIFY(put(dir.filePath(other), "another target's"));

    QCOMPARE(reason(write_whole_file(target, "table")), QString());
    // Stopped only after the write has returned, because it is the running process that keeps its
    // temporary file from being removed.
    running.kill();
    running.waitForFinished(60000);

    QCOMPARE(contents(target), QByteArray("table"));
    QVERIFY(!QFileInfo::exists(dir.filePath(gone_leftover)));
    QVERIFY(QFileInfo::exists(dir.filePath(running_leftover)));
    QVERIFY(QFileInfo::exists(dir.filePath(other)));
}

QTEST_GUILESS_MAIN(Tst_whole_file)
#include "tst_whole_file.moc"
