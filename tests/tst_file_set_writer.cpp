/*
 * Runs File_set_writer against temporary folders and compares the folder's names and bytes before
 * and after, to show that a set of files goes in whole or leaves the folder as it was. A fault
 * hook, called before each file operation, drives the failure tests: it counts or records the
 * calls, and a non-zero errno from it makes that operation fail. For deaths and locks the program
 * starts itself again as a child process, which main() recognises by its arguments before Qt Test
 * sees them. The child uses the same hook to exit abruptly or to stall while the parent acts as
 * the next writer on the same folder.
 */
#include "File_set_writer.h"
#include "fixtures/folder_state.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

using Step = File_set_writer::Step;
using State = QMap<QString, QByteArray>;

namespace {

// The colour is what identifies the set a picture came from: green and red for the first set, blue
// and yellow for the next. The size is odd enough that a picture read back at 70 by 42 must be
// this one.
QImage picture(QColor colour)
{
    QImage image(70, 42, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

const QByteArray document = "<html>the new report</html>";

// The set of a report: two pictures, then the document.
void add_set(File_set_writer &writer)
{
    // The order matters to the tests: a failure that belongs to no single file, such as a busy
    // folder or a failed journal, is expected under the first name added, 1.png.
    writer.add_png(u"1.png"_s, picture(Qt::green));
    writer.add_png(u"2.png"_s, picture(Qt::red));
    writer.add(u"report.htm"_s, document);
}

// Three names coincide with the set's, so a commit over this state sets three files aside.
// notes.txt must come through unchanged, and the operation counts below subtract it.
const State earlier_set = {
    {u"1.png"_s, "earlier picture 1"},
    {u"2.png"_s, "earlier picture 2"},
    {u"report.htm"_s, "earlier report"},
    {u"notes.txt"_s, "not in the set"},
};

// One call of the fault hook as recorded in a run without failures, so that a later run can fail
// the same call and know which name to expect.
struct Operation
{
    Step step;
    QString name;
};

// The set that follows a killed writer's.
const QByteArray next_document = "<html>the next report</html>";

// Uses the same three names as add_set with other contents, so a finished next set hides all
// traces of the first and any mixture of the two shows in the bytes.
void add_next_set(File_set_writer &writer)
{
    writer.add_png(u"1.png"_s, picture(Qt::blue));
    writer.add_png(u"2.png"_s, picture(Qt::yellow));
    writer.add(u"report.htm"_s, next_document);
}

// The test program started again as a writer of add_set's set in a folder:
// killed, as by the system, before its operation number N; or holding the
// folder at its journal until a file appears.
const char killed_writer[] = "--killed-writer";
const char holding_writer[] = "--holding-writer";

// Body of the child process. Exit code 0 means the set was committed, 1 that commit() reported a
// failure, and 9 that the kill point was reached. The parent tells the outcomes apart by these
// codes.
int run_child_writer(const QString &role, const QString &folder, const QString &argument)
{
    File_set_writer::Fault fault;
    int count = 0;
    if (role == QLatin1StringView(killed_writer)) {
        const int kill_at = argument.toInt();
        // kill_at is captured by value because it goes out of scope before commit() calls the
        // hook; count lives as long as the function and can be shared by reference. With kill_at 0
        // the process ends before the first operation, with 9 after nine operations have been
        // done.
        fault = [&count, kill_at](Step, const QString &) {
            if (count++ == kill_at)
                std::_Exit(9); // no clean-up, as after SIGKILL
            return 0;
        };
    } else {
        fault = [&](Step step, const QString &) {
            if (step == Step::Journal) {
                std::fputs("holding\n", stdout);
                // Standard output is buffered when it goes to a pipe, so without the flush the
                // parent would wait for a line still held in this process.
                std::fflush(stdout);
                // At this point the new files are written under temporary names and nothing has
                // been renamed, so the folder stays in that state until the parent creates the
                // release file.
                while (!QFileInfo::exists(argument))
                    QThread::msleep(10);
            }
            return 0;
        };
    }
    File_set_writer writer(folder, fault);
    add_set(writer);
    return writer.commit() ? 1 : 0;
}

// What the folder holds with `set` written over `before`.
State with_set(State before, const State &set)
{
    // Files of the set replace those of the same name, and other files of the earlier state are
    // kept. The argument is a copy, so the caller's state is unchanged.
    for (auto entry = set.begin(); entry != set.end(); ++entry)
        before[entry.key()] = entry.value();
    return before;
}

// add_set's and add_next_set's files as written.
State written_set(void (*add)(File_set_writer &))
{
    // Writing the set to a scratch folder gives the exact PNG bytes this Qt produces, so the
    // expected states need no stored pictures. If the commit fails, the empty result makes the
    // caller's comparison fail, except where it expects no new files.
    QTemporaryDir scratch;
    File_set_writer writer(scratch.path());
    add(writer);
    if (writer.commit())
        return {};
    return folder_state(scratch.path());
}

} // namespace

// Qt Test calls init() before each test function and each data row, so every row starts in a new
// empty folder. Helpers that return void may use QVERIFY, but a failure there leaves only the
// helper, not the test that called it.
class Tst_file_set_writer : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writes_the_set_whole();
    void replaces_the_earlier_set();
    void read_only_earlier_files_are_replaced();
    void only_the_writers_own_hidden_files_are_cleared_data();
    void only_the_writers_own_hidden_files_are_cleared();
    void any_failed_operation_leaves_the_folder_as_it_was_data();
    void any_failed_operation_leaves_the_folder_as_it_was();
    void targets_that_are_not_regular_files_are_refused_data();
    void targets_that_are_not_regular_files_are_refused();
    void picture_that_cannot_be_encoded_fails_the_set();
    void missing_folder_fails_the_set();
    void unwritable_folder_keeps_the_earlier_set();
    void failure_gives_the_systems_reason_data();
    void failure_gives_the_systems_reason();
    void writer_killed_at_any_step_is_settled_by_the_next_data();
    void writer_killed_at_any_step_is_settled_by_the_next();
    void second_writer_waits_for_the_first();
    void second_writer_gives_up_after_its_wait();
    void lock_of_a_writer_killed_as_it_took_it_is_taken_over();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path(); }
    QString path(const QString &name) const { return dir->filePath(name); }
    // Over the earlier set, a writer of add_set's set in another process,
    // holding the folder at its journal until the file returned appears.
    QString start_holding_writer(QProcess &first)
    {
        put(earlier_set);
        // The release file lives in a folder of its own so that it never shows up in
        // folder_state() of the folder under test. The member keeps that folder alive after this
        // function returns, while the child is still polling it.
        control = std::make_unique<QTemporaryDir>();
        const QString release = control->filePath(u"release"_s);
        first.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(holding_writer), folder(), release});
        // QVERIFY and QCOMPARE contain a plain return, which does not compile in a function
        // returning QString, so they sit in a void lambda. A failure therefore does not stop this
        // function, and callers must check QTest::currentTestFailed() before going on.
        [&] {
            QVERIFY(first.waitForReadyRead(30000));
            // Trimmed: the child's standard output is a text stream, "\r\n" on Windows.
            QCOMPARE(first.readLine().trimmed(), QByteArray("holding"));
        }();
        return release;
    }
    std::unique_ptr<QTemporaryDir> control;
    // Adds or overwrites files and deletes none, so a folder that already holds other names keeps
    // them.
    void put(const State &state)
    {
        for (auto entry = state.begin(); entry != state.end(); ++entry)
            QVERIFY(write_bytes(path(entry.key()), entry.value()));
    }
};

// Assigning the new folder destroys the previous QTemporaryDir and removes its contents. The
// failure loop also calls this directly to start each round afresh.
void Tst_file_set_writer::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void Tst_file_set_writer::writes_the_set_whole()
{
    File_set_writer writer(folder());
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY2(!failure, failure ? qPrintable(failure->name + u": "_s + failure->reason) : "");

    // Nothing beside the set: no temporary file stays.
    QCOMPARE(folder_state(folder()).keys(), (QStringList{u"1.png"_s, u"2.png"_s, u"report.htm"_s}));
    QCOMPARE(folder_state(folder())[u"report.htm"_s], document);
    const QImage first(path(u"1.png"_s), "PNG");
    QCOMPARE(first.size(), QSize(70, 42));
    QCOMPARE(first.pixelColor(35, 21), QColor(Qt::green));
    QCOMPARE(QImage(path(u"2.png"_s), "PNG").pixelColor(0, 0), QColor(Qt::red));
}

void Tst_file_set_writer::replaces_the_earlier_set()
{
    put(earlier_set);
    File_set_writer writer(folder());
    add_set(writer);
    QVERIFY(!writer.commit());
    const State state = folder_state(folder());
    QCOMPARE(state.keys(), earlier_set.keys());
    QCOMPARE(state[u"report.htm"_s], document);
    QCOMPARE(state[u"notes.txt"_s], earlier_set[u"notes.txt"_s]);
    QCOMPARE(QImage(path(u"1.png"_s), "PNG").pixelColor(0, 0), QColor(Qt::green));
}

void Tst_file_set_writer::only_the_writers_own_hidden_files_are_cleared_data()
{
    // The rows pin the pattern: a dot, a non-empty name, a dot, a number in lower-case hexadecimal
    // digits, then .new or .old. In ".a.b.c.ff.new" the name is a.b.c and the number ff;
    // ".report.htm.new" stays because htm, in the number's place, is not hexadecimal.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("temporary") << u".report.htm.1f3a.new"_s << true;
    QTest::newRow("set aside") << u".1.png.0.old"_s << true;
    QTest::newRow("dots in the name") << u".a.b.c.ff.new"_s << true;
    QTest::newRow("no number") << u".report.htm.new"_s << false;
    QTest::newRow("capital digits") << u".report.htm.1F3A.new"_s << false;
    QTest::newRow("not a digit") << u".report.htm.1g.old"_s << false;
    QTest::newRow("empty name") << u"..1f.new"_s << false;
    QTest::newRow("empty number") << u".report..new"_s << false;
    QTest::newRow("not hidden") << u"report.htm.1f.new"_s << false;
    QTest::newRow("other ending") << u".report.htm.1f.bak"_s << false;
    QTest::newRow("ending alone") << u".new"_s << false;
    QTest::newRow("a student's own") << u".notes"_s << false;
    // Left by a writer killed while it took over a stale lock.
    QTest::newRow("lock of a lock's removal") << u".file-set.lock.rmlock"_s << true;
    QTest::newRow("like a lock's removal") << u".file-set.lock.rmlock.1"_s << false;
}

// The writer clears what an earlier one left, and nothing of the student's.
void Tst_file_set_writer::only_the_writers_own_hidden_files_are_cleared()
{
    QFETCH(QString, name);
    QFETCH(bool, cleared);
    put({{name, "hidden"}});
    File_set_writer writer(folder());
    add_set(writer);
    QVERIFY(!writer.commit());
    QCOMPARE(!folder_state(folder()).contains(name), cleared);
}

void Tst_file_set_writer::read_only_earlier_files_are_replaced()
{
    put(earlier_set);
    const QFileDevice::Permissions read_only = QFileDevice::ReadOwner | QFileDevice::ReadUser
                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(path(u"1.png"_s), read_only));
    QVERIFY(QFile::setPermissions(path(u"report.htm"_s), read_only));

    File_set_writer writer(folder());
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY2(!failure, failure ? qPrintable(failure->name + u": "_s + failure->reason) : "");
    const State state = folder_state(folder());
    QCOMPARE(state.keys(), earlier_set.keys());
    QCOMPARE(state[u"report.htm"_s], document);
    QCOMPARE(QImage(path(u"1.png"_s), "PNG").pixelColor(0, 0), QColor(Qt::green));
    // The new file must not take over the read-only permissions of the one it replaced.
    QVERIFY(QFileInfo(path(u"1.png"_s)).isWritable());
}

void Tst_file_set_writer::any_failed_operation_leaves_the_folder_as_it_was_data()
{
    QTest::addColumn<State>("before");
    QTest::newRow("earlier set in the folder") << earlier_set;
    QTest::newRow("empty folder") << State();
    QTest::newRow("only the document there") << State{{u"report.htm"_s, "earlier report"}};
}

void Tst_file_set_writer::any_failed_operation_leaves_the_folder_as_it_was()
{
    QFETCH(State, before);

    // Each operation the set takes, with nothing failing.
    QList<Operation> operations;
    {
        QTemporaryDir scratch;
        for (auto entry = before.begin(); entry != before.end(); ++entry)
            QVERIFY(write_bytes(scratch.filePath(entry.key()), entry.value()));
        // A rehearsal in a scratch folder with the same earlier files records the operations in
        // order. Returning false converts to 0, which lets each operation go ahead.
        File_set_writer writer(scratch.path(), [&](Step step, const QString &name) {
            operations.append({step, name});
            return false;
        });
        add_set(writer);
        QVERIFY(!writer.commit());
    }
    // Three files written, each then put in place; an earlier one set aside first.
    const qsizetype earlier_count = before.size() - before.count(u"notes.txt"_s);
    // The journal once, between the writing and the first rename.
    QCOMPARE(operations.size(), 3 * 3 + 1 + 3 + earlier_count);
    // With no earlier file there is nothing to set aside, so the step must be absent then and
    // present otherwise. The totals are 16 operations over the earlier set, 13 in an empty folder
    // and 14 with just the document there.
    const bool sets_aside =
        std::any_of(operations.begin(), operations.end(),
                    [](const Operation &o) { return o.step == Step::Set_aside; });
    QCOMPARE(sets_aside, earlier_count > 0);

    // One round per recorded operation, each in a new folder with the same earlier files. As the
    // order of operations is the same each time, call number `failed` here is operations[failed]
    // of the rehearsal.
    for (qsizetype failed = 0; failed < operations.size(); ++failed) {
        const QString row = u"operation %1 of %2"_s.arg(failed + 1).arg(operations.size());
        QVERIFY(dir->remove());
        init();
        put(before);
        // The count passes `failed` once, so a single call gets EIO and later calls in the same
        // commit, if there are any, are let through.
        qsizetype count = 0;
        File_set_writer writer(folder(),
                               [&](Step, const QString &) { return count++ == failed ? EIO : 0; });
        add_set(writer);
        const std::optional<File_set_writer::Failure> failure = writer.commit();
        QVERIFY2(failure, qPrintable(row));
        QCOMPARE(failure->name, operations[failed].name);
        QVERIFY2(!failure->reason.isEmpty(), qPrintable(row));
        // Exactly as before: the earlier files, their bytes, no temporary file.
        QCOMPARE(folder_state(folder()), before);
    }
}

void Tst_file_set_writer::targets_that_are_not_regular_files_are_refused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder as the document")
        << u"report.htm"_s << u"folder"_s << u"is not a regular file"_s;
    QTest::newRow("folder as a picture") << u"2.png"_s << u"folder"_s << u"is not a regular file"_s;
#ifdef Q_OS_UNIX
    // On Windows QFile::link makes a shortcut file rather than a symbolic link, and there is no
    // mkfifo, so these rows are for Unix.
    QTest::newRow("link to a regular file") << u"report.htm"_s << u"link"_s << u"is a link"_s;
    QTest::newRow("link to nothing") << u"1.png"_s << u"dangling link"_s << u"is a link"_s;
    QTest::newRow("FIFO") << u"report.htm"_s << u"fifo"_s << u"is not a regular file"_s;
#endif
}

void Tst_file_set_writer::targets_that_are_not_regular_files_are_refused()
{
    QFETCH(QString, target);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    // The link's target lies outside the folder under test. A writer that followed the link would
    // change linked.htm or create the missing file, and the last comparison would show either.
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.filePath(u"linked.htm"_s);
    QVERIFY(write_bytes(linked, "the linked file"));
    if (kind == u"folder"_s) {
        QVERIFY(QDir(folder()).mkdir(target));
    } else if (kind == u"link"_s) {
        QVERIFY(QFile::link(linked, path(target)));
    } else if (kind == u"dangling link"_s) {
        QVERIFY(QFile::link(elsewhere.filePath(u"nothing"_s), path(target)));
#ifdef Q_OS_UNIX
    } else if (kind == u"fifo"_s) {
        QCOMPARE(mkfifo(QFile::encodeName(path(target)).constData(), 0600), 0);
#endif
    }
    put({{u"notes.txt"_s, "not in the set"}});
    const State before = folder_state(folder());

    int operations = 0;
    File_set_writer writer(folder(), [&](Step, const QString &) {
        ++operations;
        return false;
    });
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY(failure);
    QCOMPARE(failure->name, target);
    QCOMPARE(failure->reason, reason);
    // Refused before any file was written.
    QCOMPARE(operations, 0);
    QCOMPARE(folder_state(folder()), before);
    QCOMPARE(folder_state(elsewhere.path()), (State{{u"linked.htm"_s, "the linked file"}}));
}

void Tst_file_set_writer::picture_that_cannot_be_encoded_fails_the_set()
{
    put(earlier_set);
    File_set_writer writer(folder());
    writer.add_png(u"1.png"_s, picture(Qt::green));
    // A null image has no pixels to encode. add_png reports nothing itself, so the error has to
    // come out of commit(), under the name of that picture and not the first one's.
    writer.add_png(u"2.png"_s, QImage());
    writer.add(u"report.htm"_s, document);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY(failure);
    QCOMPARE(failure->name, u"2.png"_s);
    QCOMPARE(folder_state(folder()), earlier_set);
}

void Tst_file_set_writer::missing_folder_fails_the_set()
{
    // The path names a subfolder that was never made. The writer must report this and not create
    // the folder, hence the empty state at the end.
    File_set_writer writer(path(u"report"_s));
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY(failure);
    QCOMPARE(failure->name, u"1.png"_s);
    QCOMPARE(folder_state(folder()), State());
}

void Tst_file_set_writer::unwritable_folder_keeps_the_earlier_set()
{
    if (!permissions_bind(folder()))
        QSKIP("this user writes in read-only folders (root, or a system without such permissions)");
    put(earlier_set);
    const QFileDevice::Permissions writable = QFile::permissions(folder());
    // Read and search permission stay, so the earlier files can still be examined, but no entry
    // can be created or renamed.
    QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    File_set_writer writer(folder());
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    // Restored before any check, because a failing QVERIFY returns at once and would leave a
    // folder that QTemporaryDir cannot empty.
    QVERIFY(QFile::setPermissions(folder(), writable));
    QVERIFY(failure);
    QCOMPARE(failure->name, u"1.png"_s);
    QCOMPARE(folder_state(folder()), earlier_set);
}

void Tst_file_set_writer::failure_gives_the_systems_reason_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("full disk at the write") << Step::Write << ENOSPC;
    QTest::newRow("full disk at the flush") << Step::Flush << ENOSPC;
    QTest::newRow("no permission to create") << Step::Create << EACCES;
    QTest::newRow("no permission to rename") << Step::Put_in_place << EACCES;
    QTest::newRow("input/output error at the journal") << Step::Journal << EIO;
    QTest::newRow("input/output error setting aside") << Step::Set_aside << EIO;
}

void Tst_file_set_writer::failure_gives_the_systems_reason()
{
    QFETCH(Step, step);
    QFETCH(int, error);
    put(earlier_set);
    File_set_writer writer(folder(), [&](Step at, const QString &name) {
        // The error strikes at the second file, when the set is already partly handled. The
        // journal is one operation for the whole set, so it is matched by step alone, and its
        // failure is reported under 1.png.
        return at == step && (step == Step::Journal || name == u"2.png"_s) ? error : 0;
    });
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY(failure);
    QCOMPARE(failure->name, step == Step::Journal ? u"1.png"_s : u"2.png"_s);
    QCOMPARE(failure->error, error);
    QCOMPARE(failure->reason, qt_error_string(error));
    // busy is kept for a folder held by another writer; an operating system error must not set it.
    QVERIFY(!failure->busy);
    QCOMPARE(folder_state(folder()), earlier_set);
}

void Tst_file_set_writer::writer_killed_at_any_step_is_settled_by_the_next_data()
{
    QTest::addColumn<State>("before");
    QTest::addColumn<int>("kill_at");
    const QList<std::pair<const char *, State>> befores = {
        {"earlier set", earlier_set},
        {"empty folder", State()},
        {"only the document", State{{u"report.htm"_s, "earlier report"}}},
    };
    for (const auto &[tag, before] : befores) {
        // The operations: three files written, the journal, each earlier file
        // set aside and each new one put in place.
        const int earlier = int(before.size() - before.count(u"notes.txt"_s));
        // Create, write and flush for three files make nine, the journal is the tenth, and then
        // come the renames. The three folders give 16, 13 and 14 rows, 43 in all.
        const int operations = 3 * 3 + 1 + earlier + 3;
        for (int kill_at = 0; kill_at < operations; ++kill_at)
            QTest::addRow("%s, killed before operation %d", tag, kill_at + 1) << before << kill_at;
    }
}

void Tst_file_set_writer::writer_killed_at_any_step_is_settled_by_the_next()
{
    QFETCH(State, before);
    QFETCH(int, kill_at);
    put(before);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(killed_writer), folder(), QString::number(kill_at)});
    QVERIFY(child.waitForFinished(30000));
    // std::_Exit counts as a normal exit to QProcess. Code 9 then proves that the kill point was
    // reached, since a child that ran to its end would return 0 or 1.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 9);

    // Killed before its journal was whole, the writer had renamed nothing:
    // the earlier files come back; after it, each new file is whole, and the
    // swap is completed.
    const int journal_operation = 3 * 3;
    // The hook runs before its operation, so kill_at 9 dies with the journal still unwritten and
    // the earlier files must return. From kill_at 10 on the journal exists and the new set must be
    // completed.
    const State settled =
        kill_at <= journal_operation ? before : with_set(before, written_set(add_set));
    // The killed child could not release the folder. With a wait of zero the hold of a dead
    // process has to be recognised at once, not waited out.
    File_set_writer settling(folder(), {}, std::chrono::milliseconds(0));
    const std::optional<File_set_writer::Failure> failure = settling.settle();
    QVERIFY2(!failure, failure ? qPrintable(failure->reason) : "");
    QCOMPARE(folder_state(folder()), settled);

    // And the next set goes in whole, with nothing hidden left beside it.
    put(before);
    // The second round repeats the kill but goes straight to commit(), which must settle the
    // remains by itself. Where the first round completed its set, those files are still there, as
    // put() deletes nothing; the child then has at least as many operations, so the kill point is
    // still reached, and the next set overwrites the same three names.
    QProcess again;
    again.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(killed_writer), folder(), QString::number(kill_at)});
    QVERIFY(again.waitForFinished(30000));
    File_set_writer next(folder(), {}, std::chrono::milliseconds(0));
    add_next_set(next);
    const std::optional<File_set_writer::Failure> next_failure = next.commit();
    QVERIFY2(!next_failure, next_failure ? qPrintable(next_failure->reason) : "");
    QCOMPARE(folder_state(folder()), with_set(before, written_set(add_next_set)));
}

void Tst_file_set_writer::second_writer_waits_for_the_first()
{
    // If the test returns early, the QProcess destructor kills the child, so a failed check leaves
    // no process polling for its release file.
    QProcess first;
    const QString release = start_holding_writer(first);
    if (QTest::currentTestFailed())
        return;

    // The second begins its files only once the first's set is in place.
    bool after_the_first = true;
    // Create steps come before the second writer's own renames, so report.htm must still be the
    // first writer's document at each of them. It is the last file of the set, and reading
    // anything else there means the second began too soon.
    File_set_writer second(folder(), [&](Step step, const QString &) {
        if (step == Step::Create && read_file(path(u"report.htm"_s)) != document)
            after_the_first = false;
        return 0;
    });
    add_next_set(second);
    // The first lets go while the second waits.
    std::thread letting_go([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        write_bytes(release, "go");
    });
    const std::optional<File_set_writer::Failure> failure = second.commit();
    // Joined before the first check: QVERIFY returns on failure, and destroying a std::thread that
    // is still joinable ends the program.
    letting_go.join();
    QVERIFY2(!failure, failure ? qPrintable(failure->reason) : "");
    QVERIFY(after_the_first);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(folder_state(folder()), with_set(earlier_set, written_set(add_next_set)));
}

void Tst_file_set_writer::second_writer_gives_up_after_its_wait()
{
    QProcess first;
    const QString release = start_holding_writer(first);
    if (QTest::currentTestFailed())
        return;
    // Taken while the first writer is stalled, so the comparison below covers its unfinished files
    // as well as the earlier set.
    const State held = folder_state(folder());

    int operations = 0;
    File_set_writer second(
        folder(),
        [&](Step, const QString &) {
            ++operations;
            return 0;
        },
        // Longer than a lock without an owner lasts: a live owner's is kept.
        std::chrono::milliseconds(2500));
    add_next_set(second);
    const std::optional<File_set_writer::Failure> failure = second.commit();
    QVERIFY(failure);
    QVERIFY(failure->busy);
    QCOMPARE(failure->name, u"1.png"_s);
    // It touched nothing of the first's.
    QCOMPARE(operations, 0);
    QCOMPARE(folder_state(folder()), held);

    // Once released, the first writer must still finish its own set, which shows that the refused
    // attempt did not disturb it.
    QVERIFY(write_bytes(release, "go"));
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(folder_state(folder()), with_set(earlier_set, written_set(add_set)));
}

void Tst_file_set_writer::lock_of_a_writer_killed_as_it_took_it_is_taken_over()
{
    put(earlier_set);
    // The lock made, its owner not yet written into it.
    QVERIFY(write_bytes(path(u".file-set.lock"_s), QByteArray()));
    // An empty lock names no process whose death could be checked, so it has to be given up by
    // age. Five seconds leave room for that, while a lock never given up would make the commit
    // fail as busy.
    File_set_writer writer(folder(), {}, std::chrono::milliseconds(5000));
    add_next_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY2(!failure, failure ? qPrintable(failure->reason) : "");
    QCOMPARE(folder_state(folder()), with_set(earlier_set, written_set(add_next_set)));
}

int main(int argc, char *argv[])
{
    // Needed in both roles: the parent takes its own program path from it to start the child, and
    // the arguments are read through it.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // A child gets exactly the program name, the role, the folder and the role's argument. It must
    // branch off before qExec, which would otherwise try to read these as test options.
    if (arguments.size() == 4
        && (arguments[1] == QLatin1StringView(killed_writer)
            || arguments[1] == QLatin1StringView(holding_writer)))
        return run_child_writer(arguments[1], arguments[2], arguments[3]);
    Tst_file_set_writer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_file_set_writer.moc"
