/*
 * Checks that a Diagramma painted after a change matches a chart built anew from the same data.
 * One chart lives through the whole test while its intervals, time limit, element count and image
 * size change in turn, and each change is followed by a comparison with a new chart's image. The
 * steps build on each other, so their order matters.
 */
#include "fixtures/chart_images.h"

#include "Diagramma.h"
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QTest>

namespace {

const QSize size(700, 420);

QList<Interval> records(int count, int rows, double t_max)
{
    QList<Interval> list;
    for (int row = 0; row < rows; ++row) {
        double clock = 0;
        for (int k = 0; k < count; ++k) {
            // Each interval starts where the previous one ended, so a row has no gaps. With draws
            // averaging one half, the mean length is t_max / count: 3000 intervals over 1000
            // average a third each, and the row ends near 1000.
            const double end = clock + 2 * t_max / count * rand_uniform();
            list.append(Interval{row, clock, end, k % 2 == 0});
            clock = end;
        }
    }
    return list;
}

QImage painted(Diagramma &chart, double ratio)
{
    QImage image = blank_image(size, ratio);
    chart.draw(&image);
    return image;
}

QImage fresh(const QList<Interval> &list, double t_max, double ratio)
{
    Diagramma chart(nullptr);
    chart.set_t_max(t_max);
    chart.set_title(QStringLiteral("Диаграмма работы и восстановления"));
    chart.set_intervals(list);
    return painted(chart, ratio);
}

} // namespace

// The diagram's picture kept at fractional ratios: a paint of unchanged data
// gives the picture painted from it, and every change paints anew.
class Tst_picture_cache : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test calls init() before every data row, so each ratio gets the same records and
        // starts from gruppa 0.
        random_source::seed(3);
        set_gruppa(0);
    }

    void a_change_paints_anew_data()
    {
        QTest::addColumn<double>("ratio");
        for (const double ratio : {1.25, 1.5, 1.75})
            QTest::addRow("ratio %g", ratio) << ratio;
    }

    void a_change_paints_anew()
    {
        QFETCH(double, ratio);
        const QList<Interval> first = records(3000, 4, 1000);
        const QList<Interval> second = records(50, 4, 1000);
        Diagramma chart(nullptr);
        chart.set_t_max(1000);
        chart.set_title(QStringLiteral("Диаграмма работы и восстановления"));
        chart.set_intervals(first);
        const QImage of_first = painted(chart, ratio);
        QCOMPARE(painted(chart, ratio), of_first);
        QCOMPARE(of_first, fresh(first, 1000, ratio));

        chart.set_intervals(second);
        const QImage of_second = painted(chart, ratio);
        // The two data sets must look different, or the next comparison could not tell a new
        // picture from a kept one.
        QVERIFY(of_second != of_first);
        QCOMPARE(of_second, fresh(second, 1000, ratio));

        chart.set_t_max(500);
        QCOMPARE(painted(chart, ratio), fresh(second, 500, ratio));

        // The rows follow the store's element count, read at the paint.
        const int element_count = get_element_count();
        // The loop ends only at a gruppa with another element count. No setter of the chart is
        // called here, so the paint itself has to notice.
        for (int gruppa = 1; get_element_count() == element_count; ++gruppa)
            set_gruppa(gruppa);
        const QImage other_rows = painted(chart, ratio);
        QCOMPARE(other_rows, fresh(second, 500, ratio));
        set_gruppa(0);
        QVERIFY(painted(chart, ratio) != other_rows);

        // Another size is another picture.
        QImage larger = blank_image(QSize(800, 500), ratio);
        chart.draw(&larger);
        // The reference is built by hand because fresh() paints only at 700 by 420.
        Diagramma wide(nullptr);
        wide.set_t_max(500);
        wide.set_title(QStringLiteral("Диаграмма работы и восстановления"));
        wide.set_intervals(second);
        QImage expected = blank_image(QSize(800, 500), ratio);
        wide.draw(&expected);
        QCOMPARE(larger, expected);
    }
};

QTEST_MAIN(Tst_picture_cache)
#include "tst_picture_cache.moc"
