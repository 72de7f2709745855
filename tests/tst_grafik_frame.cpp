#include "fixtures/chart_geometry.h"
#include "fixtures/chart_images.h"

#include "charts/Diagramma.h"
#include "charts/Gistogramma.h"
#include "charts/Grafik_frame.h"
#include "charts/Test_grafik.h"
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QTest>
#include <QTimer>

namespace {

const double t_max = 1000;

// Records drawn one by one on the widget, over a diagram of none.
class Direct_diagram : public QWidget
{
public:
    Direct_diagram(QWidget *parent, const QList<Interval> &records)
        : QWidget(parent), records(records)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        Diagramma frame_only(this);
        frame_only.set_t_max(t_max);
        frame_only.draw(nullptr);
        draw_records_directly(this, t_max, records);
    }

private:
    QList<Interval> records;
};

} // namespace

class Tst_grafik_frame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        random_source::seed(21);
        set_gruppa(0);
    }

    void the_kind_selects_the_chart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("test_chart");
        QTest::addColumn<bool>("diagram");
        QTest::addColumn<bool>("histogram");
        QTest::newRow("0") << 0 << true << false << false;
        QTest::newRow("1") << 1 << false << true << false;
        QTest::newRow("2") << 2 << false << false << true;
        QTest::newRow("3") << 3 << false << false << false;
        QTest::newRow("-1") << -1 << false << false << false;
    }

    void the_kind_selects_the_chart()
    {
        QFETCH(int, kind);
        QFETCH(bool, test_chart);
        QFETCH(bool, diagram);
        QFETCH(bool, histogram);
        QWidget parent;
        auto *frame = new Grafik_frame(&parent, kind);
        QCOMPARE(frame->parentWidget(), &parent);
        QCOMPARE(frame->test_grafik() != nullptr, test_chart);
        QCOMPARE(frame->diagramma() != nullptr, diagram);
        QCOMPARE(frame->gistogramma() != nullptr, histogram);
        QCOMPARE(frame->grafik() != nullptr, test_chart || diagram || histogram);

        const QList<QTimer *> timers = frame->findChildren<QTimer *>();
        QCOMPARE(timers.size(), test_chart ? 1 : 0);
        if (test_chart) {
            QCOMPARE(timers.front()->interval(), 142);
            QVERIFY(timers.front()->isActive());
        }
        frame->resize(200, 100);
        frame->grab(); // paints, or for an unknown kind paints nothing
    }

    void the_test_chart_repaints_by_itself()
    {
        set_dist_kind(STAGE_BEZOTKAZ, DIST_NORM);
        Stage_params p;
        p.t1 = 10;
        p.sigma = 5;
        set_stage_params(STAGE_BEZOTKAZ, p);
        Grafik_frame frame(nullptr, 0);
        frame.resize(300, 200);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QImage first = frame.grab().toImage();
        QTRY_VERIFY_WITH_TIMEOUT(frame.grab().toImage() != first, 1000);
    }

    void the_chart_paints_the_whole_frame()
    {
        QList<Interval> up;
        for (int k = 0; k < 5; ++k)
            up.append(Interval{3, 10.0 * k, 10.0 * k + k + 1, true});
        Grafik_frame frame(nullptr, 2);
        frame.setFrameStyle(QFrame::Box | QFrame::Raised);
        frame.setLineWidth(4);
        frame.resize(700, 420);
        frame.gistogramma()->set_intervals(up);
        frame.gistogramma()->set_scale(5, 5);
        frame.gistogramma()->set_title(QStringLiteral("Время работоспособности"));

        QImage expected = blank_image(700, 420);
        Gistogramma chart(nullptr);
        chart.set_intervals(up);
        chart.set_scale(5, 5);
        chart.set_title(QStringLiteral("Время работоспособности"));
        chart.draw(&expected);
        const QImage shown = frame.grab().toImage().convertToFormat(expected.format());
        const QString difference = image_difference(shown, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // On screen the frame sits inside its window: the painter's device is
    // the window, and the clipped rectangles must still come out the same.
    void the_diagram_in_a_window_is_exact()
    {
        QList<Interval> records;
        for (int k = 0; k < 4000; ++k) {
            const double start = (1.6 * rand_uniform() - 0.3) * t_max;
            const double length = (k % 3 == 0 ? 0.0 : 0.3 * rand_uniform()) * t_max;
            records.append(Interval{2 + k % 2, start, start + length, k % 5 != 0});
        }
        // Alone in their rows, so that their bottom right corners show: the
        // painter leaves that corner out only for rectangles that reach past
        // -1 in the window, not in the frame.
        records.append(Interval{0, -60, 200, true});
        records.append(Interval{1, -200, 150, false});
        const QRect place(30, 25, 700, 420);

        QWidget window;
        window.resize(760, 480);
        auto *frame = new Grafik_frame(&window, 1);
        frame->setGeometry(place);
        frame->diagramma()->set_t_max(t_max);
        frame->diagramma()->set_intervals(records.mid(0, 1000), records.mid(1000, 2000),
                                          records.mid(3000));

        QWidget direct_window;
        direct_window.resize(760, 480);
        auto *direct = new Direct_diagram(&direct_window, records);
        direct->setGeometry(place);

        const QImage shown = window.grab().toImage();
        const QImage expected = direct_window.grab().toImage();
        const QString difference = image_difference(shown, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(Tst_grafik_frame)
#include "tst_grafik_frame.moc"
