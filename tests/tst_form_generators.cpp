/*
 * Drives the generator window through Qt Test with simulated keys and mouse clicks, then checks
 * its labels, its geometry and pictures of its chart. Widgets are found by object name, so
 * renaming one in the form breaks the tests that look it up. The laws the window shows come from a
 * program-wide store, which init() refills before each test row, so a test may change it freely.
 * Checks of what happens later, such as a repaint, a new layout or a fit's text, poll while events
 * run; the others compare at once.
 */
#include "Form_generators.h"
#include "Test_grafik.h"
#include "fixtures/input_captions.h"
#include "fixtures/title_band.h"
#include "model/Task_params.h"
#include "model/chi_square.h"
#include "model/random_source.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>

#include <limits>
#include <optional>

namespace {

// Counts the paint events a widget receives.
class Paint_counter : public QObject
{
public:
    // No removal is needed: Qt drops an event filter when either object is destroyed.
    explicit Paint_counter(QWidget *widget) { widget->installEventFilter(this); }

    // Counts from construction on, so paints made while the window was first shown are left out.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget. True would swallow the paint, and the chart
        // would draw nothing while being counted.
        return false;
    }
};

// Pixels of the density line's colour in a picture of the chart.
int density_pixels(QWidget *frame)
{
    // grab() makes the frame paint itself, so each call also draws a new sample. RGB32 gives every
    // pixel full alpha, as qRgb() does, which lets the two be compared for equality.
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Only pure blue counts: a blended shade at the edge of a line is left out.
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(0, 0, 255);
    }
    return count;
}

void click_box(QCheckBox *box)
{
    // Aims 8 pixels from the left edge, at the box's mark. The default target is the widget's
    // centre, and in a check box stretched beyond its text that point may not react to a click.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Shows the window and ticks its density: true once the fit's first text is there.
bool shown_with_its_fit(Form_generators &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    click_box(window.findChild<QCheckBox *>("checkBox_density"));
    // Runs the event loop while it polls, so the chart can paint and the label can get its text.
    // Gives false after five seconds without one.
    return QTest::qWaitFor(
        [&] { return !window.findChild<QLabel *>("label_chi2")->text().isEmpty(); });
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test: it fills the rows for the slot of the same name without the ending.
class Tst_form_generators : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void title_data();
    void title();
    void sample_count_within_int_data();
    void sample_count_within_int();
    void opens_with_128_shown_and_1000_drawn();
    void slider_sets_sample_data();
    void slider_sets_sample();
    void stage_choice_names_its_law();
    void close_button_only_hides();
    void escape_closes_the_window_data();
    void escape_closes_the_window();
    void enter_presses_the_focused_button_data();
    void enter_presses_the_focused_button();
    void chi_square_text_data();
    void chi_square_text();
    void density_starts_hidden_beside_the_close_button();
    void ticking_shows_the_density_and_the_fit();
    void the_fit_follows_every_sample();
    void the_fit_keeps_its_height_whatever_its_text();
    void inputs_are_named_data();
    void inputs_are_named();
};

void Tst_form_generators::init()
{
    // Every paint of the chart draws a sample.
    random_source::seed(1);
    // The titles expected in stage_choice_names_its_law() spell out these values: λ=2e-05 for the
    // first stage, t1=100 and σ=10 for the second. Change them together.
    set_dist_kind(STAGE_BEZOTKAZ, DIST_EXP);
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.liambda = 2e-5});
    set_dist_kind(STAGE_VOSST, DIST_NORM);
    set_stage_params(STAGE_VOSST, Stage_params{.sigma = 10, .t1 = 100});
}

void Tst_form_generators::title_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Stage_params>("params");
    QTest::addColumn<QString>("title");
    QTest::newRow("exponential shows the stored rate")
        << int(DIST_EXP) << Stage_params{.liambda = 2 * 0.00001}
        << "Экспоненциалъное распределение с λ=2e-05";
    QTest::newRow("normal") << int(DIST_NORM) << Stage_params{.sigma = 10, .t1 = 100}
                            << "Нормалъное распределение с t1=100 и σ=10";
    // Six significant digits turn 1234567 into 1.23457e+06, while 1.5 stays as it is.
    QTest::newRow("Weibull, six digits")
        << int(DIST_VEIB) << Stage_params{.niu = 1.5, .t1 = 1234567}
        << "Распределение Вейбулла с t1=1.23457e+06 и ν=1.5";
    QTest::newRow("no such law") << 3 << Stage_params{} << "";
}

void Tst_form_generators::title()
{
    QFETCH(int, kind);
    QFETCH(Stage_params, params);
    QFETCH(QString, title);
    QCOMPARE(generator_title(Dist_kind(kind), params), title);
}

void Tst_form_generators::sample_count_within_int_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("count");
    QTest::newRow("2^20") << 20 << 1048576;
    QTest::newRow("2^30") << 30 << 1073741824;
    // 2^31 is 2147483648, one more than the largest int, so the count stops at 2147483647.
    QTest::newRow("2^31 does not fit") << 31 << std::numeric_limits<int>::max();
    // 2^2000 is beyond even a double, whose largest value is near 1.8e308. The limit has to hold
    // for an infinite power too.
    QTest::newRow("2^2000 does not fit") << 2000 << std::numeric_limits<int>::max();
    QTest::newRow("2^-1 truncates to 0") << -1 << 0;
}

void Tst_form_generators::sample_count_within_int()
{
    QFETCH(int, n);
    QFETCH(int, count);
    QCOMPARE(sample_count_for(n), count);
}

void Tst_form_generators::opens_with_128_shown_and_1000_drawn()
{
    Form_generators window;
    // The label follows the slider, 2^7 = 128, while the chart starts from a count of its own.
    // Moving the slider brings both to one number, as slider_sets_sample() checks.
    QCOMPARE(window.findChild<QSlider *>("verticalSlider")->value(), 7);
    QCOMPARE(window.findChild<QLabel *>("label_2")->text(), "128");
    QCOMPARE(find_chart_frame(&window)->test_grafik()->sample_count, 1000);
}

void Tst_form_generators::slider_sets_sample_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("count");
    QTest::newRow("bottom: 2^5") << int(Qt::Key_Home) << "32" << 32;
    // The slider opens at 7, so one step gives 2^8 = 256.
    QTest::newRow("one step up: 2^8") << int(Qt::Key_Up) << "256" << 256;
    // The label rounds to six significant digits, but the chart must get the exact 2^20 = 1048576.
    QTest::newRow("top: 2^20") << int(Qt::Key_End) << "1.04858e+06" << 1048576;
}

void Tst_form_generators::slider_sets_sample()
{
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(int, count);
    Form_generators window;
    // The key goes straight to the slider of a window that is not shown. No events are awaited, so
    // the label and the count must be set by the time this call returns.
    QTest::keyClick(window.findChild<QSlider *>("verticalSlider"), Qt::Key(key));
    QCOMPARE(window.findChild<QLabel *>("label_2")->text(), shown);
    QCOMPARE(find_chart_frame(&window)->test_grafik()->sample_count, count);
}

void Tst_form_generators::stage_choice_names_its_law()
{
    Form_generators window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.change_generator();
    Grafik_frame *frame = find_chart_frame(&window);
    const QString failure_title = "Экспоненциалъное распределение с λ=2e-05";
    const QString repair_title = "Нормалъное распределение с t1=100 и σ=10";
    // The reference is made for the frame's own size, as the title's place depends on it.
    QCOMPARE(title_band(frame), title_band_showing(frame->size(), failure_title));

    QRadioButton *repair = window.findChild<QRadioButton *>("radioButton_2");
    QTest::mouseClick(repair, Qt::LeftButton, {}, QPoint(8, repair->height() / 2));
    QVERIFY(repair->isChecked());
    QCOMPARE(title_band(frame), title_band_showing(frame->size(), repair_title));
    // Shows that the comparison can tell the titles apart. A band that missed the text would match
    // both references.
    QVERIFY(title_band(frame) != title_band_showing(frame->size(), failure_title));

    // The value axis ends where the repair law's does, not the failure law's.
    Reference_chart repair_chart(frame->size(), repair_title, STAGE_VOSST);
    // Carries the repair title as well, so the two references differ by their stage alone. The
    // axes lie far apart: the mean is 1 / 2e-5 = 50000 for the failure law and 100 for the repair
    // law.
    Reference_chart failure_chart(frame->size(), repair_title, STAGE_BEZOTKAZ);
    QCOMPARE(axis_band(frame), axis_band(&repair_chart.frame));
    QVERIFY(axis_band(frame) != axis_band(&failure_chart.frame));
}

void Tst_form_generators::close_button_only_hides()
{
    // On the heap and freed by the test alone: a window that closing freed empties the pointer.
    const QPointer<Form_generators> window = new Form_generators;
    // Also runs when a failed check returns early. If closing has already freed the window, the
    // pointer is null and the delete does nothing.
    const auto free_window = qScopeGuard([&] { delete window.data(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    // A window that deletes itself on closing only posts this event. Sending it here carries out
    // such a deletion now, so the next check would notice it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(window, "closing freed the window");

    // Shown again, it works as before: the slider sets the sample, and the chart
    // draws a fresh one every 142 ms.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClick(window->findChild<QSlider *>("verticalSlider"), Qt::Key_Up);
    QCOMPARE(window->findChild<QLabel *>("label_2")->text(), "256");
    Grafik_frame *frame = find_chart_frame(window);
    QCOMPARE(frame->test_grafik()->sample_count, 256);
    Paint_counter paints(frame);
    // Three paints 142 ms apart take about 430 ms, which leaves ample time on a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 3, 2000);
}

void Tst_form_generators::escape_closes_the_window_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the window") << "";
    QTest::newRow("the slider") << "verticalSlider";
    QTest::newRow("the density box") << "checkBox_density";
}

void Tst_form_generators::enter_presses_the_focused_button_data()
{
    QTest::addColumn<int>("key");
    // Enter on the keypad and Return on the main keys have separate key codes, so each needs its
    // own row.
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

void Tst_form_generators::enter_presses_the_focused_button()
{
    QFETCH(int, key);
    const QPointer<Form_generators> window = new Form_generators;
    const auto free_window = qScopeGuard([&] { delete window.data(); });
    window->show();
    // Exposure is not enough here: a widget gets the keyboard focus only once its window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // «Закрытъ окно», as Space presses it.
    auto *close = window->findChild<QPushButton *>("pushButton");
    close->setFocus();
    QTest::keyClick(close, Qt::Key(key));
    QVERIFY(!window->isVisible());
}

void Tst_form_generators::escape_closes_the_window()
{
    QFETCH(QString, focus);
    const QPointer<Form_generators> window = new Form_generators;
    const auto free_window = qScopeGuard([&] { delete window.data(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A row gives the object name of a child, or no name for the window itself. From a child, the
    // key has to pass up to the window or be caught on its way.
    QWidget *target = focus.isEmpty() ? window.data() : window->findChild<QWidget *>(focus);
    // Stops a row whose object name no longer exists before the pointer is used.
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    // Closed as «Закрытъ окно» closes it: kept, and shown again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void Tst_form_generators::chi_square_text_data()
{
    QTest::addColumn<std::optional<Pearson_fit>>("fit");
    QTest::addColumn<QString>("text");
    // The statistic keeps one decimal, 123.44 giving 123.4, and p two significant digits, 0.6123
    // giving 0.61.
    QTest::newRow("a fit") << std::optional(Pearson_fit{123.44, 117, 0.6123})
                           << "χ² = 123.4, степеней свободы: 117, p = 0.61";
    QTest::newRow("a tiny p") << std::optional(Pearson_fit{5000, 30, 1.234e-300})
                              << "χ² = 5000.0, степеней свободы: 30, p = 1.2e-300";
    // A small statistic still shows its decimal, 0.04 as 0.0, while a p of exactly 1 has none.
    QTest::newRow("p of 1") << std::optional(Pearson_fit{0.04, 1, 1.0})
                            << "χ² = 0.0, степеней свободы: 1, p = 1";
    QTest::newRow("no fit") << std::optional<Pearson_fit>()
                            << "χ²: слишком мало значений для проверки";
}

void Tst_form_generators::chi_square_text()
{
    QFETCH(std::optional<Pearson_fit>, fit);
    QFETCH(QString, text);
    // Without the :: the name would mean this test slot, which takes no arguments.
    QCOMPARE(::chi_square_text(fit), text);
}

void Tst_form_generators::density_starts_hidden_beside_the_close_button()
{
    Form_generators window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *box = window.findChild<QCheckBox *>("checkBox_density");
    QVERIFY(box);
    QCOMPARE(box->text(), "Показать плотность распределения");
    QVERIFY(box->isVisible());
    QVERIFY(!box->isChecked());
    QVERIFY(!window.findChild<QLabel *>("label_chi2")->isVisible());
    Grafik_frame *frame = find_chart_frame(&window);
    // Also shows that nothing else in the chart is pure blue, which density_pixels() relies on.
    QCOMPARE(density_pixels(frame), 0);

    // The box and the button stand within the row of the group boxes, which
    // keeps its height, and the chart its place.
    const QRect box_at = box->geometry();
    const QRect button_at = window.findChild<QPushButton *>("pushButton")->geometry();
    const QRect group_at = window.findChild<QGroupBox *>("groupBox_2")->geometry();
    QVERIFY(box_at.top() >= group_at.top());
    QVERIFY(button_at.bottom() <= group_at.bottom());
    QVERIFY(box_at.bottom() < button_at.top());
    // bottom() is the last row inside the frame, so 7 more leaves a gap of 6 pixels: a frame
    // ending at row 99 puts the group at 106.
    QCOMPARE(window.findChild<QGroupBox *>("groupBox")->geometry().top(),
             frame->geometry().bottom() + 7);
}

void Tst_form_generators::ticking_shows_the_density_and_the_fit()
{
    // Lasts for this test alone, as init() puts 2e-5 back before the next.
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.liambda = 0.25});
    Form_generators window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Grafik_frame *frame = find_chart_frame(&window);
    auto *box = window.findChild<QCheckBox *>("checkBox_density");
    auto *label = window.findChild<QLabel *>("label_chi2");
    const QRect unticked_at = frame->geometry();

    click_box(box);
    QVERIFY(box->isChecked());
    QVERIFY(label->isVisible());
    // Each try takes a new picture, and so draws a new sample.
    QTRY_VERIFY(density_pixels(frame) > 300);
    // The line of text takes its room from the chart.
    QTRY_VERIFY(frame->height() < unticked_at.height());
    QCOMPARE(frame->width(), unticked_at.width());
    QVERIFY(label->geometry().top() > frame->geometry().bottom());
    // Of the last sample drawn.
    QTRY_VERIFY(!label->text().isEmpty());
    Test_grafik *chart = frame->test_grafik();
    // No events run between reading the label and working out the fit again, so the chart cannot
    // draw another sample in between.
    QCOMPARE(label->text(),
             ::chi_square_text(pearson_fit(chart->bin_counts(), chart->law_bins().probability)));
    // The comparison above would also pass with the sentence for too few values on both sides.
    // This pattern demands a real fit with numbers.
    static const QRegularExpression shape(
        QStringLiteral("^χ² = \\d+\\.\\d, степеней свободы: \\d+, p = [0-9.e+-]+$"));
    QVERIFY2(shape.match(label->text()).hasMatch(), qPrintable(label->text()));

    click_box(box);
    QVERIFY(!box->isChecked());
    QVERIFY(!label->isVisible());
    QCOMPARE(density_pixels(frame), 0);
    // Hiding the label only asks for a new layout, which comes with later events, so the old
    // geometry is awaited.
    QTRY_COMPARE(frame->geometry(), unticked_at);
}

void Tst_form_generators::the_fit_follows_every_sample()
{
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.liambda = 0.25});
    Form_generators window;
    QVERIFY(shown_with_its_fit(window));
    Grafik_frame *frame = find_chart_frame(&window);
    auto *label = window.findChild<QLabel *>("label_chi2");
    const QString first = label->text();
    const QRect ticked_at = frame->geometry();
    Paint_counter paints(frame);
    // The tick alone has given the first text; a different one proves that a later sample was
    // fitted too.
    QTRY_VERIFY(label->text() != first);
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 4, 2000);
    // A new text leaves the chart where it was, and the chart is painted at
    // its own pace, not again for each text.
    QCOMPARE(frame->geometry(), ticked_at);
    // If a new text repainted the chart, that paint would draw a sample, the sample would bring
    // another text, and the count would run away. Ten leaves room for a few extra paints.
    QVERIFY2(paints.count <= 10, qPrintable(QString::number(paints.count)));
}

void Tst_form_generators::the_fit_keeps_its_height_whatever_its_text()
{
    Form_generators window;
    QVERIFY(shown_with_its_fit(window));
    Grafik_frame *frame = find_chart_frame(&window);
    auto *label = window.findChild<QLabel *>("label_chi2");
    const QRect ticked_at = frame->geometry();
    // A text taller than a line, laid out at once, before the next sample's text.
    label->setText(label->text() + QStringLiteral("\n") + label->text());
    // Applies the new layout within this call. Waiting for events instead would let the next
    // sample replace the doubled text before the check.
    window.layout()->activate();
    QCOMPARE(frame->geometry(), ticked_at);
}

void Tst_form_generators::inputs_are_named_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessible_name");
    QTest::addColumn<QString>("tooltip_part");
    // The accessible name says more than the caption: the slider's value is the power n, not the
    // count itself.
    QTest::newRow("sample size") << "verticalSlider"
                                 << "Количество случайных чисел:"
                                 << "Количество случайных чисел: степень двойки n, 2^n чисел"
                                 << "2^n случайных чисел";
    QTest::newRow("density") << "checkBox_density"
                             << "Показать плотность распределения"
                             << "Показать плотность распределения"
                             << "по критерию χ²";
}

void Tst_form_generators::inputs_are_named()
{
    QFETCH(QString, input);
    QFETCH(QString, caption);
    QFETCH(QString, accessible_name);
    QFETCH(QString, tooltip_part);
    Form_generators window;
    const QWidget *widget = window.findChild<QWidget *>(input);
    QVERIFY(widget);
    QCOMPARE(caption_of(widget), caption);
    QCOMPARE(widget->accessibleName(), accessible_name);
    // Only a part is required, so the rest of the tooltip may be reworded. A failure prints the
    // whole text.
    QVERIFY2(widget->toolTip().contains(tooltip_part), qPrintable(widget->toolTip()));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(Tst_form_generators)
#include "tst_form_generators.moc"
