/*
 * Drives assemble_report on temporary folders and compares the files it leaves, byte for byte
 * where it can, with what is expected. Before each test function and each of its data rows, init
 * makes a new fragment folder, where every fragment is just a bracketed marker, and an output
 * folder with an empty report folder inside. A document is then a chain of markers with values
 * between them, so a wrong fragment, order or value shows in one comparison. Tests of failure put
 * an earlier report in place first and check that its files come through unchanged. Failures are
 * provoked by missing or odd fragments, by an odd document path, or by a callback that returns an
 * error code for a chosen step and file.
 */
#include "fixtures/folder_state.h"
#include "fixtures/report_fragments.h"
#include "fixtures/text_lines.h"
#include "report_assembly.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Qt Test carries data columns as QVariant, so a type used in addColumn and QFETCH has to be known
// to the meta-type system. The macro has to stand outside any namespace, ahead of the first use of
// the type as a column.
Q_DECLARE_METATYPE(Dist_kind)
Q_DECLARE_METATYPE(File_set_writer::Step)
Q_DECLARE_METATYPE(Report_figures)

namespace {

// Every fragment holds a marker naming its step, in the order of report_fragment_names.
const QStringList markers = {
    u"[1]"_s,    u"[2]"_s,  u"[3]"_s,   u"[4]"_s,   u"[5]"_s,   u"[6A]"_s,   u"[7A]"_s,
    u"[8A]"_s,   u"[9A]"_s, u"[10A]"_s, u"[11A]"_s, u"[12A]"_s, u"[6B]"_s,   u"[7B]"_s,
    u"[8B]"_s,   u"[9B]"_s, u"[10B]"_s, u"[11B]"_s, u"[13]"_s,  u"[14.1]"_s, u"[14.2]"_s,
    u"[14.3]"_s, u"[15]"_s, u"[16]"_s,  u"[17]"_s,  u"[18]"_s,  u"[19]"_s,   u"[20]"_s,
};

// The checks in here return from this helper alone: a failed write marks the test as failed, but
// the caller goes on to its next statement. Truncate matters where a marker is replaced by shorter
// bytes, which would otherwise keep the old tail.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The variant 7 is printed twice in a document of group 0 or 1: after [1] on the title part and
// after [7A] in the table.
Report_details details()
{
    return {u"Иванов И. И."_s, 7, u"Вельдамов"_s, 2013};
}

// The ten parameters all differ, so a value taken from the wrong field or the wrong stage changes
// the text. As the expected tables show, the order within a stage is ν, the t or μ of group 2, λ,
// σ, t1: for failures ν=1.5, t=250, λ=5e-05, σ=12.5, t1=1000. The kinds given choose which of them
// a document of group 0 or 1 prints.
Assignment assignment(std::int32_t gruppa, Dist_kind bezotkaz_kind = DIST_EXP,
                      Dist_kind vosst_kind = DIST_EXP)
{
    Assignment a = Assignment::of_group(gruppa);
    a.kinds[STAGE_BEZOTKAZ] = bezotkaz_kind;
    a.kinds[STAGE_VOSST] = vosst_kind;
    a.params[STAGE_BEZOTKAZ] = {1.5, 250.0, 5e-05, 12.5, 1000.0};
    a.params[STAGE_VOSST] = {0.75, 0.5, 0.0001, 2.0, 10.0};
    a.test_time = 100000.0;
    return a;
}

// In order: mean time to failure, mean time to repair, availability. They agree with each other:
// 1234.5 / (1234.5 + 8.25) = 0.993361 to six digits.
const Report_figures figures{1234.5, 8.25, 0.993361};

// What the report folder held before, and the pictures of a new report.
const QMap<QString, QByteArray> earlier_report = {
    {u"1.png"_s, "earlier picture 1"},
    {u"2.png"_s, "earlier picture 2"},
    {u"report.htm"_s, "an earlier report"},
    {u"run.json"_s, "the earlier run's data"},
};

// The sides differ, 7 by 4, so swapped width and height would be noticed, and the two colours tell
// the pictures apart. A QImage made from a size starts with undefined pixels, hence the fill.
QList<Report_picture> new_pictures()
{
    QImage up(7, 4, QImage::Format_ARGB32_Premultiplied);
    up.fill(Qt::green);
    QImage down(7, 4, QImage::Format_ARGB32_Premultiplied);
    down.fill(Qt::red);
    return {{u"1.png"_s, up}, {u"2.png"_s, down}};
}

#ifdef Q_OS_UNIX
// Opens a FIFO's writing end whenever the assembly has waited on the FIFO for
// a while: a check that lets the FIFO be opened then fails the test instead
// of hanging it.
class Fifo_release
{
public:
    // The thread starts here and keeps the address of this object, so the object has to stay where
    // it is until the destructor has joined the thread.
    explicit Fifo_release(const QString &path) :
        path(QFile::encodeName(path)), thread([this] { watch(); })
    {}
    // Ends the watch at once instead of after the rest of its wait, so a test that never touches
    // the FIFO loses no five seconds.
    ~Fifo_release()
    {
        {
            // Setting the flag under the mutex keeps the wake-up from falling between the thread's
            // look at done and its going to sleep. The inner block gives the mutex back before the
            // join: the thread needs it to return from its wait, and holding it here would
            // deadlock.
            const std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
        thread.join();
    }
    bool released() const { return was_released; }

private:
    // wait_for returns the value of done, so the loop body runs on a timeout and the loop ends
    // once the destructor has set the flag. The mutex is held except while waiting.
    void watch()
    {
        std::unique_lock lock(mutex);
        std::chrono::milliseconds wait = std::chrono::seconds(5);
        while (!wake.wait_for(lock, wait, [this] { return done; })) {
            was_released = true;
            // Succeeds only while a reader waits in its open.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            // Opening the writing end lets the blocked reader's open return. Closing it straight
            // away then gives the reader end of file, so a read that follows does not block
            // either.
            if (fd >= 0)
                ::close(fd);
            // After the first five seconds it tries ten times a second, since without a reader the
            // open fails at once and a reader may come later or come again.
            wait = std::chrono::milliseconds(100);
        }
    }

    const QByteArray path;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool was_released = false;
    // Members are initialised in the order of declaration, so the thread has to stay last: it uses
    // the path, the mutex, the condition variable and both flags as soon as it runs.
    std::thread thread;
};
#endif

// The document of group 0 with exponential laws and the values above.
const QString group0_document =
    u"[1]7[2]ЛК7-101 Иванов И. И.[3]Вельдамов[4]2013[5][6A][7A]7[8A]Экспоненциалъный[9A]λ=5e-05"
    "[10A]Экспоненциалъный[11A]λ=0.0001[12A]100000[13][14.1][15]logic1.png[16]1234.5[17]8.25"
    "[18]0.993361[19][20]"_s;

} // namespace

// The slots with the ending _data fill the table for the slot of the same name without it, which
// then runs once for each row. Slots without such a partner run once.
class Tst_report_assembly : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void shipped_folder_holds_exactly_the_fragments();

    void document_by_group_and_laws_data();
    void document_by_group_and_laws();
    void number_forms_data();
    void number_forms();
    void undefined_figure_cell_in_the_shipped_fragments();
    void fragment_encodings_data();
    void fragment_encodings();
    void empty_fragment_still_gets_its_values();
    void existing_document_is_replaced();
    void names_are_escaped();

    void fragment_that_is_not_a_regular_file_is_unreadable_data();
    void fragment_that_is_not_a_regular_file_is_unreadable();
    void fragment_at_the_size_bound_is_read();
    void link_to_a_fragment_is_read();

    void no_report_folder_writes_nothing();
    void missing_fragment_leaves_the_earlier_report_data();
    void missing_fragment_leaves_the_earlier_report();
    void fragment_folder_that_does_not_exist_leaves_the_earlier_report();
    void pictures_are_written_beside_the_document();
    void run_data_says_what_the_report_prints_data();
    void run_data_says_what_the_report_prints();
    void a_report_written_again_is_the_same();
    void failed_write_leaves_the_earlier_report_data();
    void failed_write_leaves_the_earlier_report();
    void failed_write_names_its_reason_data();
    void failed_write_names_its_reason();
    void document_that_is_not_a_regular_file_is_refused_data();
    void document_that_is_not_a_regular_file_is_refused();

private:
    // Held by pointer so that init can replace them. Replacing or destroying a QTemporaryDir
    // removes its folder with everything in it, so nothing passes from one test to the next.
    std::unique_ptr<QTemporaryDir> fragments;
    std::unique_ptr<QTemporaryDir> output;
    QString document_path() const { return output->filePath(u"report/report.htm"_s); }
    // The usual call: the folders of the current test, an empty run record and no callback that
    // provokes errors. Tests that need other folders, a filled run record or a callback call
    // assemble_report directly.
    Report_outcome assemble(const Report_details &d, const Assignment &a, const Report_figures &f,
                            const QList<Report_picture> &pictures = {})
    {
        return assemble_report(d, a, f, Report_run{}, fragments->path(), output->path(), pictures);
    }
    // Needs the report folder that init has made, because writing a file does not create its
    // folder.
    void put_earlier_report()
    {
        for (auto file = earlier_report.begin(); file != earlier_report.end(); ++file)
            write_file(output->filePath(u"report/"_s + file.key()), file.value());
    }
};

// Qt Test calls this before every test function and again before every data row, so each row may
// damage its folders freely.
void Tst_report_assembly::init()
{
    fragments = std::make_unique<QTemporaryDir>();
    output = std::make_unique<QTemporaryDir>();
    QVERIFY(fragments->isValid() && output->isValid());
    // Guards the loop below, which indexes the fragment names by the position of the marker. With
    // lists of unequal length it would read past the end or leave fragments unwritten.
    QCOMPARE(markers.size(), report_fragment_names.size());
    for (qsizetype i = 0; i < markers.size(); ++i)
        write_file(fragments->filePath(report_fragment_names[i]), markers[i].toUtf8());
    // The folder has to be there beforehand: without it the assembly reports an open error, as
    // no_report_folder_writes_nothing checks.
    QVERIFY(QDir(output->path()).mkdir(u"report"_s));
}

// Comparing the full list of entries catches both directions: a fragment missing from the shipped
// folder, and a stray file in it that the program does not name.
void Tst_report_assembly::shipped_folder_holds_exactly_the_fragments()
{
    const QString templates = QFINDTESTDATA("../reporting/templates");
    QVERIFY2(!templates.isEmpty(), "the shipped template folder reporting/templates is not found");
    QCOMPARE(entries_of(templates), sorted_report_fragment_names());
}

// Groups 0 and 1 share one form of table, in which the law of each stage decides a name cell and a
// parameter cell. Two groups with three laws for each stage give 18 rows; group 2 adds three more.
void Tst_report_assembly::document_by_group_and_laws_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<Dist_kind>("bezotkaz_kind");
    QTest::addColumn<Dist_kind>("vosst_kind");
    QTest::addColumn<QString>("table");

    // Law name and parameters of each law, for the failure and the repair stage.
    const QList<std::tuple<Dist_kind, const char *, QString, QString, QString>> laws = {
        {DIST_EXP, "exp", u"Экспоненциалъный"_s, u"λ=5e-05"_s, u"λ=0.0001"_s},
        {DIST_NORM, "norm", u"Нормалъный"_s, u"t1=1000<br>σ=12.5"_s, u"t1=10<br>σ=2"_s},
        {DIST_VEIB, "veib", u"Вейбулла"_s, u"t1=1000<br>ν=1.5"_s, u"t1=10<br>ν=0.75"_s},
    };
    for (int gruppa : {0, 1}) {
        // Each law has two parameter texts because the stages hold different numbers. The outer
        // loop takes the text for failures and the inner one the text for repairs; the other one
        // is ignored. Normal failures with exponential repairs give t1=1000<br>σ=12.5 after [9A]
        // and λ=0.0001 after [11A].
        for (const auto &[b_kind, b_tag, b_name, b_params, b_unused] : laws) {
            for (const auto &[v_kind, v_tag, v_name, v_unused, v_params] : laws) {
                QTest::addRow("group %d, %s failures, %s repairs", gruppa, b_tag, v_tag)
                    << gruppa << b_kind << v_kind
                    << u"[6A][7A]7[8A]"_s + b_name + u"[9A]"_s + b_params + u"[10A]"_s + v_name
                           + u"[11A]"_s + v_params + u"[12A]100000"_s;
            }
        }
    }
    // The table of group 2 does not depend on the kinds of law set in the assignment: the three
    // rows differ in their laws and expect this same text. Its μ=0.5 is the second parameter of
    // the repair stage, and t=250 the second of the failure stage.
    const QString table3 =
        u"[6B][7B]7[8B]t1=1000<br>ν=1.5[9B]μ=0.5[10B]100000[11B]t=250<br>σ=12.5"_s;
    QTest::newRow("group 2, exp laws") << 2 << DIST_EXP << DIST_EXP << table3;
    QTest::newRow("group 2, norm and veib laws") << 2 << DIST_NORM << DIST_VEIB << table3;
    QTest::newRow("group 2, veib and norm laws") << 2 << DIST_VEIB << DIST_NORM << table3;
}

void Tst_report_assembly::document_by_group_and_laws()
{
    QFETCH(int, gruppa);
    QFETCH(Dist_kind, bezotkaz_kind);
    QFETCH(Dist_kind, vosst_kind);
    QFETCH(QString, table);

    const QString group_names[] = {u"ЛК7-101"_s, u"ЛК7-102"_s, u"ЛК7-103"_s};
    // Groups count from 0, while the picture fragments and file names count from 1: group 1 gives
    // ЛК7-102, [14.2] and logic2.png.
    const QString expected =
        u"[1]7[2]"_s + group_names[gruppa] + u" Иванов И. И.[3]Вельдамов[4]2013[5]"_s + table
        + u"[13][14."_s + QString::number(gruppa + 1) + u"][15]logic"_s
        + QString::number(gruppa + 1) + u".png[16]1234.5[17]8.25[18]0.993361[19][20]"_s;

    const Report_outcome outcome =
        assemble(details(), assignment(gruppa, bezotkaz_kind, vosst_kind), figures);
    QCOMPARE(outcome.kind, Report_outcome::Kind::Written);
    QCOMPARE(outcome.file, QString());
    // Byte for byte: UTF-8 without a byte-order mark.
    QCOMPARE(read_file(document_path()), expected.toUtf8());
}

// The rows mark the edges of a form with six significant digits and no trailing zeros. 0.0001 is
// still written out, but 0.00001 turns into 1e-05. 999999.4 rounds to 999999 and stays plain,
// while 999999.5 rounds up to seven digits and becomes 1e+06.
void Tst_report_assembly::number_forms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("figure_text"); // empty: as text
    QTest::newRow("1000") << 1000.0 << u"1000"_s << QString();
    QTest::newRow("0.5") << 0.5 << u"0.5"_s << QString();
    QTest::newRow("0.0001") << 0.0001 << u"0.0001"_s << QString();
    QTest::newRow("0.00001") << 0.00001 << u"1e-05"_s << QString();
    QTest::newRow("0.00005") << 0.00005 << u"5e-05"_s << QString();
    QTest::newRow("100000") << 100000.0 << u"100000"_s << QString();
    QTest::newRow("999999.4") << 999999.4 << u"999999"_s << QString();
    QTest::newRow("999999.5") << 999999.5 << u"1e+06"_s << QString();
    QTest::newRow("1234567") << 1234567.0 << u"1.23457e+06"_s << QString();
    QTest::newRow("1e7") << 1e7 << u"1e+07"_s << QString();
    QTest::newRow("12345.678") << 12345.678 << u"12345.7"_s << QString();
    QTest::newRow("-0.25") << -0.25 << u"-0.25"_s << QString();
    QTest::newRow("0") << 0.0 << u"0"_s << QString();
    // A figure that is no number is said to be undefined.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"nan"_s
                         << u"не определено"_s;
}

// One assembly puts the same value in five places: a law parameter, the test time and the three
// figures. Not-a-number separates them: the first two print nan, the figures print the Russian
// words for undefined.
void Tst_report_assembly::number_forms()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, figure_text);
    if (figure_text.isEmpty())
        figure_text = text;

    Assignment a = assignment(0);
    a.params[STAGE_BEZOTKAZ].liambda = value;
    a.test_time = value;
    QCOMPARE(assemble(details(), a, {value, value, value}).kind, Report_outcome::Kind::Written);
    const QString document = QString::fromUtf8(read_file(document_path()));
    // The markers on both sides pin the whole text of the cell. Searching for the number alone
    // would let 1000 pass inside 100000.
    QVERIFY2(document.contains(u"[9A]λ="_s + text + u"[10A]"_s), qPrintable(document));
    QVERIFY2(document.contains(u"[12A]"_s + text + u"[13]"_s), qPrintable(document));
    QVERIFY2(document.contains(u"[16]"_s + figure_text + u"[17]"_s + figure_text + u"[18]"_s
                               + figure_text + u"[19]"_s),
             qPrintable(document));
}

void Tst_report_assembly::undefined_figure_cell_in_the_shipped_fragments()
{
    // The shipped fragments put each figure's unit after its number: the cell
    // of an undefined Тв keeps none, the others theirs.
    const QString templates = QFINDTESTDATA("../reporting/templates");
    QVERIFY(!templates.isEmpty());
    // The figures of a run without a down period: no mean time to repair can be formed, and the
    // availability is 1.
    const Report_figures never_down{1e5, std::numeric_limits<double>::quiet_NaN(), 1};
    QCOMPARE(assemble_report(details(), assignment(0), never_down, Report_run{}, templates,
                             output->path())
                 .kind,
             Report_outcome::Kind::Written);
    const QString document = QString::fromUtf8(read_file(document_path()));
    // The unit is joined to its number by a no-break space, so an ordinary space in the search
    // would not match.
    QVERIFY2(document.contains(u"<td>100000\u00a0ч</td>"_s), qPrintable(document));
    QVERIFY2(document.contains(u"T<sub>в</sub></td><td>не определено</td></tr>"_s),
             qPrintable(document));
    QVERIFY(!document.contains(u"не определено\u00a0ч"_s));
    QVERIFY(!document.contains(u"nan"_s));

    // The same cell with a defined value has its unit. This shows that the missing unit above
    // comes from the undefined figure and not from a fragment that has none.
    const Report_figures defined{1234.5, 8.25, 0.993361};
    QCOMPARE(
        assemble_report(details(), assignment(0), defined, Report_run{}, templates, output->path())
            .kind,
        Report_outcome::Kind::Written);
    QVERIFY(QString::fromUtf8(read_file(document_path()))
                .contains(u"T<sub>в</sub></td><td>8.25\u00a0ч</td></tr>"_s));
}

// Each row gives the bytes of one fragment and the text they must become in the UTF-8 document.
// Without a mark the same letters may arrive as UTF-8 or in the local 8-bit encoding; with a mark,
// UTF-8 and both byte orders of UTF-16 are covered.
void Tst_report_assembly::fragment_encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString text = u"<h1>Отчёт «σ»</h1>"_s;
    const QString lines = u"<h1>Отчёт</h1>\r\n<p>σ</p>\r\n"_s;
    // WriteBom puts the byte-order mark in front of the encoded text. Without the flag, the bytes
    // hold the text alone.
    auto encoded = [](const QString &text, QStringConverter::Encoding encoding, bool bom) {
        QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom
                                             : QStringConverter::Flag::Default);
        return QByteArray(encoder(text));
    };
    // What a Russian code page holds: no σ, which none of the 8-bit code pages of Windows has.
    QTest::newRow("local 8-bit, no mark")
        << encoded(u"<h1>Отчёт</h1>"_s, QStringConverter::System, false) << u"<h1>Отчёт</h1>"_s;
    QTest::newRow("UTF-8, no mark") << encoded(text, QStringConverter::Utf8, false) << text;
    QTest::newRow("UTF-8 with mark") << encoded(text, QStringConverter::Utf8, true) << text;
    QTest::newRow("UTF-16LE with mark") << encoded(text, QStringConverter::Utf16LE, true) << text;
    QTest::newRow("UTF-16BE with mark") << encoded(text, QStringConverter::Utf16BE, true) << text;
    // A Windows editor's line ends, made the document's own.
    QTest::newRow("UTF-8, CRLF lines")
        << encoded(lines, QStringConverter::Utf8, false) << u"<h1>Отчёт</h1>\n<p>σ</p>\n"_s;
    QTest::newRow("UTF-16LE with mark, CRLF lines")
        << encoded(lines, QStringConverter::Utf16LE, true) << u"<h1>Отчёт</h1>\n<p>σ</p>\n"_s;
}

void Tst_report_assembly::fragment_encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The row depends on the machine's locale, so it is skipped where Cyrillic does not survive a
    // round trip. The QByteArray on the right makes this a comparison of contents; two plain C
    // strings would compare addresses.
    if (QTest::currentDataTag() == QByteArray("local 8-bit, no mark")) {
        // Windows' own conversion puts '?' for what the code page lacks and
        // says nothing: the text must come back whole.
        QStringEncoder local(QStringConverter::System);
        QStringDecoder back(QStringConverter::System);
        const QByteArray local_bytes = local(text);
        if (local.hasError() || QString(back(local_bytes)) != text)
            QSKIP("the local 8-bit encoding holds no Cyrillic");
    }
    write_file(fragments->filePath(u"report5_zadanie.txt"_s), bytes);
    QCOMPARE(assemble(details(), assignment(0), figures).kind, Report_outcome::Kind::Written);
    // The replaced fragment is the one whose marker is [5], so its decoded text must stand exactly
    // there, between the year and [6A].
    QString expected = group0_document;
    expected.replace(u"[5]"_s, text);
    QCOMPARE(with_newlines(read_file(document_path())), expected.toUtf8());
}

// A value follows its fragment even when the fragment contributes nothing. The document then
// begins with the bare 7, and 1234.5 comes right after logic1.png.
void Tst_report_assembly::empty_fragment_still_gets_its_values()
{
    write_file(fragments->filePath(u"report1_variant.txt"_s), {});
    write_file(fragments->filePath(u"report16_t0.txt"_s), {});
    QCOMPARE(assemble(details(), assignment(0), figures).kind, Report_outcome::Kind::Written);
    QString expected = group0_document;
    expected.remove(u"[1]"_s).remove(u"[16]"_s);
    QCOMPARE(read_file(document_path()), expected.toUtf8());
}

// The 10000 bytes are longer than the new document, so writing over them without truncation would
// leave a tail of x. The second assembly meets a document made by the first and must give the same
// bytes, not append to it.
void Tst_report_assembly::existing_document_is_replaced()
{
    write_file(document_path(), QByteArray(10000, 'x'));
    QCOMPARE(assemble(details(), assignment(0), figures).kind, Report_outcome::Kind::Written);
    QCOMPARE(assemble(details(), assignment(0), figures).kind, Report_outcome::Kind::Written);
    QCOMPARE(read_file(document_path()), group0_document.toUtf8());
}

// Covers the ampersand, the double quote and both angle brackets, in both names. Each is escaped
// once: had < been turned into &lt; before the ampersands were handled, the result would read
// &amp;lt;.
void Tst_report_assembly::names_are_escaped()
{
    const Report_details d{u"Tom & \"Jerry\" <b>"_s, 3, u"<script>alert(1)</script>"_s, 2042};
    QCOMPARE(assemble(d, assignment(1), figures).kind, Report_outcome::Kind::Written);
    const QString document = QString::fromUtf8(read_file(document_path()));
    QVERIFY2(document.startsWith(u"[1]3[2]ЛК7-102 Tom &amp; &quot;Jerry&quot; &lt;b&gt;"
                                 "[3]&lt;script&gt;alert(1)&lt;/script&gt;[4]2042[5]"_s),
             qPrintable(document));
}

void Tst_report_assembly::fragment_that_is_not_a_regular_file_is_unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // what the user is told besides the fragment's name
    QTest::newRow("folder") << u"folder"_s << QString();
    QTest::newRow("one byte over 16 MiB") << u"oversize"_s << u"файл больше 16 МиБ"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << u"fifo"_s << QString();
#endif
}

// Puts something else under the name of a required fragment and expects a read error that names
// it. A folder or FIFO gives no further reason; an oversize file does.
void Tst_report_assembly::fragment_that_is_not_a_regular_file_is_unreadable()
{
    QFETCH(QString, kind);
    const QString name = u"report5_zadanie.txt"_s;
    const QString path = fragments->filePath(name);
    // init has left a regular file under this name, and neither mkdir nor mkfifo would succeed
    // while it is there.
    QVERIFY(QFile::remove(path));
    if (kind == u"folder"_s) {
        QVERIFY(QDir(fragments->path()).mkdir(name));
    } else if (kind == u"oversize"_s) {
        // Sparse where the file system allows: no 16 MiB are written.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 16 · 1024 · 1024 + 1 = 16777217 bytes, the smallest size that is refused. The first
        // factor is a qint64, so the product is formed in 64 bits.
        QVERIFY(file.resize(qint64(16) * 1024 * 1024 + 1));
#ifdef Q_OS_UNIX
    } else if (kind == u"fifo"_s) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }

    Report_outcome outcome;
    {
#ifdef Q_OS_UNIX
        // Lives just for this block: it must be watching before the assembly starts, and its
        // thread is joined before the outcome is examined. In the rows without a FIFO it finds
        // nothing to release.
        const Fifo_release release(path);
#endif
        outcome = assemble(details(), assignment(0), figures);
#ifdef Q_OS_UNIX
        QVERIFY2(!release.released(), "the assembly opened the FIFO");
#endif
    }
    QCOMPARE(outcome.kind, Report_outcome::Kind::Read_error);
    QCOMPARE(outcome.file, name);
    QFETCH(QString, reason);
    QCOMPARE(failure_reason_text(outcome), reason);
    // The outcome keeps its reason in English, while failure_reason_text gives the Russian words
    // for the user. Both are empty where the fragment's name is all there is to say.
    QCOMPARE(outcome.reason, reason.isEmpty() ? QString() : u"larger than 16 MiB"_s);
}

// Exactly 16777216 bytes are still accepted, one less than the size refused in the test above.
void Tst_report_assembly::fragment_at_the_size_bound_is_read()
{
    const qint64 bound = qint64(16) * 1024 * 1024;
    QFile file(fragments->filePath(u"report19_gist_img.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file was truncated on opening, so growing it fills it with zero bytes and the marker
    // [19] is gone. The document is therefore its usual size less the 4 bytes of the marker plus
    // the bound.
    QVERIFY(file.resize(bound));
    // Closed before the assembly reads it, so that nothing depends on the state of a handle that
    // is still open.
    file.close();
    QCOMPARE(assemble(details(), assignment(0), figures).kind, Report_outcome::Kind::Written);
    const QByteArray document = read_file(document_path());
    QCOMPARE(document.size(), group0_document.toUtf8().size() - QByteArray("[19]").size() + bound);
    QVERIFY(document.endsWith(QByteArray(1000, '\0') + "[20]"));
}

// What counts is the file at the end of a symbolic link: a link to a regular file is accepted as a
// fragment. The document's own path is treated more strictly, as the last test shows.
void Tst_report_assembly::link_to_a_fragment_is_read()
{
#ifdef Q_OS_UNIX
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"opening.txt"_s);
    write_file(target, "<opening>");
    QVERIFY(QFile::remove(fragments->filePath(u"report1_variant.txt"_s)));
    QVERIFY(QFile::link(target, fragments->filePath(u"report1_variant.txt"_s)));
    QCOMPARE(assemble(details(), assignment(0), figures).kind, Report_outcome::Kind::Written);
    // mid(3) drops the three characters of [1], which the linked text replaces.
    QCOMPARE(read_file(document_path()), (u"<opening>"_s + group0_document.mid(3)).toUtf8());
#else
    QSKIP("links are made here only where they are symbolic links");
#endif
}

// Listing the whole output folder shows that the assembly neither creates the report folder itself
// nor leaves a temporary file next to it.
void Tst_report_assembly::no_report_folder_writes_nothing()
{
    QVERIFY(QDir(output->filePath(u"report"_s)).removeRecursively());
    const Report_outcome outcome = assemble(details(), assignment(0), figures);
    QCOMPARE(outcome.kind, Report_outcome::Kind::Open_error);
    QCOMPARE(outcome.file, u"report/report.htm"_s);
    QCOMPARE(QDir(output->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFileInfo::exists(output->filePath(u"report"_s)));
}

// The rows spread over the order of reading, and two depend on the assignment: the third picture
// fragment is asked for with group 2, and the one-parameter fragment with an exponential law.
void Tst_report_assembly::missing_fragment_leaves_the_earlier_report_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("first") << 0 << u"report1_variant.txt"_s;
    QTest::newRow("table row") << 0 << u"report8_table1-2_r_b.txt"_s;
    QTest::newRow("law fragment") << 0 << u"report9_table1-2_1param.txt"_s;
    QTest::newRow("group 2 picture") << 2 << u"report14_3_img.txt"_s;
    QTest::newRow("last") << 0 << u"report20_source_end.txt"_s;
}

// Pictures are passed as well, so that a picture already exchanged when the missing fragment is
// noticed would show as a change in the folder.
void Tst_report_assembly::missing_fragment_leaves_the_earlier_report()
{
    QFETCH(int, gruppa);
    QFETCH(QString, fragment);
    QVERIFY(QFile::remove(fragments->filePath(fragment)));
    put_earlier_report();

    const Report_outcome outcome = assemble(details(), assignment(gruppa), figures, new_pictures());
    QCOMPARE(outcome.kind, Report_outcome::Kind::Read_error);
    QCOMPARE(outcome.file, fragment);
    QCOMPARE(folder_state(output->filePath(u"report"_s)), earlier_report);
}

void Tst_report_assembly::fragment_folder_that_does_not_exist_leaves_the_earlier_report()
{
    put_earlier_report();
    // The path names a folder that was never created. The error names the first fragment, as that
    // is the first one to be looked for.
    const Report_outcome outcome =
        assemble_report(details(), assignment(0), figures, Report_run{},
                        fragments->filePath(u"templtaes"_s), output->path());
    QCOMPARE(outcome.kind, Report_outcome::Kind::Read_error);
    QCOMPARE(outcome.file, u"report1_variant.txt"_s);
    QCOMPARE(folder_state(output->filePath(u"report"_s)), earlier_report);
}

// The list of names has to be exact, so leftovers of the exchange, such as files set aside or
// temporary ones, fail the test. PNG keeps pixels without loss, hence the exact comparison of
// colours.
void Tst_report_assembly::pictures_are_written_beside_the_document()
{
    put_earlier_report();
    QCOMPARE(assemble(details(), assignment(0), figures, new_pictures()).kind,
             Report_outcome::Kind::Written);
    QCOMPARE(folder_state(output->filePath(u"report"_s)).keys(),
             (QStringList{u"1.png"_s, u"2.png"_s, u"report.htm"_s, u"run.json"_s}));
    QCOMPARE(read_file(document_path()), group0_document.toUtf8());
    const QImage up(output->filePath(u"report/1.png"_s));
    QCOMPARE(up.size(), QSize(7, 4));
    QCOMPARE(up.pixelColor(3, 2), QColor(Qt::green));
    QCOMPARE(QImage(output->filePath(u"report/2.png"_s)).pixelColor(0, 0), QColor(Qt::red));
}

// The texts stand in the order availability, time to failure, time to repair, which is not the
// order of the fields in Report_figures. An empty text marks the figure that must be null.
void Tst_report_assembly::run_data_says_what_the_report_prints_data()
{
    QTest::addColumn<Report_figures>("shown");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("every figure") << figures << QStringList{u"0.993361"_s, u"1234.5"_s, u"8.25"_s};
    QTest::newRow("no repair") << Report_figures{5e4, qQNaN(), 1}
                               << QStringList{u"1"_s, u"50000"_s, QString()};
}

// Each figure as the document prints it, the 32 bytes before it in the file
// leading to it, the run and the report's fields; an undefined figure null.
void Tst_report_assembly::run_data_says_what_the_report_prints()
{
    QFETCH(Report_figures, shown);
    QFETCH(QStringList, texts);
    // The seed is 2^64 − 1, the largest 64-bit value. It is kept as a string in the file, because
    // a JSON number read as a double is exact only up to 2^53. The other values differ from the
    // defaults that an empty record could give away unnoticed.
    const Report_run run{u"homework"_s, u"1.0"_s, 18446744073709551615ULL, 12, 11, true};
    const Report_outcome outcome =
        assemble_report(details(), assignment(1), shown, run, fragments->path(), output->path());
    QCOMPARE(outcome.kind, Report_outcome::Kind::Written);
    QFile document(document_path());
    QVERIFY(document.open(QIODevice::ReadOnly));
    const QByteArray html = document.readAll();
    QFile file(output->filePath(u"report/run.json"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();

    QCOMPARE(data[u"program"_s].toString(), u"homework"_s);
    QCOMPARE(data[u"version"_s].toString(), u"1.0"_s);
    QCOMPARE(data[u"seed"_s].toString(), u"18446744073709551615"_s);
    QCOMPARE(data[u"up_periods"_s].toInteger(), 12);
    QCOMPARE(data[u"down_periods"_s].toInteger(), 11);
    QCOMPARE(data[u"cut_short"_s].toBool(), true);
    const QJsonObject fields = data[u"report"_s].toObject();
    QCOMPARE(fields[u"student"_s].toString(), details().fio);
    QCOMPARE(fields[u"teacher"_s].toString(), details().prepod);
    QCOMPARE(fields[u"variant"_s].toInt(), int(details().variant));
    QCOMPARE(fields[u"year"_s].toInt(), details().year);
    QCOMPARE(data[u"assignment"_s].toObject()[u"group"_s].toString(), u"ЛК7-102"_s);

    const QJsonObject printed = data[u"figures"_s].toObject();
    // The order of these keys has to match that of the texts in the data rows, since both are
    // indexed by k.
    const char *const keys[] = {"availability", "mean_time_to_failure", "mean_time_to_repair"};
    for (int k = 0; k < 3; ++k) {
        const QJsonValue figure = printed[QLatin1StringView(keys[k])];
        if (texts[k].isEmpty()) {
            // A key that is absent would give an undefined value, not null, so this also requires
            // the figure to be listed.
            QVERIFY(figure.isNull());
            continue;
        }
        QCOMPARE(figure[u"text"_s].toString(), texts[k]);
        // The bytes are coded in base64 because 32 bytes counted back from the number may start in
        // the middle of a UTF-8 letter, which a JSON string could not hold. Joined with the
        // printed text they must occur in the document, which ties the figure to its place there.
        const QByteArray before =
            QByteArray::fromBase64(figure[u"before_base64"_s].toString().toLatin1());
        QCOMPARE(before.size(), 32);
        QVERIFY2(html.contains(before + texts[k].toUtf8()), keys[k]);
    }
}

// Nothing of the moment it is written: two reports of one run are the same bytes.
void Tst_report_assembly::a_report_written_again_is_the_same()
{
    const Report_run run{u"homework"_s, u"1.0"_s, 7, 3, 2, false};
    QCOMPARE(
        assemble_report(details(), assignment(0), figures, run, fragments->path(), output->path())
            .kind,
        Report_outcome::Kind::Written);
    const QMap<QString, QByteArray> first = folder_state(output->filePath(u"report"_s));
    // More than a full second, so that even a time stored in whole seconds would differ between
    // the two reports.
    QTest::qWait(1100);
    QCOMPARE(
        assemble_report(details(), assignment(0), figures, run, fragments->path(), output->path())
            .kind,
        Report_outcome::Kind::Written);
    QCOMPARE(folder_state(output->filePath(u"report"_s)), first);
}

// Five steps for each of four files make 20 rows: an error at any point of the exchange, from
// creating the first picture to putting the last file in place.
void Tst_report_assembly::failed_write_leaves_the_earlier_report_data()
{
    QTest::addColumn<File_set_writer::Step>("step");
    QTest::addColumn<QString>("file");
    const QList<std::pair<File_set_writer::Step, const char *>> steps = {
        {File_set_writer::Step::Create, "create"},
        {File_set_writer::Step::Write, "write"},
        {File_set_writer::Step::Flush, "flush"},
        {File_set_writer::Step::Set_aside, "set aside"},
        {File_set_writer::Step::Put_in_place, "put in place"},
    };
    for (const auto &[step, tag] : steps)
        for (const QString &file : {u"1.png"_s, u"2.png"_s, u"report.htm"_s})
            QTest::addRow("%s %s", tag, qPrintable(file)) << step << file;
    for (const auto &[step, tag] : steps)
        QTest::addRow("%s run.json", tag) << step << u"run.json"_s;
}

void Tst_report_assembly::failed_write_leaves_the_earlier_report()
{
    QFETCH(File_set_writer::Step, step);
    QFETCH(QString, file);
    put_earlier_report();
    // The callback is asked with the step and the bare file name. A nonzero result is taken as the
    // error of that step, and zero lets the step go ahead. With "put in place" and report.htm the
    // error comes when earlier files have already been set aside, so they have to be brought back.
    const Report_outcome outcome = assemble_report(
        details(), assignment(0), figures, Report_run{}, fragments->path(), output->path(),
        new_pictures(), [&](File_set_writer::Step at, const QString &name) {
            return at == step && name == file ? EIO : 0;
        });
    QCOMPARE(outcome.kind, Report_outcome::Kind::Write_error);
    // Errors in writing name the file with its folder, while errors in reading name the bare
    // fragment.
    QCOMPARE(outcome.file, u"report/"_s + file);
    QVERIFY(!outcome.reason.isEmpty());
    QCOMPARE(folder_state(output->filePath(u"report"_s)), earlier_report);
}

// Four kinds of cause have words of their own for the user, and two codes share one text: EACCES
// and EPERM both say that there is no right to write. EIO stands for the codes without such words.
void Tst_report_assembly::failed_write_names_its_reason_data()
{
    QTest::addColumn<File_set_writer::Step>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << File_set_writer::Step::Write << ENOSPC << u"на диске нет места"_s;
    QTest::newRow("no permission")
        << File_set_writer::Step::Create << EACCES << u"нет прав на запись"_s;
    QTest::newRow("operation not permitted")
        << File_set_writer::Step::Put_in_place << EPERM << u"нет прав на запись"_s;
    QTest::newRow("file in use") << File_set_writer::Step::Set_aside << EBUSY
                                 << u"файл занят другой программой"_s;
    // Any other cause in the system's own words.
    QTest::newRow("input/output error")
        << File_set_writer::Step::Flush << EIO << qt_error_string(EIO);
}

// Checks the two wordings of one error side by side: outcome.reason carries the system's text for
// the code, and failure_reason_text the translated one. They coincide in the row for EIO.
void Tst_report_assembly::failed_write_names_its_reason()
{
    QFETCH(File_set_writer::Step, step);
    QFETCH(int, error);
    QFETCH(QString, reason);
    put_earlier_report();
    const Report_outcome outcome = assemble_report(
        details(), assignment(0), figures, Report_run{}, fragments->path(), output->path(),
        new_pictures(), [&](File_set_writer::Step at, const QString &name) {
            return at == step && name == u"report.htm"_s ? error : 0;
        });
    QCOMPARE(outcome.kind, Report_outcome::Kind::Write_error);
    QCOMPARE(outcome.file, u"report/report.htm"_s);
    QCOMPARE(outcome.error, error);
    // The system's words, for the batch command's line.
    QCOMPARE(outcome.reason, qt_error_string(error));
    QCOMPARE(failure_reason_text(outcome), reason);
    QCOMPARE(folder_state(output->filePath(u"report"_s)), earlier_report);
}

void Tst_report_assembly::document_that_is_not_a_regular_file_is_refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << u"folder"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("link to a regular file") << u"link"_s;
#endif
}

// Neither replacing a link nor writing through it is accepted: the document's path must be free or
// hold a regular file. The refusal comes as a write error and leaves the folder as it was.
void Tst_report_assembly::document_that_is_not_a_regular_file_is_refused()
{
    QFETCH(QString, kind);
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.filePath(u"linked.htm"_s);
    // Made in the folder row too, so that the last comparison can run for both kinds.
    write_file(linked, "the linked file");
    if (kind == u"folder"_s)
        QVERIFY(QDir(output->filePath(u"report"_s)).mkdir(u"report.htm"_s));
    else
        QVERIFY(QFile::link(linked, document_path()));
    // There is no 2.png or run.json beforehand, so the comparison of the folder notices new files
    // left behind as well as a changed 1.png.
    write_file(output->filePath(u"report/1.png"_s), "earlier picture 1");
    const QMap<QString, QByteArray> before = folder_state(output->filePath(u"report"_s));

    const Report_outcome outcome = assemble(details(), assignment(0), figures, new_pictures());
    QCOMPARE(outcome.kind, Report_outcome::Kind::Write_error);
    QCOMPARE(outcome.file, u"report/report.htm"_s);
    QCOMPARE(folder_state(output->filePath(u"report"_s)), before);
    // The comparison of the report folder need not show a write that went through the link, so the
    // file it points to is read on its own.
    QCOMPARE(read_file(linked), "the linked file");
}

// Runs the tests with a QCoreApplication, so no display is needed; QImage works without one. The
// class with Q_OBJECT is declared in a source file, which is why the generated moc file is
// included after it.
QTEST_GUILESS_MAIN(Tst_report_assembly)
#include "tst_report_assembly.moc"
