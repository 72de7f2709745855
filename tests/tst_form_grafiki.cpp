#include "Diagramma.h"
#include "Form_grafiki.h"
#include "Grafik_frame.h"
#include "diagram_view.h"
#include "fixtures/comparison_wait.h"
#include "fixtures/heap_use.h"
#include "fixtures/input_captions.h"
#include "fixtures/message_box_answer.h"
#include "fixtures/on_screen.h"
#include "model/Assignment.h"
#include "model/Task_params.h"
#include "model/assignment_options.h"
#include "model/exact_values.h"
#include "model/inputs.h"
#include "model/random_source.h"
#include "screen_fit.h"
#include "simulation/Background_run.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"
#include "simulation/figure_table.h"
#include "simulation/run_warning.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <string_view>

namespace {

// Group 0, every element works a fixed time and then is repaired for a
// fixed time (normal laws without spread).
void set_fixed_periods(double test_time, double work, double repair)
{
    // The store is shared with the window, which reads it when a run starts, so this has to be
    // called before the button is pressed.
    set_gruppa(0);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_NORM);
    set_dist_kind(STAGE_VOSST, DIST_NORM);
    // sigma is left at its default, which has to be 0 for the periods to have no spread.
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.t1 = work});
    set_stage_params(STAGE_VOSST, Stage_params{.t1 = repair});
    set_test_time(test_time);
}

// Takes rates per hour, not mean times: 0.02 gives periods of 50 h on average. A failure rate of 0
// stands for elements that never fail.
void set_exponential(double test_time, double failure_rate, double repair_rate)
{
    set_gruppa(0);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_EXP);
    set_dist_kind(STAGE_VOSST, DIST_EXP);
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.liambda = failure_rate});
    set_stage_params(STAGE_VOSST, Stage_params{.liambda = repair_rate});
    set_test_time(test_time);
}

// The smallest rectangle holding every pixel of the colour in the frame's picture; null when there is none.
QRect colour_area(Grafik_frame *frame, QRgb colour)
{
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Uniting a null rectangle with another gives the other, so the first matching pixel starts
    // the area and later ones widen it.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Whether the diagram shows dark text where a line centred under its title,
// in the frame's font, would stand: its glyphs' tops just inside the plot.
bool ink_under_title(Grafik_frame *frame, const QString &line)
{
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QFontMetrics metrics(frame->font());
    const int margin = 21;
    const int baseline = margin + 1 + metrics.ascent();
    const int left = margin + (frame->width() - 2 * margin - metrics.horizontalAdvance(line)) / 2;
    const QRect band(left, baseline - metrics.ascent(), metrics.horizontalAdvance(line),
                     metrics.ascent() + metrics.descent());
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128)
                return true;
        }
    return false;
}

bool shows_colour(Grafik_frame *frame, QRgb colour)
{
    return !colour_area(frame, colour).isNull();
}

// Once the window has laid itself out again, a label is wide enough for its text.
bool shown_whole(const QLabel *label)
{
    // A label narrower than its size hint would cut off its text. Callers poll this, since a new
    // text widens the label only after a layout pass.
    return label->isVisible() && label->width() >= label->sizeHint().width();
}

// Group 1 with the given failure law (mean near 50 h) and repairs in 20 h on
// average: over 10^6 h, some 10 000 system failures.
void set_frequent_failures(Dist_kind failure)
{
    set_gruppa(1);
    set_dist_kind(STAGE_BEZOTKAZ, failure);
    set_dist_kind(STAGE_VOSST, DIST_EXP);
    // One set of parameters serves the three laws, each reading its own: the exponential mean is 1
    // / 0.02 = 50, the normal mean is t1 = 50, and Weibull with scale 50 and shape 1.5 has a mean
    // of about 45.
    set_stage_params(STAGE_BEZOTKAZ,
                     Stage_params{.niu = 1.5, .liambda = 0.02, .sigma = 10, .t1 = 50});
    set_stage_params(STAGE_VOSST, Stage_params{.liambda = 0.05});
    set_test_time(1e6);
}

// "Кг = 0.990099, Т0 = 1000 ч., Тв = 10 ч.", as the window gives long-run values.
QString values_shown(const Exact_values &values)
{
    // Tests compare whole label texts with this, so the six digits, the units and the closing full
    // stop have to match the window's own wording.
    return QString("Кг = %1, Т0 = %2 ч., Тв = %3 ч.")
        .arg(QString::number(values.availability, 'g', 6), QString::number(values.mean_up, 'g', 6),
             QString::number(values.mean_down, 'g', 6));
}

const char *const theory_labels[] = {"label_theory_textbook", "label_theory_as_drawn",
                                     "label_theory_share", "label_theory_comparison",
                                     "label_theory_reading"};

const QString comparison_caption = "Сравнение с 200 прогонами той же длины: ";

// Exact chart colours, green for up periods and red for down periods. A change of shade in the
// charts has to be repeated here, as pixels are matched exactly.
const QRgb green = qRgb(0, 142, 0);
const QRgb red = qRgb(255, 0, 0);

} // namespace

class Tst_form_grafiki : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void figures_data();
    void figures();
    void few_failures_are_said_data();
    void few_failures_are_said();
    void share_of_up_time_beside_the_values_data();
    void share_of_up_time_beside_the_values();
    void means_beyond_the_test_are_warned_of();
    void keyboard_data();
    void keyboard();
    void captions_name_the_figures_data();
    void captions_name_the_figures();
    void charts_show_the_run_data();
    void charts_show_the_run();
    void recalculation_is_a_new_run();
    void close_hides_and_start_reuses();
    void warning_text_data();
    void warning_text();
    void cut_short_run_is_shown_and_explained();
    void charts_share_the_run_records();
    void run_past_the_budget_shows_its_beginning();
    void theory_is_hidden_at_start();
    void ticking_shows_the_long_run_values_data();
    void ticking_shows_the_long_run_values();
    void values_that_do_not_exist_are_said_so();
    void unticking_hides_the_values_without_a_new_run();
    void hidden_values_take_no_room();
    void placed_within_data();
    void placed_within();
    void warning_waits_for_the_window_data();
    void warning_waits_for_the_window();
    void escape_closes_the_window_data();
    void escape_closes_the_window();
    void theory_box_is_named();
    void the_panel_names_the_runs_seed();

private:
    QString label(const char *name) const { return window->findChild<QLabel *>(name)->text(); }
    bool label_shown_whole(const char *name) const
    {
        return shown_whole(window->findChild<QLabel *>(name));
    }
    void click(const char *name) const { window->findChild<QPushButton *>(name)->click(); }
    QCheckBox *theory_box() const { return window->findChild<QCheckBox *>("checkBox_theory"); }
    bool shown(const char *name) const { return window->findChild<QLabel *>(name)->isVisible(); }
    bool wait_for_comparison() const { return ::wait_for_comparison(*window); }

    std::unique_ptr<Form_grafiki> window;
};

void Tst_form_grafiki::init()
{
    // Makes each test run repeatable whatever ran before it. Tests that repeat a run themselves
    // seed again right before it.
    random_source::seed(1);
    window = std::make_unique<Form_grafiki>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Tst_form_grafiki::cleanup()
{
    // QtTest calls this after a failed test too, so the window never lasts into the next one.
    window.reset();
}

void Tst_form_grafiki::figures_data()
{
    QTest::addColumn<double>("test_time");
    QTest::addColumn<double>("work");
    QTest::addColumn<QString>("kg");
    QTest::addColumn<QString>("t0");
    QTest::addColumn<QString>("tv");

    // The elements fail together after `work` hours and are repaired beyond the test time.
    QTest::newRow("12345.678 h of work") << 1e5 << 12345.678 << "0.123457"
                                         << "12345.7"
                                         << "87654.3";
    QTest::newRow("exponent form from 10^6") << 1e7 << 1234567.0 << "0.123457"
                                             << "1.23457e+06"
                                             << "8.76543e+06";
    QTest::newRow("six significant digits") << 1e5 << 99876.543 << "0.998765"
                                            << "99876.5"
                                            << "123.457";
    // A mean over no repairs is no number.
    QTest::newRow("no down period") << 1e5 << 2e5 << "1"
                                    << "100000"
                                    << "—";
    QTest::newRow("no down period, 10^7 h") << 1e7 << 2e7 << "1"
                                            << "1e+07"
                                            << "—";
}

void Tst_form_grafiki::figures()
{
    QFETCH(double, test_time);
    QFETCH(double, work);
    QFETCH(QString, kg);
    QFETCH(QString, t0);
    QFETCH(QString, tv);
    set_fixed_periods(test_time, work, 1e9);

    click("pushButton_recalculate");

    QCOMPARE(label("label_gotovnost"), kg);
    QCOMPARE(label("label_do_otkaza"), t0);
    QCOMPARE(label("label_vosst"), tv);
    QTRY_VERIFY(label_shown_whole("label_gotovnost"));
    QTRY_VERIFY(label_shown_whole("label_do_otkaza"));
    QTRY_VERIFY(label_shown_whole("label_vosst"));
    QCOMPARE(QString::number(window->kg, 'g', 6), kg);
    QCOMPARE(QString::number(window->t0, 'g', 6), t0);
    if (tv == "—")
        QVERIFY(std::isnan(window->tv));
    else
        QCOMPARE(QString::number(window->tv, 'g', 6), tv);
    // The unit goes with the number.
    QCOMPARE(shown("label_7"), tv != "—");
}

void Tst_form_grafiki::few_failures_are_said_data()
{
    QTest::addColumn<double>("test_time");
    QTest::addColumn<double>("work");
    QTest::addColumn<QString>("note");
    const QString never = "Система за испытание не отказала: среднее время восстановления не "
                          "определено.";
    const QString rough = "Отказов системы меньше 5: оценки этого прогона грубые, более "
                          "длительное испытание даст точнее.";
    QTest::newRow("never down") << 1e5 << 2e5 << never + "\n" + rough;
    QTest::newRow("4 failures") << 4000.0 << 900.0 << rough;
    QTest::newRow("5 failures") << 5000.0 << 900.0 << QString();
}

void Tst_form_grafiki::few_failures_are_said()
{
    QFETCH(double, test_time);
    QFETCH(double, work);
    QFETCH(QString, note);
    // Periods of 900 h and repairs of 100 h, the elements in step.
    set_fixed_periods(test_time, work, 100);
    click("pushButton_recalculate");
    QCOMPARE(label("label_figures_note"), note);
    QCOMPARE(shown("label_figures_note"), !note.isEmpty());
    if (!note.isEmpty())
        QTRY_VERIFY(label_shown_whole("label_figures_note"));
    // Said under the figures, whether or not the values are.
    QVERIFY(!theory_box()->isChecked());
    // A run that fails often has nothing to say.
    set_frequent_failures(DIST_EXP);
    click("pushButton_recalculate");
    QVERIFY(!shown("label_figures_note"));
    QVERIFY(shown("label_7"));
}

void Tst_form_grafiki::share_of_up_time_beside_the_values_data()
{
    QTest::addColumn<double>("test_time");
    QTest::addColumn<QString>("text");
    const QString share = "Доля времени работоспособности: 0.9.";
    // 10 cycles of 900 h up and 100 h down; 100 of them.
    QTest::newRow("10 failures")
        << 1e4
        << share
               + " При 10 отказах Кг прогона смещён вниз: Т0 / (Т0 + Тв) завышает долю простоя "
                 "примерно на 1/10 (10 %), доля времени работоспособности не смещена.";
    QTest::newRow("100 failures") << 1e5 << share;
}

void Tst_form_grafiki::share_of_up_time_beside_the_values()
{
    QFETCH(double, test_time);
    QFETCH(QString, text);
    set_fixed_periods(test_time, 900, 100);
    click("pushButton_recalculate");
    QVERIFY(!shown("label_theory_share"));
    theory_box()->click();
    QCOMPARE(label("label_theory_share"), text);
    QVERIFY(shown("label_theory_share"));
    QVERIFY(wait_for_comparison());
}

void Tst_form_grafiki::means_beyond_the_test_are_warned_of()
{
    // Elements that work 2·10^5 h in a test of 10^5 h: no run comes near the means.
    set_fixed_periods(1e5, 2e5, 100);
    click("pushButton_recalculate");
    theory_box()->click();
    const QString warning =
        " — точные средние больше длительности испытания: прогон к ним не приблизится";
    QVERIFY2(label("label_theory_textbook").endsWith(warning),
             qPrintable(label("label_theory_textbook")));
    QVERIFY(label("label_theory_as_drawn").endsWith(warning));
    QVERIFY(wait_for_comparison());
    set_fixed_periods(1e5, 900, 100);
    click("pushButton_recalculate");
    QVERIFY(!label("label_theory_textbook").contains(warning));
    QVERIFY(wait_for_comparison());
}

void Tst_form_grafiki::keyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void Tst_form_grafiki::keyboard()
{
    QFETCH(int, key);
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *recalculate = window->findChild<QPushButton *>("pushButton_recalculate");
    // The window opens to run again.
    QCOMPARE(QApplication::focusWidget(), recalculate);
    set_fixed_periods(1e5, 900, 100);
    QTest::keyClick(recalculate, Qt::Key(key));
    QTRY_COMPARE(label("label_do_otkaza"), "900");
    auto *close = window->findChild<QPushButton *>("pushButton_close");
    close->setFocus();
    QTest::keyClick(close, Qt::Key(key));
    QTRY_VERIFY(!window->isVisible());
}

void Tst_form_grafiki::captions_name_the_figures_data()
{
    QTest::addColumn<int>("figure");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit"); // the label beside the value, if there is one
    QTest::newRow("availability") << 0 << "label"
                                  << "";
    QTest::newRow("mean time to failure") << 1 << "label_3"
                                          << "label_5";
    QTest::newRow("mean time to repair") << 2 << "label_9"
                                         << "label_7";
}

// The form keeps its own captions: they name the figures as the core's table does.
void Tst_form_grafiki::captions_name_the_figures()
{
    QFETCH(int, figure);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    const Figure_facts &facts = figure_table[std::size_t(figure)];
    QCOMPARE(label(qPrintable(caption)), QString::fromUtf8(facts.name_ru) + ":");
    if (unit.isEmpty())
        QCOMPARE(facts.unit_ru, "");
    else
        QCOMPARE(label(qPrintable(unit)), QString::fromUtf8(facts.unit_ru));
}

void Tst_form_grafiki::charts_show_the_run_data()
{
    QTest::addColumn<double>("work");
    QTest::addColumn<bool>("down_period");
    QTest::newRow("up, then down to the end") << 12345.678 << true;
    QTest::newRow("up all the time") << 2e5 << false;
}

void Tst_form_grafiki::charts_show_the_run()
{
    // With a failure at 12345.678 h there is one up and one down period; with 2e5 h of work in a
    // test of 1e5 h there is only the up period.
    QFETCH(double, work);
    QFETCH(bool, down_period);
    set_fixed_periods(1e5, work, 1e9);
    click("pushButton_recalculate");

    QVERIFY(shows_colour(window->diagramma_frame(), green));
    QCOMPARE(shows_colour(window->diagramma_frame(), red), down_period);
    QVERIFY(shows_colour(window->rabota_frame(), green));
    // The up-time chart shows no red even when the run has a down period; that belongs to the
    // other histogram, checked next.
    QVERIFY(!shows_colour(window->rabota_frame(), red));
    QCOMPARE(shows_colour(window->vosst_frame(), red), down_period);
}

void Tst_form_grafiki::recalculation_is_a_new_run()
{
    set_exponential(1e5, 50 * 0.00001, 10 * 0.00001);
    random_source::seed(42);
    click("pushButton_recalculate");
    const QString first = label("label_do_otkaza");
    click("pushButton_recalculate");
    const QString second = label("label_do_otkaza");
    QVERIFY(first != second);

    // Each press is a run of a stream of its own, from the second seed of
    // the program's sequence for the second: the batch command's run of that seed.
    random_source::seed(42);
    draw_run_seed();
    const std::uint64_t seed = draw_run_seed();
    QCOMPARE(window->shown_run().seed, seed);
    System_model model;
    QList<Interval> elem, up, down;
    Random_stream stream(seed);
    model.run(Assignment::from_store(), elem, up, down, System_model::max_events, &stream);
    const Figures expected = compute_figures(up, down);
    QCOMPARE(second, QString::number(expected.t0, 'g', 6));
    QCOMPARE(label("label_vosst"), QString::number(expected.tv, 'g', 6));
    QCOMPARE(label("label_gotovnost"), QString::number(expected.kg, 'g', 6));
}

void Tst_form_grafiki::close_hides_and_start_reuses()
{
    set_fixed_periods(1e5, 12345.678, 1e9);
    click("pushButton_recalculate");
    // The diagram's axis covers the test time, so the width of the green area measures the up
    // period: about 12 % of the axis here.
    const QRect first_up = colour_area(window->diagramma_frame(), green);
    QVERIFY(!first_up.isNull());
    click("pushButton_close");
    QVERIFY(!window->isVisible());

    set_fixed_periods(1e5, 99876.543, 1e9);
    // Starts a run without the button, while the window is hidden, and the window is shown only
    // afterwards.
    window->drawGrafiki();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(label("label_do_otkaza"), "99876.5");
    // The diagram shows the new run: its up period reaches eight times as far.
    const QRect second_up = colour_area(window->diagramma_frame(), green);
    // Up time begins at t = 0 in both runs, so the left edges must coincide and only the width may
    // change.
    QCOMPARE(second_up.left(), first_up.left());
    // The periods stand at 99876.5 / 12345.7, about 8.1 to 1. Asking for more than 7 leaves room
    // for rounding to whole pixels.
    QVERIFY2(
        second_up.width() > 7 * first_up.width(),
        qPrintable(QString("%1 pixels after %2").arg(second_up.width()).arg(first_up.width())));
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
}

void Tst_form_grafiki::warning_text_data()
{
    QTest::addColumn<int>("stop");
    QTest::addColumn<double>("at");
    QTest::addColumn<qint64>("recorded_events");
    QTest::addColumn<double>("records_end");
    QTest::addColumn<QString>("text");
    // The same number that warning_text sets as the total of events, so a row with this many
    // recorded events has lost none.
    const qint64 events = 6'000'000;
    // A complete run with all of its records needs no warning, and the text is empty.
    QTest::newRow("completed") << int(Run_result::Completed) << 1e5 << events << 1e5 << "";
    // 4 000 000 of 6 000 000 events are recorded. The text must keep two times apart: the charts
    // end at 1234.57 h, while the averages cover the whole test.
    QTest::newRow("records cut at the budget")
        << int(Run_result::Completed) << 1e7 << qint64(4'000'000) << 1234.5678
        << "Диаграмма и гистограммы показывают первые 4000000 событий, до времени t = 1234.57 ч. "
           "Средние значения рассчитаны по всему испытанию, до t = 1e+07 ч.";
    QTest::newRow("stalled clock")
        << int(Run_result::Clock_stalled) << 0.0 << events << 0.0
        << "Моделирование остановлено досрочно: модельное время перестало расти на времени t = 0 "
           "ч.: периоды "
           "работы и восстановления имеют нулевую длину. Показаны результаты до этого момента.";
    // Both conditions at once: the stall comes first, then the cut records. The sentence about
    // averages over the whole test is left out, as the run never got to its end.
    QTest::newRow("stalled clock past the budget")
        << int(Run_result::Clock_stalled) << 25.0 << qint64(4'000'000) << 12.5
        << "Моделирование остановлено досрочно: модельное время перестало расти на времени t = 25 "
           "ч.: периоды "
           "работы и восстановления имеют нулевую длину. Показаны результаты до этого момента. "
           "Диаграмма и гистограммы показывают первые 4000000 событий, до времени t = 12.5 ч.";
}

void Tst_form_grafiki::warning_text()
{
    QFETCH(int, stop);
    QFETCH(double, at);
    QFETCH(qint64, recorded_events);
    QFETCH(double, records_end);
    QFETCH(QString, text);
    Run_result result;
    // The reason travels as an int in the table and becomes the enum again here.
    result.stop = Run_result::Stop(stop);
    result.stopped_at = at;
    result.events = 6'000'000;
    result.recorded_events = recorded_events;
    result.records_end = records_end;
    QCOMPARE(run_warning(result), text);
}

void Tst_form_grafiki::cut_short_run_is_shown_and_explained()
{
    // Weibull periods with a scale of 0 all have length 0: the clock never moves.
    set_gruppa(0);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_VEIB);
    set_dist_kind(STAGE_VOSST, DIST_VEIB);
    set_stage_params(STAGE_BEZOTKAZ, Stage_params{.niu = 1, .t1 = 0});
    set_stage_params(STAGE_VOSST, Stage_params{.niu = 1, .t1 = 0});
    set_test_time(1e5);

    const Message_box_answer answer(window.get());
    click("pushButton_recalculate");

    QTRY_VERIFY(answer.answered());
    const QString shown = answer.answered()->text;
    const QMessageBox::Icon icon = answer.answered()->icon;
    QVERIFY(shown.startsWith("Моделирование остановлено досрочно: "));
    QVERIFY(shown.contains("на времени t = 0 ч."));
    QCOMPARE(icon, QMessageBox::Warning);
    // Up periods of length 0 and no down period: the availability is 0/0,
    // shown as it is, and no mean time to repair exists.
    QCOMPARE(label("label_do_otkaza"), "0");
    QCOMPARE(label("label_vosst"), "—");
    QCOMPARE(label("label_gotovnost"), QString::number(qQNaN(), 'g', 6));
    QTRY_VERIFY(label_shown_whole("label_gotovnost"));
    // Every record of the run lies at t = 0: the diagram draws them all in one column of pixels.
    const QRect up_drawn = colour_area(window->diagramma_frame(), green);
    const QRect all_drawn = up_drawn | colour_area(window->diagramma_frame(), red);
    QVERIFY(!up_drawn.isNull());
    QCOMPARE(all_drawn.width(), 1);
    // The one up period has length 0, so its bar has no height; there is no down period to draw.
    QVERIFY(!shows_colour(window->rabota_frame(), green));
    QVERIFY(!shows_colour(window->vosst_frame(), red));
}

void Tst_form_grafiki::charts_share_the_run_records()
{
    if (!heap_use_is_reported())
        QSKIP("the allocator does not report its use");

    // MTTF 50 h, MTTR 5 h over 10^7 h: about a million events.
    set_exponential(1e5, 0.02, 0.2);
    window->drawGrafiki();
    set_exponential(1e7, 0.02, 0.2);
    random_source::seed(3);
    const std::size_t before = *heap_in_use();
    window->drawGrafiki();
    const std::size_t after = *heap_in_use();

    System_model model;
    QList<Interval> elem, up, down;
    Random_stream stream(window->shown_run().seed);
    const Run_result same_run =
        model.run(Assignment::from_store(), elem, up, down, System_model::max_events, &stream);
    QVERIFY(same_run.events > 1'000'000);
    const double held = after > before ? double(after - before) : 0.0;
    const double per_event = held / double(same_run.events);
    qInfo("the results window holds %.1f bytes per event", per_event);
    // The window shows that same run; its diagram keeps every element record, once.
    QCOMPARE(window->t0, compute_figures(up, down).t0);
    QCOMPARE(elem.size(), same_run.events + get_element_count());
    QVERIFY(held >= double(elem.size()) * sizeof(Interval));
    QVERIFY2(per_event <= 40.0, qPrintable(QString("%1 bytes per event").arg(per_event)));
}

void Tst_form_grafiki::run_past_the_budget_shows_its_beginning()
{
    // Failures once an hour, repairs in 36 s: about 5.9 events an hour, and
    // the system rarely down, so few bars. Within 5 * 10^5 h every event is kept.
    set_exponential(5e5, 1, 100);
    window->drawGrafiki();
    const QRect whole_axis =
        colour_area(window->diagramma_frame(), green) | colour_area(window->diagramma_frame(), red);
    QCOMPARE(window->diagramma_frame()->diagramma()->view(), (Time_span{0, 5e5}));
    QVERIFY(!ink_under_title(window->diagramma_frame(),
                             recorded_part_text(System_model::max_events, 5e5)));

    // Over 10^6 h, about 5.9 million events: past the record budget.
    set_exponential(1e6, 1, 100);
    random_source::seed(3);
    const Message_box_answer answer(window.get());
    click("pushButton_recalculate");
    QTRY_VERIFY(answer.answered());
    const QString shown = answer.answered()->text;

    System_model model;
    QList<Interval> elem, up, down;
    Random_stream stream(window->shown_run().seed);
    const Run_result same_run =
        model.run(Assignment::from_store(), elem, up, down, System_model::max_events, &stream);
    QVERIFY(same_run.records_cut());
    QCOMPARE(same_run.stopped_at, 1e6);
    QCOMPARE(shown, run_warning(same_run));
    QVERIFY(shown.contains(QString("первые %1 событий").arg(System_model::max_events)));
    // The labels give the whole run, not the kept records it would give at the budget.
    const Figures whole = same_run.figures();
    QVERIFY(QString::number(whole.t0, 'g', 6)
            != QString::number(compute_figures(up, down).t0, 'g', 6));
    QCOMPARE(label("label_do_otkaza"), QString::number(whole.t0, 'g', 6));
    QCOMPARE(label("label_vosst"), QString::number(whole.tv, 'g', 6));
    QCOMPARE(label("label_gotovnost"), QString::number(whole.kg, 'g', 6));
    QCOMPARE(window->t0, whole.t0);
    // The cut run opens on its records, across the whole axis, and says so under the title.
    Grafik_frame *frame = window->diagramma_frame();
    QCOMPARE(frame->diagramma()->view(), (Time_span{0, same_run.records_end}));
    const QRect first_view = colour_area(frame, green) | colour_area(frame, red);
    QVERIFY2(std::abs(first_view.left() - whole_axis.left()) <= 1
                 && std::abs(first_view.right() - whole_axis.right()) <= 1,
             qPrintable(QString("drawn over %1..%2, the axis %3..%4")
                            .arg(first_view.left())
                            .arg(first_view.right())
                            .arg(whole_axis.left())
                            .arg(whole_axis.right())));
    const QString line =
        recorded_part_text(elem.size() + up.size() + down.size(), same_run.records_end);
    QVERIFY(line.startsWith(QString("показаны первые %1 периодов, до t = ")
                                .arg(elem.size() + up.size() + down.size())));
    QVERIFY(ink_under_title(frame, line));
    QVERIFY(screen_shows_window(*window));

    // Home shows the whole test: the periods stop where the records do.
    frame->setFocus();
    QTest::keyClick(frame, Qt::Key_Home);
    QCOMPARE(frame->diagramma()->view(), (Time_span{0, 1e6}));
    const QRect drawn = colour_area(frame, green) | colour_area(frame, red);
    QCOMPARE(drawn.left(), whole_axis.left());
    const double expected = whole_axis.width() * same_run.records_end / 1e6;
    QVERIFY2(std::abs(drawn.width() - expected) <= 2,
             qPrintable(QString("%1 pixels drawn, %2 expected").arg(drawn.width()).arg(expected)));
    QVERIFY(ink_under_title(frame, line));
    QVERIFY(screen_shows_window(*window));
}

void Tst_form_grafiki::theory_is_hidden_at_start()
{
    QCheckBox *box = theory_box();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), "Показать теоретические значения");
    QVERIFY(!box->isChecked());
    // These laws do have long-run values, so the labels stay hidden because of the box and not for
    // want of anything to show.
    set_frequent_failures(DIST_EXP);
    click("pushButton_recalculate");
    for (const char *name : theory_labels)
        QVERIFY2(!shown(name), name);
}

void Tst_form_grafiki::ticking_shows_the_long_run_values_data()
{
    // The seed belongs to the row because the deviations depend on chance: a fixed one makes the
    // limit on them give the same verdict each time.
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("seed");
    QTest::newRow("exponential") << int(DIST_EXP) << 1;
    QTest::newRow("normal") << int(DIST_NORM) << 2;
    QTest::newRow("Weibull") << int(DIST_VEIB) << 3;
}

void Tst_form_grafiki::ticking_shows_the_long_run_values()
{
    QFETCH(int, failure);
    QFETCH(int, seed);
    set_frequent_failures(Dist_kind(failure));
    random_source::seed(seed);
    click("pushButton_recalculate");
    theory_box()->click();

    // All but the reading, which waits for the comparison.
    for (const char *name : theory_labels)
        QVERIFY2(shown(name) == (name != std::string_view("label_theory_reading")), name);
    const Assignment a = Assignment::from_store();
    const Exact_values textbook = exact_values(a);
    const Exact_values as_drawn = exact_values_as_drawn(a);
    QCOMPARE(textbook.exactness, Exactness::Exact);
    QCOMPARE(as_drawn.exactness, Exactness::Exact);
    QCOMPARE(label("label_theory_textbook"),
             "Теоретические значения (идеальные законы): " + values_shown(textbook));
    QCOMPARE(label("label_theory_as_drawn"),
             "Значения законов, как они моделируются: " + values_shown(as_drawn));
    // While the runs it is compared with go on, the panel says how far they are.
    QVERIFY2(label("label_theory_comparison").startsWith(comparison_caption),
             qPrintable(label("label_theory_comparison")));
    QVERIFY(wait_for_comparison());

    // A correct run is, nearly always, like the runs of its length.
    const QString comparison = label("label_theory_comparison");
    const QRegularExpression verdicts(
        "^Сравнение с 200 прогонами той же длины: Кг — правдоподобно \\(дальше от медианы "
        "\\d+ % прогонов\\), Т0 — правдоподобно \\(\\d+ %\\), Тв — правдоподобно \\(\\d+ %\\)\\.$");
    QVERIFY2(verdicts.match(comparison).hasMatch(), qPrintable(comparison));
    QCOMPARE(label("label_theory_reading"),
             "Доля — сколько прогонов того же задания отстоят от своей медианы дальше, чем этот; "
             "меньше 1 % — «неправдоподобно»: у верной модели так бывает примерно в одном "
             "прогоне из ста.");
    QVERIFY(shown("label_theory_comparison"));
    QVERIFY(shown("label_theory_reading"));
}

void Tst_form_grafiki::values_that_do_not_exist_are_said_so()
{
    // Failures at rate 0: the elements never fail, and no long-run value exists.
    set_exponential(1e5, 0, 0.1);
    click("pushButton_recalculate");
    theory_box()->click();
    const QString none = " — (для этого задания они не существуют)";
    QCOMPARE(label("label_theory_textbook"), "Теоретические значения (идеальные законы):" + none);
    QCOMPARE(label("label_theory_as_drawn"), "Значения законов, как они моделируются:" + none);
    // The runs are compared all the same: every run is one up period, cut by
    // the end of the test, and no down period.
    QVERIFY(wait_for_comparison());
    QCOMPARE(label("label_theory_comparison"),
             comparison_caption
                 + "Кг — правдоподобно (дальше от медианы 100 % прогонов), Т0 — правдоподобно "
                   "(100 %), Тв — нет данных.");
    QVERIFY(shown("label_theory_reading"));

    // Periods of fixed length, the elements in step: every run alike, and
    // this one as far from their median as all of them.
    set_fixed_periods(1e5, 900, 100);
    click("pushButton_recalculate");
    QCOMPARE(label("label_theory_as_drawn"),
             "Значения законов, как они моделируются: "
                 + values_shown(exact_values_as_drawn(Assignment::from_store())));
    // A new assignment: its runs are yet to be made, and there is nothing to read yet.
    QVERIFY(label("label_theory_comparison").endsWith("…"));
    QVERIFY(!shown("label_theory_reading"));
    QVERIFY(wait_for_comparison());
    QCOMPARE(label("label_theory_comparison"),
             comparison_caption
                 + "Кг — правдоподобно (дальше от медианы 100 % прогонов), Т0 — правдоподобно "
                   "(100 %), Тв — правдоподобно (100 %).");
    QVERIFY(shown("label_theory_reading"));
}

void Tst_form_grafiki::unticking_hides_the_values_without_a_new_run()
{
    set_frequent_failures(DIST_EXP);
    click("pushButton_recalculate");
    const QString t0 = label("label_do_otkaza");
    theory_box()->click();
    QVERIFY(wait_for_comparison());
    const QString comparison = label("label_theory_comparison");
    QVERIFY(shown("label_theory_comparison"));
    theory_box()->click();
    QVERIFY(!theory_box()->isChecked());
    for (const char *name : theory_labels)
        QVERIFY2(!shown(name), name);
    theory_box()->click();
    QVERIFY(shown("label_theory_textbook"));
    // The same run throughout: a new one would give other figures.
    QCOMPARE(label("label_do_otkaza"), t0);
    // And the same runs to judge it by, kept: no new ones are awaited.
    QCOMPARE(label("label_theory_comparison"), comparison);
}

void Tst_form_grafiki::hidden_values_take_no_room()
{
    // While the box is unticked the figures sit right above the diagram, with
    // or without the values' texts; ticked, the texts come between.
    const auto gap = [this] {
        // Both ends are mapped to the window's coordinates, so the distance is right even if the
        // label and the diagram have different parents.
        const QLabel *figure = window->findChild<QLabel *>("label_vosst");
        const int figures_end = figure->mapTo(window.get(), QPoint(0, figure->height())).y();
        return window->diagramma_frame()->mapTo(window.get(), QPoint(0, 0)).y() - figures_end;
    };
    // Lets the pending layout finish first; otherwise the starting gap could be measured before
    // the widgets are in their places.
    QApplication::processEvents();
    const int empty = gap();
    set_frequent_failures(DIST_EXP);
    click("pushButton_recalculate");
    QApplication::processEvents();
    // The run has filled the texts by now, yet hidden labels must not push the diagram down.
    QCOMPARE(gap(), empty);
    theory_box()->click();
    // Four lines appear between the figures and the diagram, so the gap has to grow by more than
    // the height of two. The loose bound does not depend on fonts or spacing.
    QTRY_VERIFY(gap() > empty + 2 * window->findChild<QLabel *>("label_theory_textbook")->height());
    theory_box()->click();
    QTRY_COMPARE(gap(), empty);
}

// The rules, as the rows have them: a side longer than the area is cut to the area's length, then
// the frame is moved just far enough to lie inside. A frame that already fits is not touched.
void Tst_form_grafiki::placed_within_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect laptop(0, 0, 911, 512);
    QTest::newRow("fits: kept") << QRect(30, 20, 861, 588) << QRect(0, 0, 1920, 1080)
                                << QRect(30, 20, 861, 588);
    // The height of 588 is cut to 512, which leaves only y = 0; the width and x stay as they were.
    QTest::newRow("too tall: as tall as the area, moved up")
        << QRect(30, 20, 861, 588) << laptop << QRect(30, 0, 861, 512);
    // The right edge would be at 300 + 861 = 1161 in an area 911 wide, so x becomes 911 - 861 =
    // 50.
    QTest::newRow("sticks out on the right: moved left")
        << QRect(300, 10, 861, 400) << laptop << QRect(50, 10, 861, 400);
    QTest::newRow("larger both ways: the area") << QRect(-40, -30, 2000, 1000) << laptop << laptop;
    // The area starts at x = 1366, as on a second screen, so positions have to be measured from
    // its corner and not from 0.
    QTest::newRow("above and left of an area off the origin: moved in")
        << QRect(1300, -5, 800, 500) << QRect(1366, 0, 1920, 1040) << QRect(1366, 0, 800, 500);
    // The lower edge would be at 100 + 450 = 550 in an area 485 high, so y becomes 485 - 450 = 35.
    QTest::newRow("below a taskbar's area: moved up")
        << QRect(0, 100, 700, 450) << QRect(0, 0, 911, 485) << QRect(0, 35, 700, 450);
}

void Tst_form_grafiki::placed_within()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    // The leading :: picks the free function, since the test slot of the same name hides it here.
    QCOMPARE(::placed_within(frame, available), placed);
}

void Tst_form_grafiki::warning_waits_for_the_window_data()
{
    QTest::addColumn<bool>("stalled");
    QTest::addColumn<QString>("start");
    // Each row gives only the beginning of the text, as what follows depends on the times of the
    // run.
    QTest::newRow("records past the budget")
        << false << "Диаграмма и гистограммы показывают первые 4000000 событий";
    QTest::newRow("clock stalled") << true << "Моделирование остановлено досрочно: ";
}

void Tst_form_grafiki::warning_waits_for_the_window()
{
    QFETCH(bool, stalled);
    QFETCH(QString, start);
    if (stalled) {
        set_gruppa(0);
        set_dist_kind(STAGE_BEZOTKAZ, DIST_VEIB);
        set_dist_kind(STAGE_VOSST, DIST_VEIB);
        set_stage_params(STAGE_BEZOTKAZ, Stage_params{.niu = 1, .t1 = 0});
        set_stage_params(STAGE_VOSST, Stage_params{.niu = 1, .t1 = 0});
        set_test_time(1e5);
    } else {
        // About 5.9 million events: past the record budget.
        set_exponential(1e6, 1, 100);
    }
    // As the main window does: the run, then the window.
    click("pushButton_close");
    const Message_box_answer answer(window.get());
    window->drawGrafiki();
    // Runs the event loop for a while, so that a warning posted too early has the chance to appear
    // and be caught.
    QTest::qWait(50);
    QVERIFY2(!answer.answered(), "the warning came before the window");
    window->show();

    QTRY_VERIFY(answer.answered());
    // Recorded when the box was answered: by then the window was visible, and it is also the
    // parent of the box.
    QVERIFY(answer.answered()->window_visible);
    QCOMPARE(answer.answered()->parent, window.get());
    QVERIFY2(answer.answered()->text.startsWith(start), qPrintable(answer.answered()->text));
    QCOMPARE(answer.answered()->icon, QMessageBox::Warning);
    // Shown once: showing the window again brings no second box.
    const Message_box_answer again(window.get());
    click("pushButton_close");
    window->show();
    QTest::qWait(50);
    QVERIFY(!again.answered());
}

void Tst_form_grafiki::escape_closes_the_window_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the window") << "";
    QTest::newRow("the values box") << "checkBox_theory";
    QTest::newRow("«Пересчитатъ»") << "pushButton_recalculate";
}

void Tst_form_grafiki::escape_closes_the_window()
{
    QFETCH(QString, focus);
    // setFocus below needs an active window; being exposed, as init makes sure of, is not enough.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The chosen widget gets the key first, so the rows with a child check that it lets Escape
    // through to the window.
    QWidget *target = focus.isEmpty() ? window.get() : window->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    // Closed as «Закрытъ окно» closes it: the window is kept and opens again.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->isVisible());
}

void Tst_form_grafiki::theory_box_is_named()
{
    QCheckBox *box = theory_box();
    QCOMPARE(caption_of(box), "Показать теоретические значения");
    QCOMPARE(box->accessibleName(), "Показать теоретические значения");
    // Only these parts of the tooltip are fixed: it has to name all three values that the box
    // brings up, while the rest of its wording is free to change.
    for (const char *part : {"коэффициента готовности Кг", "Т0", "Тв (ч)"})
        QVERIFY2(box->toolTip().contains(part), part);
}

// Ticked, the panel gives the run's seed and the command that repeats the run.
void Tst_form_grafiki::the_panel_names_the_runs_seed()
{
    // As the boxes give them: 100 and 1000 in units of 10^-5 1/h.
    set_exponential(1e4, 100 * liambda_unit, 1000 * liambda_unit);
    random_source::seed(77);
    click("pushButton_recalculate");
    QVERIFY(!shown("label_theory_seed"));
    theory_box()->setChecked(true);
    QVERIFY(shown("label_theory_seed"));
    const std::uint64_t seed = window->shown_run().seed;
    random_source::seed(77);
    QCOMPARE(seed, draw_run_seed());
    const QString text = label("label_theory_seed");
    QVERIFY2(text.startsWith(QString("Зерно прогона: %1.").arg(seed)), qPrintable(text));
    QVERIFY2(text.endsWith(batch_command(Assignment::from_store(), seed)), qPrintable(text));
    QVERIFY2(text.contains(
                 QString("--failure-lambda 100 --repair-lambda 1000 --time 4 --seed %1").arg(seed)),
             qPrintable(text));
}

// Supplies main() with a QApplication, which the widgets need. The moc code of the class above has
// to be included after its declaration.
QTEST_MAIN(Tst_form_grafiki)
#include "tst_form_grafiki.moc"
