/*
 * Checks which folder a report is built in and how the user's work folder is filled. The home
 * folder is moved to a scratch one first, then init() takes the work folder's path before a test
 * and cleanup() deletes the folder after it, so no test sees what an earlier one left there. The
 * built-in fragments are compared byte for byte with the shipped templates, which are also the
 * yardstick for the copies that prepare_work_folder() makes.
 */
#include "fixtures/folder_state.h"
#include "fixtures/report_fragments.h"
#include "fixtures/scratch_documents.h"
#include "report_place.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class Tst_report_place : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object, so the home has moved before a
    // test asks for a path.
    static void initMain() { move_home_to_scratch(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtin_set_holds_the_fragments();
    void builtin_set_is_the_shipped_one_data();
    void builtin_set_is_the_shipped_one();
    void current_folder_with_fragments_is_the_place_data();
    void current_folder_with_fragments_is_the_place();
    void work_folder_is_in_the_documents();
    void first_use_makes_the_work_folder();
    void fragments_there_are_kept();
    void folder_that_cannot_be_made_is_an_open_error();

private:
    QString templates;
    QString work;
};

void Tst_report_place::initTestCase()
{
    // An empty path would make QDir stand for the current folder, so a template folder that is not
    // found stops the whole run here.
    templates = QFINDTESTDATA("../reporting/templates");
    QVERIFY2(!templates.isEmpty(), "the shipped template folder reporting/templates is not found");
    QVERIFY(documents_in_scratch_home());
}

void Tst_report_place::init()
{
    work = work_folder();
}

void Tst_report_place::cleanup()
{
    // Removing a folder that does not exist succeeds too, so tests that make no work folder pass
    // here as well.
    QVERIFY(QDir(work).removeRecursively());
}

void Tst_report_place::builtin_set_holds_the_fragments()
{
    QCOMPARE(entries_of(builtin_fragments_folder), sorted_report_fragment_names());
    QVERIFY(holds_fragments(builtin_fragments_folder));
}

void Tst_report_place::builtin_set_is_the_shipped_one_data()
{
    add_fragment_name_rows();
}

void Tst_report_place::builtin_set_is_the_shipped_one()
{
    QFETCH(QString, name);
    const QByteArray shipped = read_file(QDir(templates).filePath(name));
    // Keeps an empty read from passing as a match in the comparison below.
    QVERIFY(shipped.size() > 3);
    QCOMPARE(read_file(QDir(builtin_fragments_folder).filePath(name)), shipped);
}

void Tst_report_place::current_folder_with_fragments_is_the_place_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<bool>("own");
    QTest::newRow("empty") << QStringList{} << true;
    QTest::newRow("a report folder only") << QStringList{u"report/"_s} << true;
    // Only the first fragment decides: report2 alone still gives the work folder, while report1
    // alone, in the row below, is enough for the current one.
    QTest::newRow("other fragments, not the first")
        << QStringList{u"report2_gruppa_probel_fio.txt"_s} << true;
    QTest::newRow("the first fragment") << QStringList{u"report1_variant.txt"_s} << false;
    QTest::newRow("the whole set") << report_fragment_names << false;
}

void Tst_report_place::current_folder_with_fragments_is_the_place()
{
    QFETCH(QStringList, present);
    QFETCH(bool, own);
    QTemporaryDir current;
    QVERIFY(current.isValid());
    for (const QString &name : present) {
        // A trailing slash marks a folder to make: "report/" becomes mkdir("report"), and other
        // names become small files.
        if (name.endsWith(u'/'))
            QVERIFY(QDir(current.path()).mkdir(name.chopped(1)));
        else
            QVERIFY(write_bytes(current.filePath(name), "<p>"));
    }
    const Report_place place = report_place(current.path());
    QCOMPARE(place.own, own);
    const QString expected = own ? work : current.path();
    QCOMPARE(place.fragments, expected);
    QCOMPARE(place.output, expected);
    // Deciding makes nothing.
    QVERIFY(!QFileInfo::exists(work));
}

void Tst_report_place::work_folder_is_in_the_documents()
{
    QCOMPARE(work, scratch_home().path() + u"/Documents/Домашнее задание по надёжности"_s);
}

void Tst_report_place::first_use_makes_the_work_folder()
{
    const Report_outcome outcome = prepare_work_folder(work);
    QCOMPARE(outcome.kind, Report_outcome::Kind::Written);
    QStringList expected = report_fragment_names + QStringList{u"report"_s};
    expected.sort();
    QCOMPARE(entries_of(work), expected);
    QVERIFY(QFileInfo(QDir(work).filePath(u"report"_s)).isDir());
    // The output folder is made ahead of the report and stays empty until one is written.
    QCOMPARE(entries_of(QDir(work).filePath(u"report"_s)), QStringList());
    for (const QString &name : report_fragment_names) {
        const QString copy = QDir(work).filePath(name);
        QCOMPARE(read_file(copy), read_file(QDir(templates).filePath(name)));
        // The user may edit them.
        QVERIFY2(QFileInfo(copy).isWritable(), qPrintable(name));
    }
}

void Tst_report_place::fragments_there_are_kept()
{
    // The first call fills the folder. The changes after it give the second call one edited
    // fragment, one missing, one replaced by a folder, and an earlier report.
    QCOMPARE(prepare_work_folder(work).kind, Report_outcome::Kind::Written);
    QDir folder(work);
    QVERIFY(write_bytes(folder.filePath(u"report3_prep.txt"_s), "<p>edited</p>"));
    QVERIFY(folder.remove(u"report5_zadanie.txt"_s));
    QVERIFY(folder.remove(u"report6_zadanie3.txt"_s));
    // The name is free for a folder only because the file was removed just before.
    QVERIFY(folder.mkdir(u"report6_zadanie3.txt"_s));
    QVERIFY(write_bytes(folder.filePath(u"report/report.htm"_s), "an earlier report"));

    QCOMPARE(prepare_work_folder(work).kind, Report_outcome::Kind::Written);
    QCOMPARE(read_file(folder.filePath(u"report3_prep.txt"_s)), "<p>edited</p>");
    // A missing fragment is the built-in one again; a folder in its place is left to fail the reading.
    QCOMPARE(read_file(folder.filePath(u"report5_zadanie.txt"_s)),
             read_file(QDir(templates).filePath(u"report5_zadanie.txt"_s)));
    QVERIFY(QFileInfo(folder.filePath(u"report6_zadanie3.txt"_s)).isDir());
    QCOMPARE(read_file(folder.filePath(u"report/report.htm"_s)), "an earlier report");
}

void Tst_report_place::folder_that_cannot_be_made_is_an_open_error()
{
    // The folder is made by hand, not by prepare_work_folder(), so that a plain file can take the
    // name of the output folder.
    QVERIFY(QDir().mkpath(work));
    QVERIFY(write_bytes(QDir(work).filePath(u"report"_s), "a file"));
    const Report_outcome outcome = prepare_work_folder(work);
    QCOMPARE(outcome.kind, Report_outcome::Kind::Open_error);
    // The error names the report that could not be written, relative to the work folder, and not
    // the folder that could not be made.
    QCOMPARE(outcome.file, u"report/report.htm"_s);
    QCOMPARE(read_file(QDir(work).filePath(u"report"_s)), "a file");
}

QTEST_GUILESS_MAIN(Tst_report_place)
#include "tst_report_place.moc"
