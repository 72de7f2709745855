/*
 * Drives a report dialog through a real results form and checks what it shows, writes and
 * remembers. A test hands an action to use_dialog, which clicks the form's report button, runs the
 * action on the modal dialog and records the message boxes that follow; the test then compares
 * those records with the files on disk. The current folder, the settings file and the work folder
 * are the shared state: init and cleanup reset them around each test. Later tests put obstacles in
 * the way, such as a folder in place of a file, a second writer or a failing opener.
 */
#include "Batch_runner.h"
#include "Dialog_report.h"
#include "File_set_writer.h"
#include "Form_grafiki.h"
#include "fixtures/document_handler.h"
#include "fixtures/folder_state.h"
#include "fixtures/message_box_answer.h"
#include "fixtures/report_fragments.h"
#include "fixtures/scratch_documents.h"
#include "fixtures/text_lines.h"
#include "logic_scheme.h"
#include "model/Task_params.h"
#include "model/random_source.h"
#include "program_identity.h"
#include "report_place.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;

using Dialog_action = std::function<void(QDialog *)>;
// QTest::addColumn and QFETCH carry values through QMetaType, so a function type used as a
// test-data column has to be declared to it.
Q_DECLARE_METATYPE(Dialog_action)
using Folder_change = std::function<void(QDir)>;
// Declared for the same use as Dialog_action: the failure rows keep a change to the folder as
// their data.
Q_DECLARE_METATYPE(Folder_change)

namespace {

// A snapshot taken while the box is still up; the box itself may be gone by the time a test looks
// at the record.
struct Box_seen
{
    // Stays false when no box came up, which is how the tests of a cancelled dialog tell that
    // nothing was said.
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Whether the report dialog was still on screen at the moment the box appeared.
    bool dialog_visible = false;
    QString informative;
    // Button texts in sorted order, not in the order of the box's layout.
    QStringList buttons;
};

// What one opening of the dialog led to. With opened false the action never ran, so the other
// fields hold their defaults and say nothing about the dialog.
struct Dialog_use
{
    bool opened = false;
    bool freed_after = false; // the dialog no longer exists once the button's click returns
    Box_seen box;
    QList<Box_seen> later_boxes; // each dismissed with its OK button
};

// Presses "Сгенерироватъ отчёт" and runs `act` on the dialog it opens; the
// message box that follows is recorded and dismissed with the button of the
// object name box_button, else with its OK button; so are those after it.
Dialog_use use_dialog(Form_grafiki &results, const Dialog_action &act,
                      const QString &box_button = {})
{
    Dialog_use use;
    // A QPointer turns null when the dialog is deleted, so the lambdas and the check at the end
    // can ask about it without touching a dead object.
    QPointer<QDialog> dialog;
    // Both timers are locals declared after the data their lambdas refer to, so returning stops
    // them before that data goes away.
    QTimer box_timer;
    box_timer.setSingleShot(true);
    QObject::connect(&box_timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No visible box yet: try again on the next turn of the event loop. This polling works
        // from inside whichever nested loop a modal window is running.
        if (!box || !box->isVisible()) {
            box_timer.start(0);
            return;
        }
        Box_seen seen{true,
                      box->windowTitle(),
                      box->text(),
                      box->icon(),
                      dialog && dialog->isVisible(),
                      box->informativeText(),
                      {}};
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        // Makes the expected list independent of the platform's button order; "OK" sorts before
        // "Открыть отчёт" because Latin letters precede Cyrillic ones.
        seen.buttons.sort();
        QAbstractButton *press = box->button(QMessageBox::Ok);
        // The named button is for the first box only. If the box has no such button, press becomes
        // null and the box is rejected below. This reads use.box.shown, so it has to come before
        // the record is stored, which sets that flag.
        if (!use.box.shown && !box_button.isEmpty())
            press = box->findChild<QAbstractButton *>(box_button);
        if (use.box.shown)
            use.later_boxes.append(seen);
        else
            use.box = seen;
        if (press)
            press->click();
        else
            box->reject(); // the test then fails on what it was shown
        // The timer is single-shot, so it is armed again to catch a further box, such as a warning
        // that follows the success message.
        box_timer.start(0);
    });
    QTimer dialog_timer;
    dialog_timer.setSingleShot(true);
    // Runs inside the dialog's own event loop, since the click that opens the dialog does not
    // return until the dialog is done with.
    QObject::connect(&dialog_timer, &QTimer::timeout, [&] {
        // The cast rejects a modal window of another type; the action is then not run and opened
        // stays false.
        dialog = qobject_cast<Dialog_report *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        use.opened = true;
        // Armed before the action, because pressing OK inside it may bring up a box before the
        // action returns.
        box_timer.start(0);
        act(dialog);
        // A failed check inside `act` must not leave the test waiting on the dialog.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    // Has to be started before the click: the click blocks while the dialog is open, and code
    // after it would come too late to operate the dialog.
    dialog_timer.start(0);
    auto *button = results.findChild<QPushButton *>(u"pushButton_report"_s);
    if (!button)
        return use;
    QTest::mouseClick(button, Qt::LeftButton);
    // A null pointer alone would also be true of a dialog that never opened, hence the test of
    // opened as well.
    use.freed_after = use.opened && !dialog;
    return use;
}

// QTest::keyClicks only types Latin-1.
void type_text(QWidget *widget, const QString &text)
{
    // The character travels as the event's text with no key code. The loop goes by UTF-16 units,
    // so a character outside the basic plane would arrive as two halves.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Selects the whole content and types over it, as a user would, so a spin box applies its own
// input rules to each key. An empty text types nothing and leaves the old content selected but in
// place.
void replace_text(QWidget *widget, const QString &text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    type_text(widget, text);
}

// Has the signature of a Dialog_action, so tests that accept the offered details pass it to
// use_dialog directly. It expects a button box named buttonBox with an OK button and does not
// check for them.
void press_ok(QDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Names only, sorted, without subfolders or hidden files. A folder that does not exist gives an
// empty list, the same as an empty one.
QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString read_text(const QString &path)
{
    return QString::fromUtf8(with_newlines(read_file(path)));
}

// Presses OK with an opener that records what it is given and answers `opens`.
Dialog_action press_ok_recording(QList<QUrl> &opened, bool opens = true)
{
    // The list is captured by reference, so the caller's list must outlive the action; opens is
    // copied because the parameter ends when this function returns.
    return [&opened, opens](QDialog *dialog) {
        // The opener is replaced before OK is pressed, so that no real program is started for the
        // document. The cast cannot give null here, since use_dialog runs an action only on a
        // Dialog_report.
        qobject_cast<Dialog_report *>(dialog)->set_report_opener(
            [&opened, opens](const QUrl &document, const std::function<void(bool)> &answer) {
                opened.append(document);
                answer(opens);
            });
        press_ok(dialog);
    };
}

// Object name, not caption, of the success box's button that opens the report; use_dialog looks it
// up by this name.
const QString open_button = u"pushButton_open_report"_s;

} // namespace

// QTest calls init and cleanup around each test function and around each row of its data, so no
// row sees files or settings left by another. The private slots run in the order of their
// declaration.
class Tst_dialog_report : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before the application object is built, so the home folder is already
    // moved when Qt first asks for standard paths.
    static void initMain() { move_home_to_scratch(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form_and_defaults();
    void ranges_of_the_spin_boxes();
    void closing_writes_nothing_data();
    void closing_writes_nothing();
    void ok_writes_the_report();
    void the_run_data_repeats_the_run();
    void teachers_structure_picture_is_kept();
    void failures_data();
    void failures();
    void report_while_another_program_writes_one_says_so();

    void report_outside_a_prepared_folder_goes_to_the_work_folder_data();
    void report_outside_a_prepared_folder_goes_to_the_work_folder();
    void second_report_reads_the_edited_fragment();
    void report_that_cannot_be_opened_says_so();
    void work_folder_that_cannot_be_made_is_an_open_error();

    void written_details_are_offered_next_time();
    void remembered_numbers_stay_in_range();
    void settings_that_cannot_be_written_are_said_once();
    void desktop_opener_failure_is_said_data();
    void desktop_opener_failure_is_said();

private:
    // Leaves the current folder as a student's may be: empty.
    void empty_current_folder();

private:
    // Where the program keeps the last report's details.
    QString settings_file() const;

    // The shipped fragments: the source that init copies from and the reference that a work
    // folder's copy is compared with.
    QString templates;
    // Where the test program was started; cleanup goes back there before the temporary folder is
    // deleted.
    QString start_folder;
    // The current folder during a test. It is held by pointer so that each test gets a fresh one
    // and cleanup can choose the moment of its removal.
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<Form_grafiki> results;
};

// A failed check here ends the whole run before init or cleanup is called, which matters because
// those two delete the settings file and the work folder.
void Tst_dialog_report::initTestCase()
{
    templates = QFINDTESTDATA("../reporting/templates");
    QVERIFY2(!templates.isEmpty(), "the shipped template folder reporting/templates is not found");
    start_folder = QDir::currentPath();
    QVERIFY(documents_in_scratch_home());
    // Has to precede any use of a plain QSettings(), which takes its file from the organization
    // and application names; written_details_are_offered_next_time checks that the result matches
    // settings_file.
    set_program_identity();
#ifdef Q_OS_WIN
    // The test mode moves no settings file on Windows by itself.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
#endif
}

// Puts the path together by hand instead of asking QSettings, so that a test can compare the two.
// Off Windows it ends in /nadezhnost/homework.conf, on Windows in .ini.
QString Tst_dialog_report::settings_file() const
{
#ifdef Q_OS_WIN
    const QString suffix = u".ini"_s;
#else
    const QString suffix = u".conf"_s;
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/nadezhnost/homework"_s + suffix;
}

void Tst_dialog_report::init()
{
    // Each test starts as the program's first start does.
    QVERIFY(QStandardPaths::isTestModeEnabled());
    const QString settings = settings_file();
    // Three cases: a folder, which settings_that_cannot_be_written_are_said_once puts there;
    // nothing at all, which is fine; and an ordinary file. QFile::remove does not delete a folder,
    // so that case goes first.
    QVERIFY(QFileInfo(settings).isDir() ? QDir(settings).removeRecursively()
                                        : !QFileInfo::exists(settings) || QFile::remove(settings));
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    // An empty answer means that the fragments were copied; otherwise the text is shown as the
    // reason for the failure.
    const QString not_copied = copy_report_fragments(templates, work->path());
    QVERIFY2(not_copied.isEmpty(), qPrintable(not_copied));
    // Together with the fragments this makes a prepared folder, in which the report is written in
    // place. The "no report folder" row takes it away again.
    QVERIFY(QDir(work->path()).mkdir(u"report"_s));
    QVERIFY(QDir::setCurrent(work->path()));

    // Group 0 is what the expected ЛК7-101 and paint_logic_scheme(0) rest on. The group, the
    // parameters and the seed are set before the form draws its run, so the same run comes out
    // each time.
    set_gruppa(0);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_EXP);
    set_dist_kind(STAGE_VOSST, DIST_EXP);
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{0, 0, 0.0001, 0, 0});
    set_stage_params(STAGE_VOSST, Stage_params{0, 0, 0.0002, 0, 0});
    set_test_time(100000.0);
    random_source::seed(4243); // a run with down periods, for the second picture
    results = std::make_unique<Form_grafiki>();
    results->drawGrafiki();
    QVERIFY2(results->tv > 0, "the seed's run has no down period");
    results->show();
    // The tests send mouse clicks to this window and look for modal windows above it, so it has to
    // be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(results.get()));
}

void Tst_dialog_report::cleanup()
{
    // The form goes first, while its folder still exists; then the current folder is changed,
    // since Windows refuses to delete a folder that is in use as the current one.
    results.reset();
    QVERIFY(QDir::setCurrent(start_folder));
    work.reset();
    const QString own = work_folder();
    // The work folder can be a folder, absent, or the plain file that
    // work_folder_that_cannot_be_made_is_an_open_error writes in its place.
    QVERIFY(QFileInfo(own).isDir() ? QDir(own).removeRecursively()
                                   : !QFileInfo::exists(own) || QFile::remove(own));
}

void Tst_dialog_report::empty_current_folder()
{
    // QFile::remove fails on a folder, and the recursive removal then takes over. A failed check
    // returns from this helper only, so a caller that must stop asks currentTestFailed.
    for (const QString &name : entries_of(work->path()))
        QVERIFY(QFile::remove(work->filePath(name))
                || QDir(work->filePath(name)).removeRecursively());
    QCOMPARE(entries_of(work->path()), QStringList());
}

void Tst_dialog_report::form_and_defaults()
{
    // The first pass types over the four fields and cancels; the second pass then has to find 1
    // and 2012 again, not 12 and 2020.
    for (int opening = 0; opening < 2; ++opening) {
        // A failed check in the lambda leaves the lambda, not the test. use_dialog then closes the
        // dialog, and the test is already marked as failed.
        const Dialog_use use = use_dialog(*results, [&](QDialog *dialog) {
            QCOMPARE(dialog->parentWidget(), results.get());
            QCOMPARE(dialog->windowTitle(), u"Отчёт"_s);
            QVERIFY(dialog->isModal());
            auto label = [&](const char *name) {
                return dialog->findChild<QLabel *>(QLatin1StringView(name))->text();
            };
            QCOMPARE(label("label_2"), u"Ф. И.О."_s);
            QCOMPARE(label("label_3"), u"Номер варианта"_s);
            QCOMPARE(label("label_4"), u"Ф.И.О. преподавателя"_s);
            QCOMPARE(label("label_5"), u"год"_s);
            auto *fio = dialog->findChild<QLineEdit *>(u"lineEdit_fio"_s);
            auto *prepod = dialog->findChild<QLineEdit *>(u"lineEdit_prepod"_s);
            auto *variant = dialog->findChild<QSpinBox *>(u"spinBox_variant"_s);
            auto *year = dialog->findChild<QSpinBox *>(u"spinBox_year"_s);
            // No report written yet: the form's own details, whatever a
            // cancelled opening was given.
            QCOMPARE(fio->text(), QString());
            QCOMPARE(prepod->text(), u"Вельдамов"_s);
            QCOMPARE(variant->value(), 1);
            QCOMPARE(year->value(), 2012);
            type_text(fio, u"Кузнецов"_s);
            replace_text(prepod, u"Иванов"_s);
            replace_text(variant, u"12"_s);
            replace_text(year, u"2020"_s);
            QCOMPARE(variant->value(), 12);
            QCOMPARE(year->value(), 2020);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)
                                  ->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        QVERIFY(use.opened);
        QVERIFY(use.freed_after);
        QVERIFY(!use.box.shown);
    }
}

void Tst_dialog_report::ranges_of_the_spin_boxes()
{
    const Dialog_use use = use_dialog(*results, [](QDialog *dialog) {
        auto *variant = dialog->findChild<QSpinBox *>(u"spinBox_variant"_s);
        auto *year = dialog->findChild<QSpinBox *>(u"spinBox_year"_s);
        QTest::keyClick(variant, Qt::Key_Down);
        QCOMPARE(variant->value(), 1);
        // From 1, fifty steps would reach 51 without an upper limit; the value has to stop at 42.
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(variant, Qt::Key_Up);
        QCOMPARE(variant->value(), 42);
        replace_text(variant, u"99"_s);
        // Which value remains after typing 99 is the spin box's own matter, so only the range is
        // checked.
        QVERIFY(variant->value() >= 1 && variant->value() <= 42);
        QTest::keyClick(year, Qt::Key_Down);
        QCOMPARE(year->value(), 2012);
        // From 2012, forty steps would reach 2052; the value has to stop at 2042.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(year, Qt::Key_Up);
        QCOMPARE(year->value(), 2042);
        replace_text(year, u"1999"_s);
        QVERIFY(year->value() >= 2012 && year->value() <= 2042);
        dialog->reject();
    });
    QVERIFY(use.opened);
}

void Tst_dialog_report::closing_writes_nothing_data()
{
    // The rows are the ways of leaving the dialog without OK; a close() call stands for the
    // window's close button.
    QTest::addColumn<Dialog_action>("close");
    QTest::newRow("Cancel") << Dialog_action([](QDialog *dialog) {
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
    QTest::newRow("Escape") << Dialog_action(
        [](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QTest::newRow("close button") << Dialog_action([](QDialog *dialog) { dialog->close(); });
}

void Tst_dialog_report::closing_writes_nothing()
{
    QFETCH(Dialog_action, close);
    const Dialog_use use = use_dialog(*results, [&](QDialog *dialog) {
        // Typed before closing, so that there is input for the dialog to discard.
        type_text(dialog->findChild<QLineEdit *>(u"lineEdit_fio"_s), u"Кузнецов"_s);
        close(dialog);
    });
    QVERIFY(use.opened);
    QVERIFY(use.freed_after);
    QVERIFY(!use.box.shown);
    QCOMPARE(files_in(work->filePath(u"report"_s)), QStringList());
}

// The report's run.json names the run shown, though the main window's
// inputs changed since, and the batch command repeats it from its seed to
// the figures the report prints.
void Tst_dialog_report::the_run_data_repeats_the_run()
{
    // The form has already drawn its run with group 0. The change comes after that, so run.json
    // would name another group if the dialog read the current inputs instead of the run shown.
    set_gruppa(2);
    const Dialog_use use = use_dialog(*results, [](QDialog *dialog) { press_ok(dialog); });
    QVERIFY(use.box.shown);
    QCOMPARE(use.box.icon, QMessageBox::Information);

    QFile file(QDir(work->filePath(u"report"_s)).filePath(u"run.json"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    // toString gives an empty string for a JSON number, so this also requires the seed to be
    // stored as text. A JSON number read as a double is exact only up to 2^53.
    QCOMPARE(data[u"seed"_s].toString(), QString::number(results->shown_run().seed));
    const QJsonObject assignment = data[u"assignment"_s].toObject();
    QCOMPARE(assignment[u"group"_s].toString(), u"ЛК7-101"_s);
    // The first element stands for the program's name, as in argv.
    QStringList arguments{u"homework-batch"_s, u"--json"_s, u"--seed"_s,
                          data[u"seed"_s].toString()};
    // The keys of the assignment double as option names: "group" with ЛК7-101 becomes --group
    // ЛК7-101. A key that the batch command does not know would therefore break the repetition.
    for (auto option = assignment.begin(); option != assignment.end(); ++option)
        arguments << u"--"_s + option.key() << option.value().toString();
    const Batch_outcome repeated = run_batch(arguments);
    QCOMPARE(repeated.exit_code, 0);
    const QJsonObject run =
        QJsonDocument::fromJson(repeated.out.toUtf8()).object()[u"runs"_s].toArray()[0].toObject();
    const QJsonObject figures = data[u"figures"_s].toObject();
    for (const char *key : {"availability", "mean_time_to_failure", "mean_time_to_repair"}) {
        const QString printed = figures[QLatin1StringView(key)].toObject()[u"text"_s].toString();
        // The report keeps its figures as text of six significant digits, so the batch's full
        // number is shortened likewise: 9876.54321 would become 9876.54.
        QCOMPARE(QString::number(run[QLatin1StringView(key)].toDouble(), 'g', 6), printed);
    }
    // Ties the file to the form as well, so the screen, run.json and the repeated run agree on
    // this figure.
    QCOMPARE(figures[u"mean_time_to_failure"_s].toObject()[u"text"_s].toString(),
             results->findChild<QLabel *>(u"label_do_otkaza"_s)->text());
    QCOMPARE(data[u"up_periods"_s].toInteger(), run[u"up_periods"_s].toInteger());
    QCOMPARE(data[u"down_periods"_s].toInteger(), run[u"down_periods"_s].toInteger());
}

void Tst_dialog_report::ok_writes_the_report()
{
    const Dialog_use use = use_dialog(*results, [](QDialog *dialog) {
        // The ampersand and angle brackets would break the document if copied as they are; the
        // check below expects &amp; and &lt;Ко&gt;.
        type_text(dialog->findChild<QLineEdit *>(u"lineEdit_fio"_s), u"Сидоров & <Ко>"_s);
        replace_text(dialog->findChild<QLineEdit *>(u"lineEdit_prepod"_s), u"Петров А. Б."_s);
        replace_text(dialog->findChild<QSpinBox *>(u"spinBox_variant"_s), u"23"_s);
        replace_text(dialog->findChild<QSpinBox *>(u"spinBox_year"_s), u"2025"_s);
        press_ok(dialog);
    });
    QVERIFY(use.opened);
    QVERIFY(use.freed_after);
    QVERIFY(use.box.shown);
    QVERIFY(!use.box.dialog_visible);
    QCOMPARE(use.box.icon, QMessageBox::Information);
    QCOMPARE(use.box.title, u"Отчёт"_s);
    QCOMPARE(use.box.text, u"Отчёт report.htm сгенерирован успешно!"_s);
    // The teacher's fragments here win: the report is written here, and no working folder is made.
    const QString document = QDir(QDir::currentPath()).filePath(u"report/report.htm"_s);
    QCOMPARE(use.box.informative, u"Файл отчёта: "_s + QDir::toNativeSeparators(document));
    QVERIFY(!QFileInfo::exists(work_folder()));

    const QString report = work->filePath(u"report"_s);
    QCOMPARE(files_in(report), (QStringList{u"1.png"_s, u"2.png"_s, u"logic1.png"_s,
                                            u"report.htm"_s, u"run.json"_s}));
    QFile file(QDir(report).filePath(u"report.htm"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(with_newlines(file.readAll()));
    QVERIFY(html.endsWith(u"</html>\n"_s));
    // Built from its code, because a no-break space in a literal looks just like an ordinary one.
    const QString nbsp(QChar(0x00a0));
    // Expected figures are read from the form's labels, so the document is held to what the user
    // saw and not to numbers fixed here.
    auto label = [&](const char *name) {
        return results->findChild<QLabel *>(QLatin1StringView(name))->text();
    };
    for (const QString &piece :
         {u"Вариант №"_s + nbsp + u"23</p>"_s,
          u"студент группы ЛК7-101 Сидоров &amp; &lt;Ко&gt;</p>"_s,
          u"преподаватель Петров А. Б.</p>"_s, u">2025"_s + nbsp + u"г.</p>"_s,
          u"<tr><td>23</td>"_s, u"<img src=\"logic1.png\""_s,
          u"<td>"_s + label("label_do_otkaza") + nbsp + u"ч</td>"_s,
          u"<td>"_s + label("label_vosst") + nbsp + u"ч</td>"_s,
          u"<td>"_s + label("label_gotovnost") + u"</td>"_s}) {
        QVERIFY2(html.contains(piece), qPrintable(piece));
    }

    const QImage up(QDir(report).filePath(u"1.png"_s));
    const QImage down(QDir(report).filePath(u"2.png"_s));
    QCOMPARE(up.size(), QSize(700, 420));
    QCOMPARE(down.size(), QSize(700, 420));
    // Looks for one pixel of exactly this colour; blended edge pixels do not count.
    auto holds = [](const QImage &image, QColor colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    // Each picture must have its own colour and lack the other's, so two pictures written under
    // swapped names would fail.
    QVERIFY(holds(up, QColor(0, 142, 0)));
    QVERIFY(!holds(up, QColor(255, 0, 0)));
    QVERIFY(holds(down, QColor(255, 0, 0)));
    QVERIFY(!holds(down, QColor(0, 142, 0)));
    // The group's structure picture, which the document shows.
    QCOMPARE(QImage(QDir(report).filePath(u"logic1.png"_s)), paint_logic_scheme(0));
}

void Tst_dialog_report::teachers_structure_picture_is_kept()
{
    // A small plain blue picture, which cannot be mistaken for the painted scheme.
    QImage teachers(40, 30, QImage::Format_RGB32);
    teachers.fill(Qt::blue);
    const QString picture = work->filePath(u"report/logic1.png"_s);
    QVERIFY(teachers.save(picture));
    // The file's recorded state is compared rather than its pixels, so that loading and saving the
    // same picture again would also show.
    const QByteArray bytes = folder_state(work->filePath(u"report"_s)).value(u"logic1.png"_s);

    const Dialog_use use = use_dialog(*results, press_ok);
    QCOMPARE(use.box.icon, QMessageBox::Information);
    const QMap<QString, QByteArray> after = folder_state(work->filePath(u"report"_s));
    QCOMPARE(after.keys(), (QStringList{u"1.png"_s, u"2.png"_s, u"logic1.png"_s, u"report.htm"_s,
                                        u"run.json"_s}));
    QCOMPARE(after.value(u"logic1.png"_s), bytes);
}

void Tst_dialog_report::failures_data()
{
    // The change is made to the prepared folder before OK is pressed; title, text and informative
    // are what the error box must then say.
    QTest::addColumn<Folder_change>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    // The name is captured by copy, since the change runs later, when this function has returned.
    // It may name a file or a folder, so both kinds of removal are tried.
    const auto remove = [](const QString &name) {
        return Folder_change([name](QDir work) {
            QVERIFY(work.remove(name) || QDir(work.filePath(name)).removeRecursively());
        });
    };
    // The file must already exist, because its removal is checked. That holds for the names used
    // here: failures writes the earlier report files before it applies the change.
    const auto make_folder = [](const QString &name) {
        return Folder_change([name](QDir work) {
            QVERIFY(work.remove(name));
            QVERIFY(work.mkdir(name));
        });
    };
    QTest::newRow("no report folder")
        << remove(u"report"_s) << u"Ошибка при открытии файла"_s
        << u"Ошибка при открытии файла report/report.htm"_s << QString();
    QTest::newRow("missing fragment")
        << remove(u"report8_table1-2_r_b.txt"_s) << u"Ошибка чтения файла"_s
        << u"Ошибка чтения файла report8_table1-2_r_b.txt"_s << QString();
    QTest::newRow("fragment is a folder") << Folder_change([](QDir work) {
        QVERIFY(work.remove(u"report5_zadanie.txt"_s));
        QVERIFY(work.mkdir(u"report5_zadanie.txt"_s));
    }) << u"Ошибка чтения файла"_s << u"Ошибка чтения файла report5_zadanie.txt"_s
                                          << QString();
    // A write failure says why below the file's name.
    QTest::newRow("document is a folder")
        << make_folder(u"report/report.htm"_s) << u"Ошибка при записи файла"_s
        << u"Ошибка при записи файла report/report.htm"_s << u"is not a regular file"_s;
    QTest::newRow("picture is a folder")
        << make_folder(u"report/2.png"_s) << u"Ошибка при записи файла"_s
        << u"Ошибка при записи файла report/2.png"_s << u"is not a regular file"_s;
    // Has its own lambda because failures writes no logic1.png beforehand, so the removal in
    // make_folder would fail.
    QTest::newRow("structure picture is a folder")
        << Folder_change([](QDir work) { QVERIFY(work.mkdir(u"report/logic1.png"_s)); })
        << u"Ошибка при записи файла"_s << u"Ошибка при записи файла report/logic1.png"_s
        << u"is not a regular file"_s;
}

void Tst_dialog_report::failures()
{
    QFETCH(Folder_change, change);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    const QDir work_dir(work->path());
    // An earlier report, which a failed one leaves as it was.
    for (const QString &name : {u"report.htm"_s, u"1.png"_s, u"2.png"_s})
        QVERIFY(write_bytes(work_dir.filePath(u"report/"_s + name), "earlier " + name.toUtf8()));
    change(work_dir);
    // A failed check inside the change returns from its lambda only, so the test has to stop here
    // by itself.
    if (QTest::currentTestFailed())
        return;
    // Taken after the change and before OK, so that the comparison at the end shows just what the
    // failed report did.
    const QMap<QString, QByteArray> before = folder_state(work->filePath(u"report"_s));

    const Dialog_use use = use_dialog(*results, press_ok);
    QVERIFY(use.opened);
    QVERIFY(use.box.shown);
    QVERIFY(!use.box.dialog_visible);
    QCOMPARE(use.box.icon, QMessageBox::Critical);
    QCOMPARE(use.box.title, title);
    // The rows spell paths with "/", while the box shows them with the system's separators.
    QCOMPARE(use.box.text, QDir::toNativeSeparators(text));
    QCOMPARE(use.box.informative, informative);
    // The report is all or nothing: when 2.png cannot be written, 1.png must still read "earlier
    // 1.png" and run.json must not appear.
    QCOMPARE(folder_state(work->filePath(u"report"_s)), before);
}

void Tst_dialog_report::report_while_another_program_writes_one_says_so()
{
    const QString report = work->filePath(u"report"_s);
    for (const QString &name : {u"report.htm"_s, u"1.png"_s, u"2.png"_s})
        QVERIFY(write_bytes(QDir(report).filePath(name), "earlier " + name.toUtf8()));
    // Another writer holds the folder at its journal, for all of the dialog's wait.
    std::atomic<bool> holding{false};
    // The two flags are shared between threads, so they are atomic: the writer sets holding once
    // it is parked, and the test sets release to let it go on.
    std::atomic<bool> release{false};
    std::thread other([&] {
        // The callback keeps the writer's thread inside the Journal step, with the folder held,
        // until release is set. The dialog runs in the main thread and meets the hold there.
        File_set_writer writer(report, [&](File_set_writer::Step step, const QString &) {
            if (step == File_set_writer::Step::Journal) {
                holding = true;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return 0;
        });
        writer.add(u"report.htm"_s, "the other program's report");
        writer.commit();
    });
    // The dialog may be opened only once the other writer has the folder; otherwise the report
    // could get in first.
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QMap<QString, QByteArray> held = folder_state(report);

    const Dialog_use use = use_dialog(*results, press_ok);
    // Taken before release is set, since the other writer then goes on and replaces report.htm.
    const QMap<QString, QByteArray> after_the_box = folder_state(report);
    // The thread is released and joined before the first check. A failed check returns at once,
    // and destroying a std::thread that is still joinable ends the program.
    release = true;
    other.join();
    QVERIFY(use.box.shown);
    QCOMPARE(use.box.icon, QMessageBox::Critical);
    QCOMPARE(use.box.text, u"Отчёт уже записывается другой программой"_s);
    QCOMPARE(use.box.informative, QString());
    // Nothing of the other's was touched, and its report went in whole.
    QCOMPARE(after_the_box, held);
    QCOMPARE(read_file(QDir(report).filePath(u"report.htm"_s)), "the other program's report");
}

void Tst_dialog_report::report_outside_a_prepared_folder_goes_to_the_work_folder_data()
{
    // An empty button name makes use_dialog press OK, in which case the opener must not be called.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("OK") << QString() << false;
    QTest::newRow("Открыть отчёт") << open_button << true;
}

void Tst_dialog_report::report_outside_a_prepared_folder_goes_to_the_work_folder()
{
    QFETCH(QString, button);
    QFETCH(bool, opens);
    empty_current_folder();
    if (QTest::currentTestFailed())
        return;
    const QString own = work_folder();
    // The work folder must be absent at the start, so that what is found in it later was made by
    // this report.
    QVERIFY(!QFileInfo::exists(own));

    QList<QUrl> opened;
    const Dialog_use use = use_dialog(*results, press_ok_recording(opened), button);
    QVERIFY(use.box.shown);
    QCOMPARE(use.box.icon, QMessageBox::Information);
    QCOMPARE(use.box.title, u"Отчёт"_s);
    QCOMPARE(use.box.text, u"Отчёт report.htm сгенерирован успешно!"_s);
    const QString document = own + u"/report/report.htm"_s;
    QCOMPARE(use.box.informative, u"Файл отчёта: "_s + QDir::toNativeSeparators(document));
    QCOMPARE(use.box.buttons, (QStringList{u"OK"_s, u"Открыть отчёт"_s}));
    // The opener is given a file URL, once, and only when the open button was pressed.
    QCOMPARE(opened, opens ? QList<QUrl>{QUrl::fromLocalFile(document)} : QList<QUrl>{});
    QCOMPARE(use.later_boxes.size(), 0);

    // The working folder holds the shipped fragments and the report with its pictures.
    QStringList expected = report_fragment_names + QStringList{u"report"_s};
    expected.sort();
    QCOMPARE(entries_of(own), expected);
    QCOMPARE(read_text(QDir(own).filePath(u"report5_zadanie.txt"_s)),
             read_text(QDir(templates).filePath(u"report5_zadanie.txt"_s)));
    QCOMPARE(
        files_in(QDir(own).filePath(u"report"_s)),
        (QStringList{u"1.png"_s, u"2.png"_s, u"logic1.png"_s, u"report.htm"_s, u"run.json"_s}));
    const QString html = read_text(document);
    QVERIFY(html.startsWith(u"<!DOCTYPE html>"_s));
    QVERIFY(html.contains(u"<img src=\"logic1.png\""_s));
    QVERIFY(html.endsWith(u"</html>\n"_s));
    QCOMPARE(QImage(QDir(own).filePath(u"report/1.png"_s)).size(), QSize(700, 420));
    // Nothing was written where the program was started.
    QCOMPARE(entries_of(work->path()), QStringList());
}

void Tst_dialog_report::second_report_reads_the_edited_fragment()
{
    empty_current_folder();
    QList<QUrl> opened;
    // The first report creates the work folder with its copies of the fragments, which gives the
    // test a file to edit.
    QCOMPARE(use_dialog(*results, press_ok_recording(opened)).box.icon, QMessageBox::Information);
    const QString own = work_folder();
    const QString edited = QDir(own).filePath(u"report3_prep.txt"_s);
    // The new text ends before the teacher's name: the document has to continue it with Петров and
    // the closing tag.
    QVERIFY(write_bytes(edited, u"<p class=\"teacher\">проверил "_s.toUtf8()));

    const Dialog_use second = use_dialog(*results, [](QDialog *dialog) {
        replace_text(dialog->findChild<QLineEdit *>(u"lineEdit_prepod"_s), u"Петров"_s);
        press_ok(dialog);
    });
    QCOMPARE(second.box.icon, QMessageBox::Information);
    // The second report must use the fragment as it stands and not copy the shipped one over it.
    QCOMPARE(read_text(edited), u"<p class=\"teacher\">проверил "_s);
    const QString html = read_text(QDir(own).filePath(u"report/report.htm"_s));
    QVERIFY2(html.contains(u"<p class=\"teacher\">проверил Петров</p>"_s), qPrintable(html));
    QCOMPARE(entries_of(work->path()), QStringList());
}

void Tst_dialog_report::report_that_cannot_be_opened_says_so()
{
    empty_current_folder();
    QList<QUrl> opened;
    // The recording opener answers false, which has to lead to a second box after the success
    // message; use_dialog dismisses that one with OK.
    const Dialog_use use = use_dialog(*results, press_ok_recording(opened, false), open_button);
    QCOMPARE(use.box.icon, QMessageBox::Information);
    const QString document = work_folder() + u"/report/report.htm"_s;
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    QCOMPARE(use.later_boxes.size(), 1);
    const Box_seen &warning = use.later_boxes.first();
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.title, u"Отчёт"_s);
    QCOMPARE(warning.text, u"Не удалось открыть отчёт "_s + QDir::toNativeSeparators(document));
}

void Tst_dialog_report::work_folder_that_cannot_be_made_is_an_open_error()
{
    empty_current_folder();
    const QString own = work_folder();
    // The parent is made first, because a file cannot be written into a folder that does not exist
    // yet.
    QVERIFY(QDir().mkpath(QFileInfo(own).path()));
    QVERIFY(write_bytes(own, "a file where the working folder would be"));
    const Dialog_use use = use_dialog(*results, press_ok);
    QCOMPARE(use.box.icon, QMessageBox::Critical);
    QCOMPARE(use.box.title, u"Ошибка при открытии файла"_s);
    QCOMPARE(use.box.text, u"Ошибка при открытии файла "_s
                               + QDir::toNativeSeparators(own + u"/report/report.htm"_s));
    QCOMPARE(entries_of(work->path()), QStringList());
}

namespace {

// The four details as the dialog's fields hold them, with field-by-field equality so that one
// comparison covers them.
struct Offered
{
    QString fio;
    QString prepod;
    int variant = 0;
    int year = 0;
    bool operator==(const Offered &) const = default;
};

// What an opening of the dialog offers; it is then cancelled.
Offered offered_by(Form_grafiki &results)
{
    // If the dialog does not open, this stays at variant 0 and year 0, which lie outside the spin
    // boxes' ranges and so match no expected details.
    Offered offered;
    use_dialog(results, [&](QDialog *dialog) {
        offered = {dialog->findChild<QLineEdit *>(u"lineEdit_fio"_s)->text(),
                   dialog->findChild<QLineEdit *>(u"lineEdit_prepod"_s)->text(),
                   dialog->findChild<QSpinBox *>(u"spinBox_variant"_s)->value(),
                   dialog->findChild<QSpinBox *>(u"spinBox_year"_s)->value()};
        dialog->reject();
    });
    return offered;
}

// Gives the dialog these details and presses OK.
Dialog_action write_with(const Offered &details)
{
    // The details are copied, since the action outlives the argument. The numbers are typed into
    // the spin boxes, so they come back unchanged only within 1 to 42 and 2012 to 2042.
    return [details](QDialog *dialog) {
        replace_text(dialog->findChild<QLineEdit *>(u"lineEdit_fio"_s), details.fio);
        replace_text(dialog->findChild<QLineEdit *>(u"lineEdit_prepod"_s), details.prepod);
        replace_text(dialog->findChild<QSpinBox *>(u"spinBox_variant"_s),
                     QString::number(details.variant));
        replace_text(dialog->findChild<QSpinBox *>(u"spinBox_year"_s),
                     QString::number(details.year));
        press_ok(dialog);
    };
}

// What the form offers when no report has been written; form_and_defaults checks the same values
// field by field.
const Offered first_start{QString(), u"Вельдамов"_s, 1, 2012};

// The expected text of the warning that follows the success message when the details could not be
// stored.
const QString not_remembered = u"Не удалось сохранить данные для следующего отчёта"_s;

} // namespace

void Tst_dialog_report::written_details_are_offered_next_time()
{
    QCOMPARE(offered_by(*results), first_start);
    // Opening and cancelling the dialog must not create the settings file.
    QVERIFY(!QFileInfo::exists(settings_file()));

    const Offered first{u"Кузнецов"_s, u"Иванов И. И."_s, 17, 2025};
    Dialog_use use = use_dialog(*results, write_with(first));
    QCOMPARE(use.box.icon, QMessageBox::Information);
    QCOMPARE(use.later_boxes.size(), 0);
    // Kept under the program's own names, where the next start finds them.
    QVERIFY(QFileInfo(settings_file()).isFile());
    // Compares the path that QSettings works out from the program's names with the one that
    // settings_file spells out.
    QCOMPARE(QSettings().fileName(), settings_file());
    QCOMPARE(offered_by(*results), first);

    // The last report's details win; a cancelled opening changes nothing.
    const Offered second{u"Петрова"_s, u"Сидоров"_s, 3, 2030};
    use = use_dialog(*results, write_with(second));
    QCOMPARE(use.box.icon, QMessageBox::Information);
    use_dialog(*results, [](QDialog *dialog) {
        replace_text(dialog->findChild<QLineEdit *>(u"lineEdit_fio"_s), u"Никто"_s);
        dialog->reject();
    });
    QCOMPARE(offered_by(*results), second);

    // A report that failed is no report written.
    QVERIFY(QDir(work->path()).remove(u"report8_table1-2_r_b.txt"_s));
    // The missing fragment makes this report fail after the dialog has taken the first details, so
    // the second ones must still be offered.
    use = use_dialog(*results, write_with(first));
    QCOMPARE(use.box.icon, QMessageBox::Critical);
    QCOMPARE(offered_by(*results), second);
}

void Tst_dialog_report::remembered_numbers_stay_in_range()
{
    {
        // The block ends the QSettings object, whose destructor writes pending changes, before the
        // dialog reads them.
        QSettings settings;
        settings.setValue(u"report/variant"_s, 99);
        settings.setValue(u"report/year"_s, u"не год"_s);
    }
    const Offered offered = offered_by(*results);
    // 99 is brought down to the upper limit of 42, the text that is no number gives 2012, and the
    // teacher's name, which was not stored, keeps its default.
    QCOMPARE(offered.variant, 42);
    QCOMPARE(offered.year, 2012);
    QCOMPARE(offered.prepod, u"Вельдамов"_s);
}

void Tst_dialog_report::settings_that_cannot_be_written_are_said_once()
{
    // A folder where the settings file would be.
    QVERIFY(QDir().mkpath(settings_file()));
    const Offered details{u"Кузнецов"_s, u"Иванов"_s, 5, 2020};
    const Dialog_use first = use_dialog(*results, write_with(details));
    // The report is written and said first.
    QCOMPARE(first.box.icon, QMessageBox::Information);
    QCOMPARE(first.box.text, u"Отчёт report.htm сгенерирован успешно!"_s);
    QVERIFY(QFileInfo(work->filePath(u"report/report.htm"_s)).isFile());
    QCOMPARE(first.later_boxes.size(), 1);
    QCOMPARE(first.later_boxes.first().icon, QMessageBox::Warning);
    QCOMPARE(first.later_boxes.first().text, not_remembered);

    // The same form writes a second report while the obstacle is still there; the report succeeds
    // again, but the warning must not be repeated.
    const Dialog_use second = use_dialog(*results, write_with(details));
    QCOMPARE(second.box.icon, QMessageBox::Information);
    QCOMPARE(second.later_boxes.size(), 0);
}

void Tst_dialog_report::desktop_opener_failure_is_said_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("said");
    QTest::newRow("no program for the document") << QByteArray("exit 3") << true;
    QTest::newRow("opened") << QByteArray("exit 0") << false;
}

// Through the desktop's opener, here a script in its place: its failure comes
// after the dialog is gone. Where the system opens documents itself, its
// answer comes at once: a handler of file addresses stands in for the
// program that opens, and the offscreen platform, which opens no document,
// for a system without one.
void Tst_dialog_report::desktop_opener_failure_is_said()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, said);
    const QString document = QDir(QDir::currentPath()).filePath(u"report/report.htm"_s);
    const QString failure = u"Не удалось открыть отчёт "_s + QDir::toNativeSeparators(document);
#ifndef Q_OS_LINUX
    // Here the script plays no part; whether a handler is registered decides between success and
    // failure.
    Q_UNUSED(script);
    if (QGuiApplication::platformName() != u"offscreen"_s)
        QSKIP("off Linux the system's opener is stood in for only on the offscreen platform");
    Document_handler handler;
    // Registered only for the row that is to succeed; in the other row the platform is left to
    // refuse the document by itself.
    if (!said)
        QDesktopServices::setUrlHandler(u"file"_s, &handler, "open");
    const Dialog_use use = use_dialog(*results, press_ok, open_button);
    // Unregistered before the checks, since a failed one leaves the function and the handler is a
    // local.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QCOMPARE(use.box.icon, QMessageBox::Information);
    QCOMPARE(handler.asked, said ? QList<QUrl>{} : QList<QUrl>{QUrl::fromLocalFile(document)});
    QCOMPARE(use.later_boxes.size(), said ? 1 : 0);
    if (said) {
        QCOMPARE(use.later_boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(use.later_boxes.first().text, failure);
    }
#else
    QTemporaryDir fakes;
    QVERIFY(fakes.isValid());
    const QString argument = fakes.filePath(u"argument"_s);
    const QString opener = fakes.filePath(u"xdg-open"_s);
    // The script writes its first argument to a file, unchanged and without a newline, and then
    // ends with the row's exit status. The file shows both that the opener ran and what it was
    // given.
    QVERIFY(write_bytes(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(argument)
                                    + "'\n" + script + "\n"));
    QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(fakes.path()) + ':' + path);

    const Dialog_use use = use_dialog(*results, press_ok, open_button);
    // Created after use_dialog has dealt with the success box, to catch a failure box that comes
    // later, when the opener's process has ended.
    Message_box_answer answer(results.get());
    QCOMPARE(use.box.icon, QMessageBox::Information);
    // The opener runs as a separate process, so the test waits for its trace instead of expecting
    // it at once.
    QTRY_VERIFY(QFileInfo::exists(argument));
    QCOMPARE(read_text(argument), document);
    if (said) {
        QTRY_VERIFY(answer.answered().has_value());
        QCOMPARE(answer.answered()->icon, QMessageBox::Warning);
        QCOMPARE(answer.answered()->text, failure);
        // By now the dialog is gone, so the warning has to belong to the results form.
        QCOMPARE(answer.answered()->parent, results.get());
    } else {
        // Until the opener's process is gone and its answer told.
        QTRY_VERIFY(results->findChildren<QProcess *>().isEmpty());
        // Gives a box that was still queued the chance to appear, so that its absence means
        // something.
        QCoreApplication::processEvents();
        QVERIFY(!answer.answered().has_value());
    }
    // Puts the old PATH back, so the next row does not look in a folder that is about to be
    // deleted.
    qputenv("PATH", path);
#endif
}

// Supplies main: it calls initMain, builds the QApplication that widgets need and runs the private
// slots. The .moc file is included below because the class with Q_OBJECT is declared in a source
// file.
QTEST_MAIN(Tst_dialog_report)
#include "tst_dialog_report.moc"
// The fixture's stand-in opener is a QObject of this program's own.
#include "fixtures/moc_document_handler.cpp"
