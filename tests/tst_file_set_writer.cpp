#include "fixtures/folder_state.h"
#include "reporting/File_set_writer.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

using Step = File_set_writer::Step;
using State = QMap<QString, QByteArray>;

namespace {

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
    writer.add_png(u"1.png"_s, picture(Qt::green));
    writer.add_png(u"2.png"_s, picture(Qt::red));
    writer.add(u"report.htm"_s, document);
}

const State earlier_set = {
    {u"1.png"_s, "earlier picture 1"},
    {u"2.png"_s, "earlier picture 2"},
    {u"report.htm"_s, "earlier report"},
    {u"notes.txt"_s, "not in the set"},
};

struct Operation
{
    Step step;
    QString name;
};

} // namespace

class Tst_file_set_writer : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writes_the_set_whole();
    void replaces_the_earlier_set();
    void read_only_earlier_files_are_replaced();
    void any_failed_operation_leaves_the_folder_as_it_was_data();
    void any_failed_operation_leaves_the_folder_as_it_was();
    void targets_that_are_not_regular_files_are_refused_data();
    void targets_that_are_not_regular_files_are_refused();
    void picture_that_cannot_be_encoded_fails_the_set();
    void missing_folder_fails_the_set();
    void unwritable_folder_keeps_the_earlier_set();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path(); }
    QString path(const QString &name) const { return dir->filePath(name); }
    void put(const State &state)
    {
        for (auto entry = state.begin(); entry != state.end(); ++entry)
            QVERIFY(write_bytes(path(entry.key()), entry.value()));
    }
};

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
        File_set_writer writer(scratch.path(), [&](Step step, const QString &name) {
            operations.append({step, name});
            return false;
        });
        add_set(writer);
        QVERIFY(!writer.commit());
    }
    // Three files written, each then put in place; an earlier one set aside first.
    const qsizetype earlier_count = before.size() - before.count(u"notes.txt"_s);
    QCOMPARE(operations.size(), 3 * 3 + 3 + earlier_count);
    const bool sets_aside =
        std::any_of(operations.begin(), operations.end(),
                    [](const Operation &o) { return o.step == Step::Set_aside; });
    QCOMPARE(sets_aside, earlier_count > 0);

    for (qsizetype failed = 0; failed < operations.size(); ++failed) {
        const QString row = u"operation %1 of %2"_s.arg(failed + 1).arg(operations.size());
        QVERIFY(dir->remove());
        init();
        put(before);
        qsizetype count = 0;
        File_set_writer writer(folder(), [&](Step, const QString &) { return count++ == failed; });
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
    writer.add_png(u"2.png"_s, QImage());
    writer.add(u"report.htm"_s, document);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY(failure);
    QCOMPARE(failure->name, u"2.png"_s);
    QCOMPARE(folder_state(folder()), earlier_set);
}

void Tst_file_set_writer::missing_folder_fails_the_set()
{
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
    QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    File_set_writer writer(folder());
    add_set(writer);
    const std::optional<File_set_writer::Failure> failure = writer.commit();
    QVERIFY(QFile::setPermissions(folder(), writable));
    QVERIFY(failure);
    QCOMPARE(failure->name, u"1.png"_s);
    QCOMPARE(folder_state(folder()), earlier_set);
}

QTEST_GUILESS_MAIN(Tst_file_set_writer)
#include "tst_file_set_writer.moc"
