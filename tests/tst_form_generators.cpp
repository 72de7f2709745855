#include "charts/Test_grafik.h"
#include "generators/Form_generators.h"
#include "model/Task_params.h"
#include "model/random_source.h"
#include "fixtures/title_band.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>

#include <limits>

namespace {

// Counts the paint events a widget receives.
class Paint_counter : public QObject
{
public:
    explicit Paint_counter(QWidget *widget) { widget->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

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
};

void Tst_form_generators::init()
{
    // Every paint of the chart draws a sample.
    random_source::seed(1);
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
        << int(DIST_EXP) << Stage_params{.liambda = 2 * 0.00001} << "Экспоненциалъное распределение с λ=2e-05";
    QTest::newRow("normal") << int(DIST_NORM) << Stage_params{.sigma = 10, .t1 = 100}
                            << "Нормалъное распределение с t1=100 и σ=10";
    QTest::newRow("Weibull, six digits") << int(DIST_VEIB) << Stage_params{.niu = 1.5, .t1 = 1234567}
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
    QTest::newRow("2^31 does not fit") << 31 << std::numeric_limits<int>::max();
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
    QTest::newRow("one step up: 2^8") << int(Qt::Key_Up) << "256" << 256;
    QTest::newRow("top: 2^20") << int(Qt::Key_End) << "1.04858e+06" << 1048576;
}

void Tst_form_generators::slider_sets_sample()
{
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(int, count);
    Form_generators window;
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
    QCOMPARE(title_band(frame), title_band_showing(frame->size(), failure_title));

    QRadioButton *repair = window.findChild<QRadioButton *>("radioButton_2");
    QTest::mouseClick(repair, Qt::LeftButton, {}, QPoint(8, repair->height() / 2));
    QVERIFY(repair->isChecked());
    QCOMPARE(title_band(frame), title_band_showing(frame->size(), repair_title));
    QVERIFY(title_band(frame) != title_band_showing(frame->size(), failure_title));

    // The value axis ends where the repair law's does, not the failure law's.
    Reference_chart repair_chart(frame->size(), repair_title, STAGE_VOSST);
    Reference_chart failure_chart(frame->size(), repair_title, STAGE_BEZOTKAZ);
    QCOMPARE(axis_band(frame), axis_band(&repair_chart.frame));
    QVERIFY(axis_band(frame) != axis_band(&failure_chart.frame));
}

void Tst_form_generators::close_button_only_hides()
{
    // On the heap and freed by the test alone: a window that closing freed empties the pointer.
    const QPointer<Form_generators> window = new Form_generators;
    const auto free_window = qScopeGuard([&] { delete window.data(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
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
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 3, 2000);
}

QTEST_MAIN(Tst_form_generators)
#include "tst_form_generators.moc"
