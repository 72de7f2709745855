/*
 * Drives the main window with mouse clicks and typed keys, then checks what reached the parameter
 * store, which is read through free functions such as get_stage_params and get_gruppa. A fresh
 * window is built in init for each test run, data rows included, and freed in cleanup, so choices
 * made in the controls do not carry over. Windows opened from the main one are found by walking
 * QApplication's top-level widgets. Tests about ownership free the main window early and watch the
 * others through QPointer, and the exit code test runs a real event loop.
 */
#include "Form_generators.h"
#include "Form_grafiki.h"
#include "Glavnoe_okno.h"
#include "fixtures/input_captions.h"
#include "fixtures/message_box_answer.h"
#include "fixtures/on_screen.h"
#include "fixtures/title_band.h"
#include "model/Task_params.h"
#include "model/random_source.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// The parameter spin boxes by their short names ("1_liambda" is doubleSpinBox1_liambda).
const QStringList spin_box_names = {"1_niu", "1_t1",  "1_liambda", "1_t", "1_sigma",
                                    "2_niu", "2_miu", "2_liambda", "2_T", "2_sigma"};

// Hidden windows are skipped because a closed one can still exist until its deferred deletion is
// carried out. The order is whatever topLevelWidgets gives, which Qt does not promise to be the
// order of opening, so a caller that needs the newest window has to compare with the ones it knew
// before.
QList<Form_generators *> open_test_windows()
{
    QList<Form_generators *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *test_window = qobject_cast<Form_generators *>(w);
            test_window && test_window->isVisible())
            windows.append(test_window);
    return windows;
}

// Visibility is not asked for, unlike in open_test_windows, because the warning test needs the
// window before the button that shows it has been clicked. Returns null when there is none, which
// callers check before use.
Form_grafiki *results_window()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *results = qobject_cast<Form_grafiki *>(w))
            return results;
    return nullptr;
}

} // namespace

// Qt Test finds its tests by the private slots: it runs them in order of declaration, treats
// initTestCase, init and cleanup specially, and pairs a slot with the one of the same name plus
// _data. Renaming one half of such a pair leaves the test without its rows.
class Tst_glavnoe_okno : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void start_state();
    void enabling_data();
    void enabling();
    void store_follows_spin_box_data();
    void store_follows_spin_box();
    void store_follows_test_time_data();
    void store_follows_test_time();
    void group_2_and_back();
    void test_windows_follow_spin_boxes();
    void closed_test_windows_are_deleted();
    void negative_zero_is_stored_as_zero();
    void exit_code_data();
    void exit_code();
    void inputs_are_described_data();
    void inputs_are_described();
    void warning_comes_over_the_results();
    void escape_returns_to_the_main_window();
    void tab_goes_down_the_columns_data();
    void tab_goes_down_the_columns();
    void enter_presses_the_focused_button_data();
    void enter_presses_the_focused_button();

private:
    // A wrong name or a wrong type T aborts the whole run through qFatal instead of returning
    // null, so callers can chain calls on the result without a check.
    template <class T> T *find(const QString &name) const
    {
        T *child = window->findChild<T *>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    QDoubleSpinBox *spin_box(const QString &short_name) const
    {
        return find<QDoubleSpinBox>("doubleSpinBox" + short_name);
    }
    // Clicks near the left end, where a radio button's indicator is: the
    // button may be wider than its caption, and only those react.
    void click(const QString &button_name) const
    {
        // QAbstractButton covers both radio and push buttons, so one helper serves them all. Qt
        // gives a disabled button no click, which makes the order of clicks matter where one
        // choice disables others.
        QAbstractButton *button = find<QAbstractButton>(button_name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static void type_into(QAbstractSpinBox *box, const QString &text)
    {
        // Selecting the text first makes the first accepted key replace the old value instead of
        // being inserted into it. The keys pass through the box's own validation, and no Enter or
        // change of focus follows, so a test that reads the store next also requires that it is
        // updated while typing.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QStringList enabled_spin_boxes() const
    {
        // The result keeps the order of spin_box_names, and the tests compare whole lists, so
        // expected lists must be written in that order too: "1_t1" before "1_t", and stage 1_
        // before stage 2_.
        QStringList enabled;
        for (const QString &name : spin_box_names)
            if (spin_box(name)->isEnabled())
                enabled.append(name);
        return enabled;
    }

    // Owns the window under test. Tests that check what is freed along with it reset it
    // themselves. After that the helpers above must not be called, since find dereferences it,
    // while the second reset in cleanup does nothing.
    std::unique_ptr<Glavnoe_okno> window;
};

void Tst_glavnoe_okno::initTestCase()
{
    // The C locale fixes the decimal point, which both the expected texts such as "5.000" and the
    // typed ones such as "12.5" rely on. It has to be set before the first window is built,
    // because widgets take the default locale when they are created.
    QLocale::setDefault(QLocale::c());
}

void Tst_glavnoe_okno::init()
{
    // The test windows' charts and the results window draw random numbers.
    random_source::seed(1);
    window = std::make_unique<Glavnoe_okno>();
    window->show();
    // A failure here makes Qt Test skip the test body, so no test clicks into a window that did
    // not come up.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Tst_glavnoe_okno::cleanup()
{
    window.reset();
}

void Tst_glavnoe_okno::start_state()
{
    // Just the beginning of the title is compared; whatever follows the year is left open.
    QVERIFY(window->windowTitle().startsWith("Домашнее Задание по Теории Надёжности © 2026 "));
    QVERIFY(find<QRadioButton>("radioButton_g1")->isChecked());
    QVERIFY(find<QRadioButton>("radioButton_1_1")->isChecked());
    QVERIFY(find<QRadioButton>("radioButton_2_1")->isChecked());
    // With the exponential law chosen in both stages, the two liambda boxes are the ones that can
    // be edited.
    QCOMPARE(enabled_spin_boxes(), QStringList({"1_liambda", "2_liambda"}));
    QCOMPARE(spin_box("1_liambda")->text(), "5.000");
    QCOMPARE(spin_box("2_liambda")->text(), "10.000");
    for (const char *name : {"1_niu", "1_t1", "1_t", "1_sigma", "2_niu", "2_miu", "2_T", "2_sigma"})
        QCOMPARE(spin_box(name)->text(), "0.000");
    QCOMPARE(find<QSpinBox>("spinBox_time")->value(), 5);
    QVERIFY(find<QPushButton>("pushButton_generators")->isEnabled());
    QVERIFY(find<QPushButton>("pushButton_grafiki")->isEnabled());

    QCOMPARE(get_gruppa(), 0);
    QCOMPARE(get_element_count(), std::int16_t(3));
    QCOMPARE(get_dist_kind(STAGE_BEZOTKAZ), DIST_EXP);
    QCOMPARE(get_dist_kind(STAGE_VOSST), DIST_EXP);
    // The time box holds the exponent: 5 stands for 10^5 = 100000 hours.
    QCOMPARE(get_test_time(), 100000.0);
    const Stage_params failure = get_stage_params(STAGE_BEZOTKAZ);
    const Stage_params repair = get_stage_params(STAGE_VOSST);
    // The liambda boxes count in units of 10^-5, so the 5.000 shown above is stored as 0.00005.
    // QCOMPARE on doubles allows a tiny relative difference, so the last bit of the product does
    // not matter.
    QCOMPARE(failure.liambda, 5 * 0.00001);
    QCOMPARE(repair.liambda, 10 * 0.00001);
    for (const Stage_params &p : {failure, repair}) {
        // The tolerance of QCOMPARE is relative, so against 0.0 it shrinks to nothing and the
        // smallest leftover value would fail.
        QCOMPARE(p.niu, 0.0);
        QCOMPARE(p.t, 0.0);
        QCOMPARE(p.sigma, 0.0);
        QCOMPARE(p.t1, 0.0);
    }
}

// The expected columns hold the state after both laws and the group have been clicked, so law1 and
// kind1 can disagree where the group overrides the law.
void Tst_glavnoe_okno::enabling_data()
{
    QTest::addColumn<QString>("law0");
    QTest::addColumn<QString>("law1");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("laws_choosable");
    QTest::addColumn<int>("kind0");
    QTest::addColumn<int>("kind1");
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("count");

    // Takes the short forms and adds the "radioButton_" prefix. The enabled boxes come as one
    // string split at single spaces, so a doubled space would yield an empty name and fail the
    // comparison.
    const auto row = [](const char *name, const char *law0, const char *law1, const char *group,
                        const QString &enabled, bool choosable, int kind0, int kind1, int gruppa,
                        int count) {
        QTest::newRow(name) << QString("radioButton_") + law0 << QString("radioButton_") + law1
                            << QString("radioButton_") + group << enabled.split(' ') << choosable
                            << kind0 << kind1 << gruppa << count;
    };
    row("101 exp exp", "1_1", "2_1", "g1", "1_liambda 2_liambda", true, DIST_EXP, DIST_EXP, 0, 3);
    row("101 norm exp", "1_2", "2_1", "g1", "1_t1 1_sigma 2_liambda", true, DIST_NORM, DIST_EXP, 0,
        3);
    row("101 veib exp", "1_3", "2_1", "g1", "1_niu 1_t1 2_liambda", true, DIST_VEIB, DIST_EXP, 0,
        3);
    row("101 exp norm", "1_1", "2_2", "g1", "1_liambda 2_T 2_sigma", true, DIST_EXP, DIST_NORM, 0,
        3);
    row("101 exp veib", "1_1", "2_3", "g1", "1_liambda 2_niu 2_T", true, DIST_EXP, DIST_VEIB, 0, 3);
    row("101 norm veib", "1_2", "2_3", "g1", "1_t1 1_sigma 2_niu 2_T", true, DIST_NORM, DIST_VEIB,
        0, 3);
    row("102 exp exp", "1_1", "2_1", "g2", "1_liambda 2_liambda", true, DIST_EXP, DIST_EXP, 1, 6);
    row("102 veib norm", "1_3", "2_2", "g2", "1_niu 1_t1 2_T 2_sigma", true, DIST_VEIB, DIST_NORM,
        1, 6);
    row("102 norm norm", "1_2", "2_2", "g2", "1_t1 1_sigma 2_T 2_sigma", true, DIST_NORM, DIST_NORM,
        1, 6);
    // Under g3 the editable boxes do not depend on the laws, so the three rows share one list. The
    // second stage is also forced to DIST_EXP there, whatever law was clicked, while the first
    // keeps its own kind: "103 norm norm" expects DIST_NORM and DIST_EXP.
    const QString group2 = "1_niu 1_t1 1_t 1_sigma 2_miu";
    row("103 exp exp", "1_1", "2_1", "g3", group2, false, DIST_EXP, DIST_EXP, 2, 3);
    row("103 norm norm", "1_2", "2_2", "g3", group2, false, DIST_NORM, DIST_EXP, 2, 3);
    row("103 veib veib", "1_3", "2_3", "g3", group2, false, DIST_VEIB, DIST_EXP, 2, 3);
}

void Tst_glavnoe_okno::enabling()
{
    QFETCH(QString, law0);
    QFETCH(QString, law1);
    QFETCH(QString, group);
    QFETCH(QStringList, enabled);
    QFETCH(bool, laws_choosable);
    QFETCH(int, kind0);
    QFETCH(int, kind1);
    QFETCH(int, gruppa);
    QFETCH(int, count);

    // The group has to come last: g3 disables the law buttons, and a click on a law after it would
    // be lost.
    click(law0);
    click(law1);
    click(group);

    QCOMPARE(enabled_spin_boxes(), enabled);
    // radioButton_2_1 is missing from this list because it stays enabled in all groups, as the
    // next check requires. The generators button is included since it is disabled together with
    // the laws.
    for (const char *name : {"radioButton_1_1", "radioButton_1_2", "radioButton_1_3",
                             "radioButton_2_2", "radioButton_2_3", "pushButton_generators"})
        QCOMPARE(find<QAbstractButton>(name)->isEnabled(), laws_choosable);
    QVERIFY(find<QRadioButton>("radioButton_2_1")->isEnabled());
    QVERIFY(find<QRadioButton>(law0)->isChecked());
    // The expectation comes from kind1 and not from law1, because g3 moves the choice to
    // radioButton_2_1. In "103 veib veib" the test clicks 2_3 and still expects 2_1 to be checked.
    QCOMPARE(find<QRadioButton>("radioButton_2_1")->isChecked(), kind1 == DIST_EXP);
    QVERIFY(find<QRadioButton>(group)->isChecked());
    QCOMPARE(int(get_dist_kind(STAGE_BEZOTKAZ)), kind0);
    QCOMPARE(int(get_dist_kind(STAGE_VOSST)), kind1);
    QCOMPARE(get_gruppa(), gruppa);
    QCOMPARE(int(get_element_count()), count);
}

// An empty enabling_button means the box can be edited from the start. The other rows first click
// a law or group that enables the box, since a disabled one takes no keys.
void Tst_glavnoe_okno::store_follows_spin_box_data()
{
    QTest::addColumn<QString>("enabling_button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");

    // Typed liambda values are scaled by 10^-5 on their way to the store, so 12.5 becomes
    // 0.000125. The rows for the other fields expect the typed number unchanged.
    QTest::newRow("stage 0 lambda") << ""
                                    << "1_liambda"
                                    << "12.5" << 0 << "liambda" << 12.5e-5;
    // The largest value the box takes: 10000000 * 10^-5 = 100.
    QTest::newRow("stage 0 lambda at its maximum") << ""
                                                   << "1_liambda"
                                                   << "10000000" << 0 << "liambda" << 100.0;
    QTest::newRow("stage 0 nu") << "radioButton_1_3"
                                << "1_niu"
                                << "1.5" << 0 << "niu" << 1.5;
    QTest::newRow("stage 0 t1") << "radioButton_1_2"
                                << "1_t1"
                                << "300" << 0 << "t1" << 300.0;
    QTest::newRow("stage 0 sigma") << "radioButton_1_2"
                                   << "1_sigma"
                                   << "25.125" << 0 << "sigma" << 25.125;
    QTest::newRow("stage 0 t") << "radioButton_g3"
                               << "1_t"
                               << "800" << 0 << "t" << 800.0;
    QTest::newRow("stage 1 lambda") << ""
                                    << "2_liambda"
                                    << "40" << 1 << "liambda" << 40e-5;
    QTest::newRow("stage 1 nu") << "radioButton_2_3"
                                << "2_niu"
                                << "2" << 1 << "niu" << 2.0;
    // Box and field names differ in the second stage: 2_T is stored in t1, and 2_miu, in the last
    // row, is stored in t.
    QTest::newRow("stage 1 T") << "radioButton_2_2"
                               << "2_T"
                               << "15" << 1 << "t1" << 15.0;
    QTest::newRow("stage 1 sigma") << "radioButton_2_2"
                                   << "2_sigma"
                                   << "3" << 1 << "sigma" << 3.0;
    QTest::newRow("stage 1 mu") << "radioButton_g3"
                                << "2_miu"
                                << "0.05" << 1 << "t" << 0.05;
}

void Tst_glavnoe_okno::store_follows_spin_box()
{
    QFETCH(QString, enabling_button);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, stage);
    QFETCH(QString, field);
    QFETCH(double, stored);

    if (!enabling_button.isEmpty())
        click(enabling_button);
    QVERIFY(spin_box(box)->isEnabled());
    type_into(spin_box(box), typed);

    const Stage_params p = get_stage_params(Stage(stage));
    // Lets a data row pick the field by name. A misspelt name would make value() return 0.0, which
    // fails the comparison because no row expects zero.
    const QMap<QString, double> fields = {
        {"niu", p.niu}, {"t", p.t}, {"liambda", p.liambda}, {"sigma", p.sigma}, {"t1", p.t1}};
    QCOMPARE(fields.value(field), stored);
    // Every other field keeps the value its spin box shows.
    const Stage_params other = get_stage_params(Stage(1 - stage));
    // Typing into stage 0 must leave stage 1 at its starting 10 * 10^-5, and typing into stage 1
    // must leave stage 0 at 5 * 10^-5.
    QCOMPARE(other.liambda, (stage == 0 ? 10 : 5) * 0.00001);
}

void Tst_glavnoe_okno::store_follows_test_time_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("test_time");
    QTest::newRow("10^4") << "4" << 10000.0;
    QTest::newRow("10^7") << "7" << 10000000.0;
    // The box refuses the key 9, so the 5 it started with stays and the store still holds 10^5.
    QTest::newRow("above the range keeps 10^5") << "9" << 100000.0;
}

void Tst_glavnoe_okno::store_follows_test_time()
{
    QFETCH(QString, typed);
    QFETCH(double, test_time);
    type_into(find<QSpinBox>("spinBox_time"), typed);
    QCOMPARE(get_test_time(), test_time);
}

// Enters g3 with laws that differ from the starting ones, then leaves for g2, to show what g3
// changes for good and what it merely disables for a while.
void Tst_glavnoe_okno::group_2_and_back()
{
    click("radioButton_1_3");
    click("radioButton_2_2");
    click("radioButton_g3");
    // The normal law clicked for the second stage has been replaced by 2_1. The checks after the
    // switch to g2 expect that it is not brought back, while the first stage still has its 1_3.
    QVERIFY(find<QRadioButton>("radioButton_2_1")->isChecked());
    QVERIFY(!find<QPushButton>("pushButton_generators")->isEnabled());
    // 1_t can be edited under g3 alone, so the value has to be typed before the group changes.
    type_into(spin_box("1_t"), "250");

    click("radioButton_g2");
    QVERIFY(find<QPushButton>("pushButton_generators")->isEnabled());
    for (const char *name : {"radioButton_1_1", "radioButton_1_2", "radioButton_1_3",
                             "radioButton_2_2", "radioButton_2_3"})
        QVERIFY(find<QRadioButton>(name)->isEnabled());
    QVERIFY(find<QRadioButton>("radioButton_1_3")->isChecked());
    QVERIFY(find<QRadioButton>("radioButton_2_1")->isChecked());
    QCOMPARE(enabled_spin_boxes(), QStringList({"1_niu", "1_t1", "2_liambda"}));
    QCOMPARE(get_dist_kind(STAGE_BEZOTKAZ), DIST_VEIB);
    QCOMPARE(get_dist_kind(STAGE_VOSST), DIST_EXP);
    QCOMPARE(get_gruppa(), 1);
    QCOMPARE(get_element_count(), std::int16_t(6));

    // The value entered while the box was editable stays and is still stored.
    QCOMPARE(spin_box("1_t")->value(), 250.0);
    // Typing into another box of the same stage makes the window write to the store again, which
    // must not wipe the t of the box that is now disabled.
    type_into(spin_box("1_niu"), "2");
    QCOMPARE(get_stage_params(STAGE_BEZOTKAZ).t, 250.0);
    QCOMPARE(get_stage_params(STAGE_BEZOTKAZ).niu, 2.0);
}

// Opens two windows to show that a typed value reaches every open one and not just the latest.
void Tst_glavnoe_okno::test_windows_follow_spin_boxes()
{
    click("pushButton_generators");
    click("pushButton_generators");
    const QList<Form_generators *> windows = open_test_windows();
    QCOMPARE(windows.size(), 2);
    for (Form_generators *test_window : windows)
        QVERIFY(QTest::qWaitForWindowExposed(test_window));

    // The titles show the scaled value: 5 in the box gives 5e-05, and the 7 typed below gives
    // 7e-05.
    const QString before = "Экспоненциалъное распределение с λ=5e-05";
    const QString after = "Экспоненциалъное распределение с λ=7e-05";
    Grafik_frame *first = find_chart_frame(windows[0]);
    // Checks the old title before anything is typed, so that the later match with the new one
    // proves a change. The titles are compared as images, with the expected one made for the same
    // frame size.
    QCOMPARE(title_band(first), title_band_showing(first->size(), before));

    type_into(spin_box("1_liambda"), "7");
    for (Form_generators *test_window : windows) {
        Grafik_frame *frame = find_chart_frame(test_window);
        const QImage shown = title_band(frame);
        QCOMPARE(shown, title_band_showing(frame->size(), after));
        // Shows that the two expected images really differ. Without this, a picture that did not
        // depend on the text would pass both comparisons.
        QVERIFY(shown != title_band_showing(frame->size(), before));
        // At the next tick the screen shows the new title and the axis of the
        // new law around the new sample.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage on_screen = flushed_part(*frame);
                return title_band(on_screen) == shown && axis_band(on_screen) == axis_band(frame);
            },
            1000));
    }

    // Both are freed with the main window.
    const QPointer<Form_generators> older(windows[0]), newer(windows[1]);
    window.reset();
    QVERIFY(!older);
    QVERIFY(!newer);
}

void Tst_glavnoe_okno::closed_test_windows_are_deleted()
{
    // Entries are kept after their windows are gone and turn null, so the indexes 0, 1 and 2 go on
    // meaning the order of opening.
    QList<QPointer<Form_generators>> opened;
    // The window a press opens: the one open now that was not before.
    const auto press = [this](const QList<QPointer<Form_generators>> &before) {
        click("pushButton_generators");
        QPointer<Form_generators> fresh;
        // Looks for a visible window that is not in the earlier list; null entries left by deleted
        // windows match none. If the click opened nothing, the result is null and the caller's
        // QVERIFY fails.
        for (Form_generators *w : open_test_windows())
            if (!before.contains(w))
                fresh = w;
        return fresh;
    };
    for (int i = 0; i < 3; ++i) {
        opened.append(press(opened));
        QVERIFY(opened.last());
        QCOMPARE(open_test_windows().size(), i + 1);
        QVERIFY(QTest::qWaitForWindowExposed(opened.last()));
    }
    // The user closes the first and the newest with their own button.
    for (int i : {0, 2}) {
        QPushButton *close = opened[i]->findChild<QPushButton *>("pushButton");
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
    }
    // No event loop is running between these lines, so deletions that were put off for it are
    // carried out here by hand. Without this call the closed windows would still exist at the next
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!opened[0]);
    QVERIFY(!opened[2]);
    QVERIFY(opened[1]);
    QVERIFY(opened[1]->isVisible());

    // A new one after a deleted newest; the open ones go with the main window.
    const QPointer<Form_generators> newest = press(opened);
    QVERIFY(newest);
    // The two are the middle window that was left open and the one just opened.
    QCOMPARE(open_test_windows().size(), 2);
    window.reset();
    QVERIFY(!opened[1]);
    QVERIFY(!newest);
}

// A spin box takes "-0" as negative zero; the laws would turn it into
// periods of length 0 where zero means periods that never end.
void Tst_glavnoe_okno::negative_zero_is_stored_as_zero()
{
    type_into(spin_box("1_liambda"), "-0");
    // Negative zero compares equal to 0.0, so this check accepts either sign and just shows that
    // the box took the text as zero. The sign of the stored value has to be read with signbit.
    QCOMPARE(spin_box("1_liambda")->value(), 0.0);
    QVERIFY(!std::signbit(get_stage_params(STAGE_BEZOTKAZ).liambda));
}

// Each row names a way of ending the program, and exit_code is expected to return 0 from the event
// loop for all of them.
void Tst_glavnoe_okno::exit_code_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Выход") << "exit button";
    QTest::newRow("Выход из программы") << "results window exit button";
    QTest::newRow("closing the main window") << "close";
    QTest::newRow("closing the main window over the results") << "close over results";
}

void Tst_glavnoe_okno::exit_code()
{
    QFETCH(QString, way);
    // Ends a loop that nothing else ends, with a code that fails the test.
    QTimer guard;
    // If the chosen way does not end the loop, the timer ends it after 20 seconds with code 1, so
    // the test fails instead of hanging.
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);

    // The action is queued to run once exec has started, because a request to quit made before
    // that would have no loop to end.
    QTimer::singleShot(0, window.get(), [this, way] {
        if (way == "exit button") {
            find<QPushButton>("pushButton_exit")->click();
        } else if (way == "results window exit button") {
            find<QPushButton>("pushButton_grafiki")->click();
            Form_grafiki *results = results_window();
            // A failed QVERIFY leaves just the lambda and not the test. The loop then runs on
            // until the guard ends it.
            QVERIFY(results && results->isVisible());
            results->findChild<QPushButton *>("pushButton_exit")->click();
        } else {
            // Both remaining ways close the main window; this one first opens the results window,
            // which must not keep the loop alive or change the code.
            if (way == "close over results")
                find<QPushButton>("pushButton_grafiki")->click();
            window->close();
        }
    });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// The groups are clicked in the order given. Rows with two of them check that the description is
// rewritten when a group is left, for example that the note about an unused input disappears again
// on the way from g3 to g1.
void Tst_glavnoe_okno::inputs_are_described_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessible_name");
    QTest::addColumn<QString>("unit");

    const QString failures = "Безотказностъ элементов: ";
    const QString repairs = "Восстанавливаемостъ элементов: ";
    const QString rate = "Единица: 10^-5 1/ч.";
    const QString hours = "Единица: ч.";
    // Builds the end of the tooltip for an input that the chosen group does not use, taking the
    // place of the unit.
    const auto unused = [](const char *group) {
        return QString("Не используется в варианте ") + group + '.';
    };
    QTest::newRow("λ of failures, ЛК7-101") << QStringList{} << "doubleSpinBox1_liambda"
                                            << "λ (*10^-5)" << failures + "λ, 10^-5 1/ч" << rate;
    QTest::newRow("λ of repairs, ЛК7-102")
        << QStringList{"radioButton_g2"} << "doubleSpinBox2_liambda"
        << "λ (*10^-5)" << repairs + "λ, 10^-5 1/ч" << rate;
    QTest::newRow("λ of failures, ЛК7-103")
        << QStringList{"radioButton_g3"} << "doubleSpinBox1_liambda"
        << "λ (*10^-5)" << failures + "λ, не используется в варианте ЛК7-103" << unused("ЛК7-103");
    QTest::newRow("λ of repairs, ЛК7-103, then ЛК7-101")
        << QStringList{"radioButton_g3", "radioButton_g1"} << "doubleSpinBox2_liambda"
        << "λ (*10^-5)" << repairs + "λ, 10^-5 1/ч" << rate;
    QTest::newRow("μ, ЛК7-103") << QStringList{"radioButton_g3"} << "doubleSpinBox2_miu"
                                << "μ" << repairs + "μ, 1/ч"
                                << "Единица: 1/ч.";
    QTest::newRow("μ, ЛК7-101") << QStringList{} << "doubleSpinBox2_miu"
                                << "μ" << repairs + "μ, не используется в варианте ЛК7-101"
                                << unused("ЛК7-101");
    QTest::newRow("μ, ЛК7-103, then ЛК7-102")
        << QStringList{"radioButton_g3", "radioButton_g2"} << "doubleSpinBox2_miu"
        << "μ" << repairs + "μ, не используется в варианте ЛК7-102" << unused("ЛК7-102");
    QTest::newRow("t, ЛК7-103") << QStringList{"radioButton_g3"} << "doubleSpinBox1_t"
                                << "t" << failures + "t, ч" << hours;
    QTest::newRow("t, ЛК7-101") << QStringList{} << "doubleSpinBox1_t"
                                << "t" << failures + "t, не используется в варианте ЛК7-101"
                                << unused("ЛК7-101");
    // This box is disabled at the start because the exponential law is chosen, yet its unit is
    // still expected. The note about an unused input depends on the group and not on the law of
    // the moment, and the same holds for the σ and ν rows without a group.
    QTest::newRow("t1 of failures") << QStringList{} << "doubleSpinBox1_t1"
                                    << "t1" << failures + "t1, ч" << hours;
    QTest::newRow("t1 of repairs") << QStringList{} << "doubleSpinBox2_T"
                                   << "t1" << repairs + "t1, ч" << hours;
    QTest::newRow("σ of failures, ЛК7-103")
        << QStringList{"radioButton_g3"} << "doubleSpinBox1_sigma"
        << "σ" << failures + "σ, ч" << hours;
    QTest::newRow("σ of repairs") << QStringList{} << "doubleSpinBox2_sigma"
                                  << "σ" << repairs + "σ, ч" << hours;
    QTest::newRow("ν of failures") << QStringList{} << "doubleSpinBox1_niu"
                                   << "ν" << failures + "ν, безразмерный"
                                   << "Безразмерный.";
    QTest::newRow("ν of repairs, ЛК7-103")
        << QStringList{"radioButton_g3"} << "doubleSpinBox2_niu"
        << "ν" << repairs + "ν, не используется в варианте ЛК7-103" << unused("ЛК7-103");
    QTest::newRow("test time") << QStringList{} << "spinBox_time"
                               << "Время испытания 10^"
                               << "Время испытания: показатель степени n, 10^n ч"
                               << "испытание длится 10^n ч.";
}

void Tst_glavnoe_okno::inputs_are_described()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, input);
    QFETCH(QString, caption);
    QFETCH(QString, accessible_name);
    QFETCH(QString, unit);
    for (const QString &group : groups)
        click(group);
    const QWidget *box = find<QWidget>(input);
    QCOMPARE(caption_of(box), caption);
    QCOMPARE(box->accessibleName(), accessible_name);
    // Just the end of the tooltip is fixed, so the text before the unit may change freely. On
    // failure the whole tooltip is printed.
    QVERIFY2(box->toolTip().endsWith(unit), qPrintable(box->toolTip()));
}

void Tst_glavnoe_okno::warning_comes_over_the_results()
{
    // Failures once an hour, repairs in 6 minutes over 10^6 h: about 5.5
    // million events, past the record budget.
    type_into(spin_box("1_liambda"), "100000");
    // The boxes give 100000 * 10^-5 = 1 and 1000000 * 10^-5 = 10 per hour, so one failure and its
    // repair take about 1 + 0.1 = 1.1 h. In 10^6 h that makes about 909000 cycles of 2 events for
    // each of the 3 elements, or some 5.45 million.
    type_into(spin_box("2_liambda"), "1000000");
    type_into(find<QSpinBox>("spinBox_time"), "6");
    Form_grafiki *results = results_window();
    QVERIFY(results);
    // Has to be in place before the click that leads to the message box, so that the box is met as
    // soon as it appears.
    const Message_box_answer answer(results);
    click("pushButton_grafiki");

    // Handles events until the box has been answered, with a time limit; the lines below
    // dereference the answer and rely on this check.
    QTRY_VERIFY(answer.answered());
    // The results window must already be on screen when the box appears, and it must be the box's
    // parent, so that the warning lies over the window it speaks about.
    QVERIFY(answer.answered()->window_visible);
    QCOMPARE(answer.answered()->parent, results);
    QVERIFY2(answer.answered()->text.startsWith(
                 "Диаграмма и гистограммы показывают первые 4000000 событий"),
             qPrintable(answer.answered()->text));
}

void Tst_glavnoe_okno::escape_returns_to_the_main_window()
{
    click("pushButton_grafiki");
    Form_grafiki *results = results_window();
    QVERIFY(results && results->isVisible());
    // The key press is meant for the active window, so the test waits for the activation before
    // sending it.
    QVERIFY(QTest::qWaitForWindowActive(results));
    QTest::keyClick(results, Qt::Key_Escape);
    QVERIFY(!results->isVisible());
    QVERIFY(window->isVisible());
    // The main window takes input again.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    click("radioButton_g2");
    QVERIFY(find<QRadioButton>("radioButton_g2")->isChecked());
}

// The expected order goes down the failure column, then the repair column, then to the group and
// the shared tail. Of each set of radio buttons just the checked one is a stop, and disabled boxes
// are skipped, so the list depends on the group and law chosen.
void Tst_glavnoe_okno::tab_goes_down_the_columns_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("failure_law");
    QTest::addColumn<QStringList>("order");
    const QStringList end = {"spinBox_time", "pushButton_generators", "pushButton_grafiki",
                             "pushButton_exit"};
    QTest::newRow("ЛК7-101, exponential laws")
        << "radioButton_g1"
        << "radioButton_1_1"
        << QStringList{"radioButton_1_1", "doubleSpinBox1_liambda", "radioButton_2_1",
                       "doubleSpinBox2_liambda", "radioButton_g1"}
               + end;
    QTest::newRow("ЛК7-102, Weibull failures")
        << "radioButton_g2"
        << "radioButton_1_3"
        << QStringList{"radioButton_1_3", "doubleSpinBox1_niu",     "doubleSpinBox1_t1",
                       "radioButton_2_1", "doubleSpinBox2_liambda", "radioButton_g2"}
               + end;
}

void Tst_glavnoe_okno::tab_goes_down_the_columns()
{
    QFETCH(QString, group);
    QFETCH(QString, failure_law);
    QFETCH(QStringList, order);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // At start the failure law is where the form begins.
    QCOMPARE(QApplication::focusWidget(), find<QWidget>("radioButton_1_1"));
    click(group);
    click(failure_law);
    // Starts the walk at the failure law, wherever the clicks above have left the focus.
    find<QWidget>(failure_law)->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Presses Tab as many times as there are stops, so visited ends up one longer than order: 9
    // stops in the first row give 9 presses and 10 names, the last being the first again.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each step continues from where
        // the one before arrived.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // Round to the start.
    QCOMPARE(visited, order + QStringList{order.first()});
}

// Qt reports the keypad key as Key_Enter and the main one as Key_Return, so both need a row.
void Tst_glavnoe_okno::enter_presses_the_focused_button_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void Tst_glavnoe_okno::enter_presses_the_focused_button()
{
    QFETCH(int, key);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *button = find<QPushButton>("pushButton_generators");
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key));
    // It opens a test window, as a click does.
    QCOMPARE(open_test_windows().size(), 1);
    // A spin box keeps Enter to itself.
    window->activateWindow();
    spin_box("1_liambda")->setFocus();
    QTest::keyClick(spin_box("1_liambda"), Qt::Key(key));
    // The count is still 1: the key pressed in the spin box did not reach the button and open a
    // second window.
    QCOMPARE(open_test_windows().size(), 1);
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(Tst_glavnoe_okno)
#include "tst_glavnoe_okno.moc"
