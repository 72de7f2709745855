/*
 * Drives an Okno_proverki window, mostly by mouse and keys, and reads back its model, labels and
 * buttons. initTestCase makes four reports and a table that the tests share and only read; init
 * gives each test empty settings, a new folder with a prepared table and a new window. The helpers
 * open files through the dialogs and wait for grading_ended, counting row_shown on the way. A
 * failed check inside a helper leaves only the helper, so its callers ask currentTestFailed before
 * going on. Expected files and figures are computed with the batch functions, which holds window
 * and command to the same results.
 */
#include "Batch_runner.h"
#include "Okno_proverki.h"
#include "Runs_histogram.h"
#include "Runs_histogram_layout.h"
#include "Runs_histogram_view.h"
#include "checking.h"
#include "fixtures/document_handler.h"
#include "fixtures/message_box_answer.h"
#include "fixtures/on_screen.h"
#include "grading.h"
#include "grading_table.h"
#include "program_identity.h"
#include "simulation/Batch_options.h"
#include "simulation/replications.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// The teacher's window as a teacher uses it: a table opened, its rows read,
// a row's runs looked at, the grading cancelled, the rows saved; a folder of
// reports checked, alone and matched to a table, a report's verdict read and
// its report.htm opened.

namespace {

// Allowed for a table's rows, however loaded the machine.
constexpr int rows_wait_ms = 60000;

// Ten columns, the last three being the reported values. The prepared rows must keep this order,
// since the error expected for the unreadable row names its column by number.
const QString header =
    u"student;variant;group;failure-lambda;repair-lambda;time;seed;reported-kg;reported-t0;reported-tv"_s;

// The figures of run 0 of group 1 at 10^4 h from the seed, as the results
// window prints them: a student's honest row.
QString honest_figures(std::uint64_t seed)
{
    const Batch_parse parsed =
        parse_batch_options({u"homework-batch"_s, u"--group"_s, u"1"_s, u"--failure-lambda"_s,
                             u"1000"_s, u"--repair-lambda"_s, u"10000"_s, u"--time"_s, u"4"_s});
    const Run_summary run =
        run_replications(normalised(parsed.options.assignment), seed, 1, 1).first();
    // The figures become the last three cells of a row: six significant digits, a decimal comma,
    // and semicolons between cells, so the comma cannot be taken for a separator. Each optional is
    // dereferenced unchecked, so this run has to yield all of its figures.
    QStringList cells;
    for (const std::optional<double> &value :
         printed_figures(run.figures, run.up_periods, run.down_periods))
        cells.append(QString::number(*value, 'g', 6).replace('.', ','));
    return cells.join(';');
}

// An honest row, one whose availability is above 1, and one that cannot be read.
QByteArray prepared_table()
{
    const QString rows = header + u"\r\n"_s + u"Иванов И. И.;1;1;1000;10000;4;11;"_s
                         + honest_figures(11) + u"\r\n"_s
                         + u"Петров П. П.;2;1;1000;10000;4;12;1,5;;\r\n"_s
                         + u"Сидоров С. С.;3;1;abc;10000;4;13;;;\r\n"_s;
    // The three bytes in front are the UTF-8 byte order mark, so the window has to read past them
    // to recognise the first column's name.
    return QByteArray("\xEF\xBB\xBF") + rows.toUtf8();
}

// Group 1 with elements of MTTF 200 h and MTTR 20 h over 10^4 h: a report
// made, repeated and judged in a moment.
const QStringList report_assignment{
    u"--group"_s,         u"1"_s,    u"--failure-lambda"_s, u"500"_s,
    u"--repair-lambda"_s, u"5000"_s, u"--time"_s,           u"4"_s};

// A report the batch command writes into root/name/report; its folder, empty
// where it could not.
QString made_report(const QString &root, const QString &name, int seed, const QString &student,
                    int variant, const QStringList &changes = {})
{
    const QString out = QDir(root).filePath(name);
    // The changes come after the common assignment, so an option given twice takes its later
    // value: Сидоров's report is made with a repair rate of 4000, not 5000. The student, variant
    // and seed are added for each report on its own.
    const Batch_outcome outcome =
        run_batch(QStringList{u"homework-batch"_s} + report_assignment + changes
                  + QStringList{u"--seed"_s, QString::number(seed), u"--report"_s, out,
                                u"--student"_s, student, u"--variant"_s, QString::number(variant)});
    return outcome.exit_code == 0 ? QDir(out).filePath(u"report"_s) : QString();
}

// Кг of report.htm as run.json places it, changed by the student; false where it is not found.
bool availability_changed(const QString &report)
{
    // run.json keeps, for each figure, the text as printed and the bytes that stand before it in
    // report.htm, the latter in Base64. Together they lead to the one place to edit.
    QFile data(QDir(report).filePath(u"run.json"_s));
    if (!data.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject figure =
        QJsonDocument::fromJson(data.readAll())[u"figures"_s][u"availability"_s].toObject();
    const QByteArray before =
        QByteArray::fromBase64(figure[u"before_base64"_s].toString().toLatin1());
    const QByteArray old = before + figure[u"text"_s].toString().toUtf8();
    // With no text, old would be the leading bytes alone, and the replacement would insert a
    // number instead of changing one.
    if (figure[u"text"_s].toString().isEmpty())
        return false;
    QFile document(QDir(report).filePath(u"report.htm"_s));
    if (!document.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = document.readAll();
    // The number is searched for together with the bytes before it, because the same digits may
    // stand elsewhere in the document.
    const qsizetype at = bytes.indexOf(old);
    if (at < 0)
        return false;
    bytes.replace(at, old.size(), before + "0,999999");
    // Reading has left the position at the end. Going back to the start and cutting the file to
    // nothing makes the new bytes replace the old ones whole, with no tail left if they are
    // shorter.
    document.seek(0);
    document.resize(0);
    return document.write(bytes) == bytes.size();
}

// The table the prepared reports are matched to: Сидоров's report is of
// another repair rate, Кузнецов's has no run.json, Орлов handed in none.
const QByteArray match_table_bytes =
    u"student;variant;group;failure-lambda;repair-lambda;time;reported-kg\n"
    "Иванов И. И.;1;1;500;5000;4;\n"
    "Петров П. П.;2;1;500;5000;4;\n"
    "Сидоров С. С.;3;1;500;5000;4;\n"
    "Орлов О. О.;5;1;500;5000;4;\n"_s.toUtf8();

// Writes the bytes as they are, without text mode, so line ends and the byte order mark reach the
// file unchanged. A file that cannot be opened or is written only in part gives a null string,
// which the set-up functions check for.
QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A file that cannot be opened gives a marker text instead of empty bytes, so it is not mistaken
// for an empty file. The test that polls for the opener's note relies on this: until the note
// exists, the marker differs from the expected path.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The file's name typed into the dialog, then «Открыть» or «Сохранить» pressed.
void choose_in(QFileDialog &dialog, const QString &path)
{
    // fileNameEdit is the object name inside Qt's own file dialog. A native dialog has no such
    // child, which is why initTestCase turns native dialogs off.
    auto *name = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
    QVERIFY(name);
    name->setText(path);
    const QPointer<QFileDialog> open(&dialog);
    // QFileDialog declares accept protected, while QDialog has it public. The call is virtual, so
    // going through the base class still runs the file dialog's own handling of the typed name.
    static_cast<QDialog &>(dialog).accept();
    // Gone once closed, so that the next one found is the next one opened.
    QTRY_VERIFY(open.isNull());
}

// Looks a column up by its exact caption, so the tests do not depend on the order of columns. The
// first match wins; -1 means that no column has the caption.
int column_of(const QAbstractItemModel &model, const QString &caption)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    return -1;
}

// Relative luminance from 0 for black to 1 for white. Each channel is first turned from its sRGB
// value into linear light, then weighted; the weights add up to 1, with green counting most.
double luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
           + 0.0722 * linear(colour.blueF());
}

// The ratio runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 + 0.05). The
// lighter colour goes on top whichever argument it is, so the order of ink and base does not
// matter. The tests ask for at least 4.5.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// White text on the base of 30, 30, 30 has a contrast of about 16.7, so a verdict that falls back
// to the ordinary text colour passes. Roles not set here keep the values of the default palette.
QPalette dark_palette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 45));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(45, 45, 45));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

} // namespace

class Tst_okno_proverki : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_are_read_marked_and_summed_up();
    void verdicts_stand_out_in_light_and_dark_palettes_data();
    void verdicts_stand_out_in_light_and_dark_palettes();
    void a_rows_histogram_shows_its_runs_and_the_students_value();
    void saved_rows_are_what_the_batch_command_writes_data();
    void saved_rows_are_what_the_batch_command_writes();
    void no_row_appears_after_cancel();
    void a_table_opened_meanwhile_replaces_the_one_graded();
    void a_file_that_cannot_be_graded_is_said_in_the_window_data();
    void a_file_that_cannot_be_graded_is_said_in_the_window();
    void runs_per_row_are_remembered();
    void keys_open_a_table_and_walk_its_rows();
    void time_left_follows_the_rows_done_data();
    void time_left_follows_the_rows_done();
    void reports_are_checked_and_marked_data();
    void reports_are_checked_and_marked();
    void reports_are_matched_to_the_open_table();
    void a_folder_that_cannot_be_read_is_said_in_the_window();
    void a_reports_detail_says_its_verdict_and_opens_it_data();
    void a_reports_detail_says_its_verdict_and_opens_it();
    void saved_checks_are_what_the_batch_command_writes_data();
    void saved_checks_are_what_the_batch_command_writes();
    void no_report_appears_after_cancel();

private:
    // Opens the folder as a teacher does, through the window's folder dialog,
    // and waits for its rows; a failed check leaves the test failed.
    void open_folder_and_wait(const QString &folder, int reports);
    // Opens the table of the prepared reports and waits for its grading.
    void open_match_table();
    // Opens the table as a teacher does, through the window's file dialog.
    void open_through_dialog(const QString &path);
    // Opens the prepared table and waits for its rows; a failed check leaves the test failed.
    void open_prepared_and_wait();
    // Asks the window for its view's model at each call, so the reference also fits after a test
    // has replaced the window. The row numbers are those on screen: after a sort, cell(0, ...)
    // reads whichever row now stands first. Both functions need a living window with its
    // tableView.
    QAbstractItemModel &rows() { return *window->findChild<QTableView *>(u"tableView"_s)->model(); }
    QString cell(int row, const QString &caption)
    {
        return rows().index(row, column_of(rows(), caption)).data().toString();
    }

    // Made anew by init and removed by cleanup; the prepared table and whatever a test saves go
    // here, so no file is carried over to the next test.
    std::unique_ptr<QTemporaryDir> dir;
    QString table;
    // Made once: Иванов's report honest, Петров's with Кг edited in
    // report.htm, Сидоров's of another variant, Кузнецов's without run.json.
    QTemporaryDir settings_dir;
    // Lives as long as the test object, unlike dir, because making and simulating the reports for
    // each test again would only repeat the same work. Tests must leave its files as they are.
    QTemporaryDir report_dir;
    // The folder that holds the four report folders, named 1 to 4; the tests rely on that order
    // for their row numbers.
    QString reports;
    QString match_table;
    std::unique_ptr<Okno_proverki> window;
};

void Tst_okno_proverki::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The identity and the settings path come before the first QSettings object: both decide which
    // file it uses, and init clears that file before each test.
    set_program_identity();
    // A settings file of this test's own: other tests that run at the same
    // time keep theirs in the test mode's shared folder.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings_dir.path());
    // The toolkit's own dialog, which a test can fill in, wherever the system has one of its own.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    reports = QDir(report_dir.path()).filePath(u"отчёты"_s);
    QVERIFY(!made_report(reports, u"1"_s, 21, u"Иванов И. И."_s, 1).isEmpty());
    // Петров's report is made first and edited afterwards, so its run.json still describes the
    // honest figure while report.htm shows 0,999999.
    QVERIFY(availability_changed(made_report(reports, u"2"_s, 22, u"Петров П. П."_s, 2)));
    // This report is changed through its options, not by hand: it agrees with itself and differs
    // only from the table's row for Сидоров.
    QVERIFY(
        !made_report(reports, u"3"_s, 23, u"Сидоров С. С."_s, 3, {u"--repair-lambda"_s, u"4000"_s})
             .isEmpty());
    // Only run.json goes; report.htm stays, and a later test checks that it can still be opened.
    QVERIFY(QFile::remove(
        QDir(made_report(reports, u"4"_s, 24, u"Кузнецов К. К."_s, 4)).filePath(u"run.json"_s)));
    match_table = written(report_dir, u"варианты.csv"_s, match_table_bytes);
    QVERIFY(!match_table.isEmpty());
}

void Tst_okno_proverki::init()
{
    // The window remembers the runs per row and the last folders. Without clearing them the
    // default of 200 runs could not be relied on, and the tests would depend on their order.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    table = written(*dir, u"группа.csv"_s, prepared_table());
    QVERIFY(!table.isEmpty());
    window = std::make_unique<Okno_proverki>();
    window->resize(1000, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Tst_okno_proverki::cleanup()
{
    // The window goes first, so that it never outlives the folder holding the table it has open.
    window.reset();
    dir.reset();
}

void Tst_okno_proverki::open_through_dialog(const QString &path)
{
    // The dialog is looked up right after the click, so the window has to show it without
    // blocking; a dialog run with its own event loop would hold the test inside mouseClick.
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_open"_s), Qt::LeftButton);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_table"_s);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    choose_in(*dialog, path);
}

void Tst_okno_proverki::open_prepared_and_wait()
{
    // Both spies are set before the dialog opens, because rows and even the end may come while
    // choose_in is still processing events. For the same reason the wait below is skipped if the
    // end was already seen: wait only notices a further signal.
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    QSignalSpy shown(window.get(), &Okno_proverki::row_shown);
    open_through_dialog(table);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!ended.isEmpty() || ended.wait(rows_wait_ms));
    // The unreadable row is announced like the others, which makes three signals. Their first
    // argument counts the table's rows from 1 without the header.
    QCOMPARE(shown.size(), 3);
    // In the table's order.
    QCOMPARE(shown[0][0].toInt(), 1);
    QCOMPARE(shown[2][0].toInt(), 3);
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::rows_are_read_marked_and_summed_up()
{
    // Read before anything is opened: with the settings cleared, this is the window's own default.
    QCOMPARE(window->findChild<QSpinBox *>(u"spinBox_runs"_s)->value(), 200);
    open_prepared_and_wait();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rows().rowCount(), 3);
    QCOMPARE(cell(0, u"Студент"_s), u"Иванов И. И."_s);
    QCOMPARE(cell(1, u"Вариант"_s), u"2"_s);
    QCOMPARE(cell(0, u"Состояние"_s), u"готово"_s);
    QCOMPARE(cell(0, u"Кг: вердикт"_s), u"✓ правдоподобно"_s);
    QCOMPARE(cell(0, u"Т0: вердикт"_s), u"✓ правдоподобно"_s);
    QCOMPARE(cell(1, u"Кг, сдано"_s), u"1,5"_s);
    QCOMPARE(cell(1, u"Кг: вердикт"_s), u"✗ невозможно"_s);
    QCOMPARE(cell(1, u"Т0: вердикт"_s), u"? нет данных"_s);
    // The simulated availability of group 1 at these rates, about 0.995.
    QVERIFY2(cell(0, u"Кг, модель"_s).startsWith(u"0,99"_s), qPrintable(cell(0, u"Кг, модель"_s)));
    QCOMPARE(cell(2, u"Состояние"_s), u"ошибка"_s);
    QVERIFY2(cell(2, u"Сообщение"_s).startsWith(u"строка 4, столбец 4 (failure-lambda): "_s),
             qPrintable(cell(2, u"Сообщение"_s)));
    QCOMPARE(cell(2, u"Кг: вердикт"_s), QString());
    const QString summary = window->findChild<QLabel *>(u"label_summary"_s)->text();
    // Two of the three rows could be graded, and Петров's is the one of them that is flagged. The
    // error row is left out of this count and given separately, as the next check shows.
    QVERIFY2(summary.contains(u"): 1 из 2; у честной группы"_s), qPrintable(summary));
    QVERIFY2(summary.contains(u"Строк с ошибкой: 1."_s), qPrintable(summary));
    // The error row moves the bar too; otherwise it would stop at 2 of 3 on a finished table.
    QCOMPARE(window->findChild<QProgressBar *>(u"progressBar"_s)->value(), 3);
    QVERIFY(window->findChild<QPushButton *>(u"pushButton_save"_s)->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_cancel"_s)->isEnabled());

    // Sorted by the availability reported, the impossible one last; the table's order back by the row.
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    // The click lands 4 pixels inside the left edge of the section and at half the header's
    // height. The section's position is taken in viewport coordinates, which include any sideways
    // scrolling.
    QTest::mouseClick(
        view->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(view->horizontalHeader()->sectionViewportPosition(column_of(rows(), u"Кг, сдано"_s))
                   + 4,
               view->horizontalHeader()->height() / 2));
    // The direction of the first sort is taken from the indicator instead of being assumed.
    // Петров's 1,5 is the greatest value, so he is in the last row, index 2, when ascending and in
    // row 0 when descending.
    const Qt::SortOrder order = view->horizontalHeader()->sortIndicatorOrder();
    QCOMPARE(cell(order == Qt::AscendingOrder ? 2 : 0, u"Студент"_s), u"Петров П. П."_s);
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::verdicts_stand_out_in_light_and_dark_palettes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void Tst_okno_proverki::verdicts_stand_out_in_light_and_dark_palettes()
{
    QFETCH(bool, dark);
    if (dark)
        window->setPalette(dark_palette());
    open_prepared_and_wait();
    if (QTest::currentTestFailed())
        return;
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    const QColor base = view->palette().color(QPalette::Base);
    int verdicts = 0;
    for (int r = 0; r < rows().rowCount(); ++r)
        for (int c = 0; c < rows().columnCount(); ++c) {
            const QModelIndex index = rows().index(r, c);
            // Verdict columns are recognised by the end of their caption. Empty cells are passed
            // over, as an error row has no verdict to be read.
            if (!rows().headerData(c, Qt::Horizontal).toString().endsWith(u"вердикт"_s)
                || index.data().toString().isEmpty())
                continue;
            ++verdicts;
            const QVariant ink = index.data(Qt::ForegroundRole);
            // A cell without a colour of its own is painted in the palette's text colour, so that
            // is the ink to measure.
            const QColor colour =
                ink.isValid() ? ink.value<QColor>() : view->palette().color(QPalette::Text);
            QVERIFY2(contrast(colour, base) >= 4.5,
                     qPrintable(index.data().toString() + u" "_s + colour.name() + u" on "_s
                                + base.name()));
        }
    // Two readable rows with three figures each give 6. The count also makes sure that the loop
    // above has not passed merely because it found no verdict columns.
    QCOMPARE(verdicts, 6);
    // Switched after the rows: their ink follows.
    window->setPalette(dark ? QPalette() : dark_palette());
    const QColor new_base = view->palette().color(QPalette::Base);
    const QModelIndex impossible = rows().index(1, column_of(rows(), u"Кг: вердикт"_s));
    QVERIFY(contrast(impossible.data(Qt::ForegroundRole).value<QColor>(), new_base) >= 4.5);
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::a_rows_histogram_shows_its_runs_and_the_students_value()
{
    open_prepared_and_wait();
    if (QTest::currentTestFailed())
        return;
    // Set before the click, since the detail may be ready at once or only after its runs have been
    // simulated; the wait covers both.
    QSignalSpy detail(window.get(), &Okno_proverki::detail_shown);
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(0, 1)).center());
    QVERIFY(!detail.isEmpty() || detail.wait(rows_wait_ms));

    // The row's runs again from its seed: the bars the chart must show.
    const Graded_row &row = window->graded_rows().front();
    // The same assignment, seed and number of runs give the same values again, so the test can
    // build its own idea of the chart without asking the window for its data.
    const QList<Run_summary> runs =
        run_replications(row.graded.assignment, row.graded.seed, row.graded.runs, 2);
    QList<double> values;
    for (const Run_summary &run : runs)
        values.append(run.figures.kg);
    // Laid out once the detail's text has settled the chart's size.
    QVERIFY(screen_shows_window(*window));
    auto *histogram = window->findChild<Runs_histogram_view *>(u"histogram_kg"_s);
    // The layout is computed with the view's own size and font, so its coordinates are those of
    // the painted widget. reported[0] is the student's Кг, the figure this histogram is about.
    const Runs_histogram_layout layout =
        runs_histogram_layout(histogram->size(), histogram->font(), values, row.graded.reported[0]);
    QVERIFY(layout.marker_x);
    const QImage picture = flushed_part(*histogram);
    // The layout counts in logical pixels, the picture in physical ones. On a screen with a ratio
    // of 2, the point (10, 5) is the picture's pixel (20, 10).
    const qreal ratio = picture.devicePixelRatio();
    const auto pixel = [&](double x, double y) {
        return QColor(picture.pixel(int(x * ratio), int(y * ratio)));
    };
    // The student's value marked across the plot.
    const int marker = qRound(*layout.marker_x);
    // Near the top, in the middle and near the bottom, so a marker drawn over only part of the
    // height fails. The 2 pixels keep the samples off the plot's edges.
    for (double y : {layout.plot.top() + 2, layout.plot.center().y(), layout.plot.bottom() - 2})
        QCOMPARE(pixel(marker, y), Runs_histogram::marker);
    // The tallest bar stands as high as the plot, an empty bin not at all.
    const qsizetype tallest = layout.counts.indexOf(layout.tallest);
    const QRectF bar = layout.bar(tallest);
    // The marker may run through the middle of the tallest bar and hide its colour. Within 3
    // pixels of it the sample is taken just inside the bar's left edge instead.
    const double clear_of_marker =
        std::abs(bar.center().x() - marker) > 3 ? bar.center().x() : bar.left() + 1;
    QCOMPARE(pixel(clear_of_marker, layout.plot.top() + 2), Runs_histogram::bars);
    // Looks for the first empty bin that is wide enough and away from the marker, and checks that
    // one alone. If the chart has no such bin, there is nothing to check here.
    for (qsizetype i = 0; i < layout.counts.size(); ++i) {
        const QRectF empty = layout.bar(i);
        if (layout.counts[i] == 0 && std::abs(empty.center().x() - marker) > 3
            && empty.width() > 3) {
            QCOMPARE(pixel(empty.center().x(), layout.plot.bottom() - 2), QColor(Qt::white));
            break;
        }
    }
    const QString detail_text = window->findChild<QLabel *>(u"label_detail"_s)->text();
    QVERIFY2(detail_text.contains(QString::number(row.graded.seed)), qPrintable(detail_text));

    // An error row has no runs to show.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(2, 1)).center());
    QVERIFY(window->findChild<QLabel *>(u"label_detail"_s)->text().contains(u"не проверена"_s));
    QVERIFY(screen_shows_window(*window));
    // The spot where the marker stood is sampled again: white shows that the earlier row's chart
    // was cleared and not left beside the error row's text.
    const QImage cleared = flushed_part(*histogram);
    QCOMPARE(QColor(cleared.pixel(int(marker * ratio), int(layout.plot.center().y() * ratio))),
             QColor(Qt::white));
}

void Tst_okno_proverki::saved_rows_are_what_the_batch_command_writes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");
    QTest::newRow("CSV") << u"итог.csv"_s << QStringList{};
    QTest::newRow("JSON") << u"итог.json"_s << QStringList{u"--json"_s};
}

void Tst_okno_proverki::saved_rows_are_what_the_batch_command_writes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    open_prepared_and_wait();
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_save"_s), Qt::LeftButton);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_save"_s);
    QVERIFY(dialog);
    const QString saved = dir->filePath(name);
    choose_in(*dialog, saved);
    QVERIFY(QFile::exists(saved));

    const QString out = dir->filePath(u"out-"_s + name);
    // The command grades the same table into a second file, and the two are compared byte for
    // byte. Neither side is given a number of runs, so both work with their defaults.
    const Batch_outcome outcome = run_grading(
        QStringList{u"homework-batch"_s, u"--variants"_s, table, u"--out"_s, out} + format);
    QCOMPARE(outcome.exit_code, 2); // the bad row
    QCOMPARE(contents(saved), contents(out));
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::no_row_appears_after_cancel()
{
    // The first row quick, the later ones at 10^7 h: half a second each on six
    // threads, so that one would appear within seconds were the grading going on.
    QString rows_text = header + u"\r\n"_s + u"Иванов;1;1;1000;10000;4;1;;;\r\n"_s;
    // Every %1 is replaced by the same number, so student, variant and seed go together: for i = 2
    // the row reads "Студент 2;2;1;1000;10000;7;2;;;".
    for (int i = 2; i <= 4; ++i)
        rows_text += u"Студент %1;%1;1;1000;10000;7;%1;;;\r\n"_s.arg(i);
    const QString slow = written(*dir, u"долгая.csv"_s, rows_text.toUtf8());
    QSignalSpy shown(window.get(), &Okno_proverki::row_shown);
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    open_through_dialog(slow);
    QVERIFY(!shown.isEmpty() || shown.wait(rows_wait_ms));
    auto *cancel = window->findChild<QPushButton *>(u"pushButton_cancel"_s);
    QVERIFY(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Counted straight after the click, with no event loop in between. More than one row may have
    // arrived by then, so the later checks compare with this number and not with 1.
    const int rows_at_cancel = int(shown.size());
    // The end has to be announced during the click itself: nothing waits for it here. A second
    // announcement would be caught by the same check further down.
    QCOMPARE(ended.size(), 1);
    // All four rows shown would mean that the grading was over before the click and that nothing
    // was cancelled.
    QVERIFY(rows_at_cancel < 4);
    // The window stays usable meanwhile and afterwards.
    QVERIFY(!cancel->isEnabled());
    QVERIFY(window->findChild<QPushButton *>(u"pushButton_open"_s)->isEnabled());
    // The rows that did arrive stay in the table but cannot be saved, so a partial result does not
    // end up in a file.
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_save"_s)->isEnabled());
    // wait returns false when the time runs out, so a passing test spends the full 5 seconds here.
    // They also let work still under way finish and try to deliver its row.
    QVERIFY(!shown.wait(5000));
    QCOMPARE(shown.size(), rows_at_cancel);
    QCOMPARE(rows().rowCount(), rows_at_cancel);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(window->findChild<QLabel *>(u"label_time_left"_s)->text(), u"проверка отменена"_s);
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::a_table_opened_meanwhile_replaces_the_one_graded()
{
    QString rows_text = header + u"\r\n"_s + u"Первый;1;1;1000;10000;4;1;;;\r\n"_s;
    // As in the cancel test, the long rows keep the first grading busy while the next table is
    // opened.
    for (int i = 2; i <= 4; ++i)
        rows_text += u"Студент %1;%1;1;1000;10000;7;%1;;;\r\n"_s.arg(i);
    QSignalSpy shown(window.get(), &Okno_proverki::row_shown);
    open_through_dialog(written(*dir, u"долгая.csv"_s, rows_text.toUtf8()));
    QVERIFY(!shown.isEmpty() || shown.wait(rows_wait_ms));
    // Its detail under way as well.
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(0, 1)).center());
    open_prepared_and_wait();
    if (QTest::currentTestFailed())
        return;
    // Gives late results of the replaced table, its rows and the detail just asked for, time to
    // arrive if they are still going to be delivered.
    QTest::qWait(200);
    QCOMPARE(rows().rowCount(), 3);
    // The rows the window keeps for saving are checked as well as those in the view, since a
    // leftover could remain in just one of them.
    QCOMPARE(window->graded_rows().size(), std::size_t(3));
    QCOMPARE(cell(0, u"Студент"_s), u"Иванов И. И."_s);
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::a_file_that_cannot_be_graded_is_said_in_the_window_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown column")
        << QByteArray("group,colour\n1,red\n") << u"неизвестный столбец \"colour\" (столбец 2)"_s;
    QTest::newRow("empty") << QByteArray() << u"в таблице нет строки заголовка"_s;
    // These bytes are never written to a file: the test recognises them and opens a path that does
    // not exist.
    QTest::newRow("missing") << QByteArray("(none)") << u"Не удалось прочитать"_s;
}

void Tst_okno_proverki::a_file_that_cannot_be_graded_is_said_in_the_window()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    // A file gone between its choice and its reading is opened as the dialog would.
    if (bytes == "(none)")
        window->open_table(dir->filePath(u"нет.csv"_s));
    else
        open_through_dialog(written(*dir, u"плохая.csv"_s, bytes));
    if (QTest::currentTestFailed())
        return;
    const QString text = window->findChild<QLabel *>(u"label_file"_s)->text();
    // The message is checked only in part, because the label may also hold the path, which differs
    // from run to run.
    QVERIFY2(text.contains(said), qPrintable(text));
    QCOMPARE(rows().rowCount(), 0);
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_cancel"_s)->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_save"_s)->isEnabled());
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::runs_per_row_are_remembered()
{
    window->findChild<QSpinBox *>(u"spinBox_runs"_s)->setValue(350);
    open_prepared_and_wait();
    if (QTest::currentTestFailed())
        return;
    // The number has to reach the grading itself, not just the spin box.
    QCOMPARE(window->graded_rows().front().graded.runs, 350);
    // The new window is built before the assignment destroys the old one, so the 350 must have
    // been stored by then and not first when a window closes.
    window = std::make_unique<Okno_proverki>();
    QCOMPARE(window->findChild<QSpinBox *>(u"spinBox_runs"_s)->value(), 350);
    // The file dialog opens in the table's folder.
    window->show();
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_open"_s), Qt::LeftButton);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_table"_s);
    QVERIFY(dialog);
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, and the two sides could then spell the same folder differently.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir->path()).canonicalPath());
    dialog->reject();
}

void Tst_okno_proverki::keys_open_a_table_and_walk_its_rows()
{
    // Shortcuts and keyboard focus belong to the active window, so the test waits for activation
    // before it sends Ctrl+O.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_table"_s);
    QVERIFY(dialog);
    choose_in(*dialog, table);
    QVERIFY(!ended.isEmpty() || ended.wait(rows_wait_ms));
    // From the buttons by Tab to the table, then row by row with the arrows.
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    auto *save = window->findChild<QPushButton *>(u"pushButton_save"_s);
    // The focus is set on the save button so that one Tab is enough, and the check below fixes the
    // table as its next stop. The button is enabled at this point, as the grading has ended.
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), view);
    QSignalSpy detail(window.get(), &Okno_proverki::detail_shown);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(!detail.isEmpty() || detail.wait(rows_wait_ms));
    // Two presses end on index 1, the second row. The model counts from 0 and the text of the
    // detail from 1, hence "Строка 2" below.
    QCOMPARE(view->currentIndex().row(), 1);
    const QString detail_text = window->findChild<QLabel *>(u"label_detail"_s)->text();
    QVERIFY2(detail_text.startsWith(u"Строка 2:"_s), qPrintable(detail_text));
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::time_left_follows_the_rows_done_data()
{
    QTest::addColumn<qint64>("elapsed_ms");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("text");
    // With no row done there is no pace to reckon from, and with all done nothing is left; both
    // give an empty text.
    QTest::newRow("before the first row") << qint64(5000) << 0 << 3 << QString();
    // The time per finished row times the rows still to do: 2000 ms / 1 * (3 - 1) = 4000 ms, which
    // is 4 s.
    QTest::newRow("seconds") << qint64(2000) << 1 << 3 << u"осталось около 4 с"_s;
    // Here 1000 ms * 60 rows is exactly 60 s, the point where the text changes from seconds to
    // minutes and seconds.
    QTest::newRow("a minute") << qint64(1000) << 1 << 61 << u"осталось около 1 мин 0 с"_s;
    // 1500 ms / 2 * 198 rows is 148.5 s, shown as 149 s, which is 2 min 29 s.
    QTest::newRow("minutes and seconds")
        << qint64(1500) << 2 << 200 << u"осталось около 2 мин 29 с"_s;
    QTest::newRow("all done") << qint64(9000) << 3 << 3 << QString();
}

void Tst_okno_proverki::time_left_follows_the_rows_done()
{
    QFETCH(qint64, elapsed_ms);
    QFETCH(int, done);
    // Hides the member rows() inside this function, which tests a free function and does not look
    // at the window.
    QFETCH(int, rows);
    QFETCH(QString, text);
    QCOMPARE(time_left_text(elapsed_ms, done, rows), text);
}

// reports_shown counts row_shown signals, not rows of the model. With a table open, the model also
// gets rows for students without a report, and these are not announced: the matching test passes 4
// here and then finds 5 rows.
void Tst_okno_proverki::open_folder_and_wait(const QString &folder, int reports_shown)
{
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    QSignalSpy shown(window.get(), &Okno_proverki::row_shown);
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_folder"_s), Qt::LeftButton);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_folder"_s);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    choose_in(*dialog, folder);
    if (QTest::currentTestFailed())
        return;
    // It may have ended while the dialog closed.
    QVERIFY(!ended.isEmpty() || ended.wait(rows_wait_ms));
    QCOMPARE(shown.size(), reports_shown);
    // In the folders' order.
    for (int r = 0; r < reports_shown; ++r)
        QCOMPARE(shown[r][0].toInt(), r + 1);
    QVERIFY(window->findChild<QPushButton *>(u"pushButton_save"_s)->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_cancel"_s)->isEnabled());
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::open_match_table()
{
    // Waiting for the end means that a folder opened next starts from a settled table, not in the
    // middle of its grading.
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    open_through_dialog(match_table);
    if (QTest::currentTestFailed())
        return;
    // It may have ended while the dialog closed.
    QVERIFY(!ended.isEmpty() || ended.wait(rows_wait_ms));
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::reports_are_checked_and_marked_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void Tst_okno_proverki::reports_are_checked_and_marked()
{
    QFETCH(bool, dark);
    if (dark)
        window->setPalette(dark_palette());
    open_folder_and_wait(reports, 4);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rows().rowCount(), 4);
    // Only the end of the path is compared, since the temporary folder in front of it has a
    // different name on each run.
    QVERIFY2(cell(0, u"Папка"_s).endsWith(QDir::toNativeSeparators(u"отчёты/1/report"_s)),
             qPrintable(cell(0, u"Папка"_s)));
    QCOMPARE(cell(0, u"Студент"_s), u"Иванов И. И."_s);
    QCOMPARE(cell(2, u"Вариант"_s), u"3"_s);
    QCOMPARE(cell(0, u"Отчёт: вердикт"_s), u"✓ воспроизведено"_s);
    QCOMPARE(cell(1, u"Отчёт: вердикт"_s), u"✗ числа в отчёте изменены"_s);
    // Сидоров's report repeats exactly from its own data. That its repair rate is not the assigned
    // one can only be seen against a table, and none is open here.
    QCOMPARE(cell(2, u"Отчёт: вердикт"_s), u"✓ воспроизведено"_s);
    QCOMPARE(cell(3, u"Отчёт: вердикт"_s), u"? нет данных прогона"_s);
    QCOMPARE(cell(3, u"Сообщение"_s), u"нет run.json"_s);
    QCOMPARE(cell(3, u"Кг: вердикт"_s), QString());
    QCOMPARE(cell(0, u"Состояние"_s), u"проверено"_s);
    // What run.json recorded, and the figures judged as a table's are.
    QVERIFY(!cell(0, u"Кг, сдано"_s).isEmpty());
    // Only the sign before the first space is checked, because which verdict a run gets is not the
    // point here; each figure must have one of the four.
    for (const QString &figure : {u"Кг"_s, u"Т0"_s, u"Тв"_s})
        QVERIFY2(QStringList({u"✓"_s, u"⚠"_s, u"✗"_s, u"?"_s})
                     .contains(cell(0, figure + u": вердикт"_s).section(u' ', 0, 0)),
                 qPrintable(cell(0, figure + u": вердикт"_s)));
    // Without a table no report is matched.
    QCOMPARE(cell(0, u"Таблица: вердикт"_s), QString());
    // The three groups add up to the total: 1 + 1 + 2 = 4. Сидоров counts among the reproduced
    // ones.
    QCOMPARE(window->findChild<QLabel *>(u"label_summary"_s)->text(),
             u"Проверено отчётов: 4 (нет данных прогона: 1, числа в отчёте изменены: 1, "
             "воспроизведено: 2)."_s);
    QCOMPARE(window->findChild<QProgressBar *>(u"progressBar"_s)->value(), 4);

    // Every verdict readable on the base, the flagged ones apart from the text.
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    const QColor base = view->palette().color(QPalette::Base);
    const QColor text = view->palette().color(QPalette::Text);
    // Gives the colour a cell is drawn in, falling back to the ordinary text colour. The checks
    // after the loop use this: a reproduced report has no ink of its own, while a changed one and
    // one without data stand out.
    const auto ink = [&](int r, const QString &caption) {
        const QVariant colour =
            rows().index(r, column_of(rows(), caption)).data(Qt::ForegroundRole);
        return colour.isValid() ? colour.value<QColor>() : text;
    };
    for (int r = 0; r < rows().rowCount(); ++r)
        for (int c = 0; c < rows().columnCount(); ++c) {
            const QString caption = rows().headerData(c, Qt::Horizontal).toString();
            if (caption.endsWith(u"вердикт"_s) && !cell(r, caption).isEmpty())
                QVERIFY2(contrast(ink(r, caption), base) >= 4.5, qPrintable(cell(r, caption)));
        }
    QCOMPARE(ink(0, u"Отчёт: вердикт"_s), text);
    QVERIFY(ink(1, u"Отчёт: вердикт"_s) != text);
    QVERIFY(ink(3, u"Отчёт: вердикт"_s) != text);
}

void Tst_okno_proverki::reports_are_matched_to_the_open_table()
{
    open_match_table();
    if (QTest::currentTestFailed())
        return;
    open_folder_and_wait(reports, 4);
    if (QTest::currentTestFailed())
        return;
    // The reports, then the table's row without one.
    QCOMPARE(rows().rowCount(), 5);
    QCOMPARE(cell(0, u"Строка"_s), u"2"_s);
    QCOMPARE(cell(0, u"Таблица: вердикт"_s), u"✓ совпадает"_s);
    QCOMPARE(cell(1, u"Строка"_s), u"3"_s);
    // Петров's report matches although its figures were edited: matching looks at the assignment
    // and says nothing about the report's own verdict.
    QCOMPARE(cell(1, u"Таблица: вердикт"_s), u"✓ совпадает"_s);
    QCOMPARE(cell(2, u"Таблица: вердикт"_s), u"✗ не тот вариант"_s);
    QCOMPARE(cell(2, u"Сообщение"_s), u"repair-lambda: 4000 (в таблице 5000)"_s);
    // A report without data names no one to match.
    QCOMPARE(cell(3, u"Строка"_s), QString());
    QCOMPARE(cell(3, u"Таблица: вердикт"_s), QString());
    QCOMPARE(cell(4, u"Строка"_s), u"5"_s);
    QCOMPARE(cell(4, u"Папка"_s), QString());
    QCOMPARE(cell(4, u"Студент"_s), u"Орлов О. О."_s);
    QCOMPARE(cell(4, u"Вариант"_s), u"5"_s);
    QCOMPARE(cell(4, u"Таблица: вердикт"_s), u"⚠ нет отчёта"_s);
    const QString summary = window->findChild<QLabel *>(u"label_summary"_s)->text();
    QVERIFY2(summary.endsWith(u" Строк таблицы без отчёта: 1."_s), qPrintable(summary));
    const QString file = window->findChild<QLabel *>(u"label_file"_s)->text();
    // After a folder has been checked the label still names the table, so the teacher can see what
    // the reports were matched to.
    QVERIFY2(file.contains(QDir::toNativeSeparators(match_table)), qPrintable(file));
    QVERIFY(screen_shows_window(*window));

    // The row without a report has none to open.
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(4, 2)).center());
    QCOMPARE(window->findChild<QLabel *>(u"label_detail"_s)->text(),
             u"Строка 5 таблицы: нет отчёта."_s);
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_open_report"_s)->isVisible());
    // The table's own repaint of a row it selects may leave the grid's
    // crossings below it to the next full paint (seen in the sanitizers'
    // build): the table is asked for one, what the window adds must show.
    view->viewport()->update();
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::a_folder_that_cannot_be_read_is_said_in_the_window()
{
    // A folder gone between its choice and its listing is opened as the dialog would.
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    window->open_folder(dir->filePath(u"нет"_s));
    // A folder that cannot be listed ends like any other check, with the signal, and leaves one
    // error row, so that a caller waiting for the end is not left hanging.
    QVERIFY(!ended.isEmpty() || ended.wait(rows_wait_ms));
    QCOMPARE(rows().rowCount(), 1);
    QCOMPARE(cell(0, u"Состояние"_s), u"ошибка"_s);
    QCOMPARE(cell(0, u"Сообщение"_s), u"нет такой папки"_s);
    QCOMPARE(cell(0, u"Отчёт: вердикт"_s), QString());
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(0, 2)).center());
    const QString detail = window->findChild<QLabel *>(u"label_detail"_s)->text();
    QVERIFY2(detail.endsWith(u" не прочитан: нет такой папки."_s), qPrintable(detail));
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_open_report"_s)->isVisible());
    QVERIFY(screen_shows_window(*window));
    // A table that names neither students nor variants is graded, but reports are not matched to it.
    open_through_dialog(written(*dir, u"без имён.csv"_s, "group,time\n1,4\n"));
    if (QTest::currentTestFailed())
        return;
    const QString file = window->findChild<QLabel *>(u"label_file"_s)->text();
    QVERIFY2(file.contains(u"в таблице нет столбца student и нет столбца variant"_s),
             qPrintable(file));
    // The failed folder's row is gone as well: opening another file clears what was shown before.
    QCOMPARE(rows().rowCount(), 0);
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_cancel"_s)->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_save"_s)->isEnabled());
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::a_reports_detail_says_its_verdict_and_opens_it_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("opened") << true;
    QTest::newRow("no program for the document") << false;
}

// The desktop's opener on Linux, a script in its place that notes what it
// was asked; elsewhere a handler of file addresses stands in for the system's
// program, and the offscreen platform, which opens nothing, for none.
void Tst_okno_proverki::a_reports_detail_says_its_verdict_and_opens_it()
{
    QFETCH(bool, opens);
    open_folder_and_wait(reports, 4);
    if (QTest::currentTestFailed())
        return;
    auto *view = window->findChild<QTableView *>(u"tableView"_s);
    auto *open = window->findChild<QPushButton *>(u"pushButton_open_report"_s);
    auto *detail = window->findChild<QLabel *>(u"label_detail"_s);
    QVERIFY(!open->isVisible());
    // The detail's text is checked straight after the click, with no wait, so a report's verdict
    // has to come from what was already checked and not from a new simulation.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(1, 2)).center());
    QVERIFY2(detail->text().contains(u": числа в отчёте изменены — "_s),
             qPrintable(detail->text()));
    QVERIFY(detail->text().contains(QDir::toNativeSeparators(u"отчёты/2/report"_s)));
    QVERIFY(open->isVisible());
    QVERIFY(screen_shows_window(*window));

    const QString document = QDir(reports).filePath(u"2/report/report.htm"_s);
    const QString failure = u"Не удалось открыть отчёт "_s + QDir::toNativeSeparators(document);
    // Made before the click, so that it is in place whenever a message box comes up; its icon and
    // text are read from it afterwards.
    Message_box_answer answer(window.get());
#ifdef Q_OS_LINUX
    QTemporaryDir fakes;
    const QString asked = fakes.filePath(u"asked"_s);
    {
        QFile opener(fakes.filePath(u"xdg-open"_s));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script writes its first argument to the file and ends with 0 for success or 3 for
        // failure. printf with '%s' adds no line end, so the file's contents can be compared with
        // the path exactly.
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(asked) + "'\nexit "
                     + (opens ? "0" : "3") + "\n");
        // Closed before it is run: the text must have reached the file, and Linux refuses to
        // execute a file that is still open for writing.
        opener.close();
        QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    // The folder with the script goes in front, so the search finds it before the system's
    // xdg-open. The rest of PATH is kept, and the old value is put back once the script has run.
    qputenv("PATH", QFile::encodeName(fakes.path()) + ':' + path);
    QTest::mouseClick(open, Qt::LeftButton);
    // The script runs as a process of its own, so its note is polled for, up to 10 seconds. The
    // comparison also shows that the opener gets a plain path and not a file address.
    QTRY_COMPARE_WITH_TIMEOUT(QFile::decodeName(contents(asked)), document, 10000);
    qputenv("PATH", path);
#else
    if (!opens && QGuiApplication::platformName() != u"offscreen"_s)
        QSKIP("off Linux the system's opener fails only on the offscreen platform");
    Document_handler handler;
    // With a handler set for the "file" scheme, QDesktopServices calls its open slot instead of a
    // program. It is removed right after the click, as the registration holds for the whole
    // process.
    if (opens)
        QDesktopServices::setUrlHandler(u"file"_s, &handler, "open");
    QTest::mouseClick(open, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QCOMPARE(handler.asked, opens ? QList<QUrl>{QUrl::fromLocalFile(document)} : QList<QUrl>{});
#endif
    if (opens) {
        // A box that wrongly follows a success might come late, so a moment is allowed before its
        // absence is checked.
        QTest::qWait(300);
        QVERIFY(!answer.answered());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(answer.answered().has_value(), 10000);
        QCOMPARE(answer.answered()->icon, QMessageBox::Warning);
        QCOMPARE(answer.answered()->text, failure);
    }

    // A report without run data: its verdict said, its document still there to open.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(rows().index(3, 2)).center());
    QVERIFY2(detail->text().contains(u": нет данных прогона — нет run.json."_s),
             qPrintable(detail->text()));
    QVERIFY(open->isVisible());
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::saved_checks_are_what_the_batch_command_writes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");
    // With a table, the output must also carry the matching, including the row for the student
    // without a report, so both formats are compared once more.
    QTest::addColumn<bool>("with_table");
    QTest::newRow("CSV") << u"отчёты.csv"_s << QStringList{} << false;
    QTest::newRow("JSON") << u"отчёты.json"_s << QStringList{u"--json"_s} << false;
    QTest::newRow("CSV with a table") << u"отчёты.csv"_s << QStringList{} << true;
    QTest::newRow("JSON with a table") << u"отчёты.json"_s << QStringList{u"--json"_s} << true;
}

void Tst_okno_proverki::saved_checks_are_what_the_batch_command_writes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    QFETCH(bool, with_table);
    if (with_table)
        open_match_table();
    // Asked in both cases: without a table nothing has failed yet, and with one this catches a
    // failure inside open_match_table.
    if (QTest::currentTestFailed())
        return;
    open_folder_and_wait(reports, 4);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_save"_s), Qt::LeftButton);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_save"_s);
    QVERIFY(dialog);
    const QString saved = dir->filePath(name);
    choose_in(*dialog, saved);
    QVERIFY(QFile::exists(saved));

    const QString out = dir->filePath(u"out-"_s + name);
    QStringList arguments{u"homework-batch"_s, u"--check"_s, reports, u"--out"_s, out};
    if (with_table)
        arguments << u"--variants"_s << match_table;
    const Batch_outcome outcome = run_check(arguments + format);
    // A changed report and one without data are findings and not errors, so the command ends with
    // 0, unlike the grading of a table with an unreadable row, which ends with 2.
    QCOMPARE(outcome.exit_code, 0);
    QCOMPARE(contents(saved), contents(out));
    QVERIFY(screen_shows_window(*window));
}

void Tst_okno_proverki::no_report_appears_after_cancel()
{
    // The first report quick, the later ones at 10^7 h: their 200 runs half a
    // second each on six threads, so that one would appear within seconds
    // were the check going on.
    const QString folder = dir->filePath(u"долгие"_s);
    QVERIFY(!made_report(folder, u"1"_s, 1, u"Первый"_s, 1).isEmpty());
    // The first report keeps the short common assignment; these override its rates and its time,
    // 10^7 h instead of 10^4 h. Making one takes a single run, while checking it takes many.
    for (int i = 2; i <= 4; ++i)
        QVERIFY(!made_report(folder, QString::number(i), i, u"Студент %1"_s.arg(i), i,
                             {u"--failure-lambda"_s, u"1000"_s, u"--repair-lambda"_s, u"10000"_s,
                              u"--time"_s, u"7"_s})
                     .isEmpty());
    QSignalSpy shown(window.get(), &Okno_proverki::row_shown);
    QSignalSpy ended(window.get(), &Okno_proverki::grading_ended);
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_folder"_s), Qt::LeftButton);
    auto *dialog = window->findChild<QFileDialog *>(u"fileDialog_folder"_s);
    QVERIFY(dialog);
    choose_in(*dialog, folder);
    // Cancelling only after the first row makes sure that the check is really under way.
    QVERIFY(!shown.isEmpty() || shown.wait(rows_wait_ms));
    auto *cancel = window->findChild<QPushButton *>(u"pushButton_cancel"_s);
    QVERIFY(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    const int rows_at_cancel = int(shown.size());
    QCOMPARE(ended.size(), 1);
    // Fewer than the four reports must have been shown, or there was nothing left to cancel.
    QVERIFY(rows_at_cancel < 4);
    QVERIFY(!cancel->isEnabled());
    QVERIFY(window->findChild<QPushButton *>(u"pushButton_folder"_s)->isEnabled());
    QVERIFY(!window->findChild<QPushButton *>(u"pushButton_save"_s)->isEnabled());
    QVERIFY(!shown.wait(5000));
    QCOMPARE(shown.size(), rows_at_cancel);
    QCOMPARE(rows().rowCount(), rows_at_cancel);
    QCOMPARE(window->findChild<QLabel *>(u"label_time_left"_s)->text(), u"проверка отменена"_s);
    QVERIFY(screen_shows_window(*window));

    // The folder dialog opens where the last folder was chosen.
    QTest::mouseClick(window->findChild<QPushButton *>(u"pushButton_folder"_s), Qt::LeftButton);
    auto *again = window->findChild<QFileDialog *>(u"fileDialog_folder"_s);
    QVERIFY(again);
    // The folder is remembered although its check was cancelled, so choosing it is what counts and
    // not finishing it.
    QCOMPARE(QDir(again->directory()).canonicalPath(), QDir(folder).canonicalPath());
    again->reject();
}

// Qt Test runs the private slots in the order they are declared, calling init and cleanup around
// each data row. The .moc file is included because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(Tst_okno_proverki)
#include "tst_okno_proverki.moc"
// The fixture's stand-in opener is a QObject of this program's own.
#include "fixtures/moc_document_handler.cpp"
