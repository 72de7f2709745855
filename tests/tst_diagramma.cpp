#include "fixtures/chart_geometry.h"
#include "fixtures/chart_images.h"

#include "Diagram_layout.h"
#include "Diagramma.h"
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

const QRgb green = qRgb(0, 142, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb black = qRgb(0, 0, 0);

// size: logical, drawn at the device pixel ratio.
QImage draw_diagram(QSize size, double t_max, const QList<Interval> &elem,
                    const QList<Interval> &up = {}, const QList<Interval> &down = {},
                    double ratio = 1)
{
    QImage image = blank_image(size, ratio);
    Diagramma chart(&image);
    chart.set_t_max(t_max);
    chart.set_title(QStringLiteral("Диаграмма"));
    chart.set_intervals(elem, up, down);
    chart.draw(nullptr);
    return image;
}

// Every record drawn on its own with QPainter, over the chart's frame.
QImage draw_directly(QSize size, double t_max, const QList<Interval> &records, double ratio = 1)
{
    QImage image = draw_diagram(size, t_max, {}, {}, {}, ratio);
    draw_records_directly(&image, t_max, records);
    return image;
}

// Consecutive periods of alternating state on each row, interleaved in time
// as a run appends them.
QList<Interval> periods(int first_row, int rows, int count, double t_max, double mean_length)
{
    QList<Interval> list;
    QList<double> clock(rows, 0.0);
    QList<bool> state(rows, true);
    for (int k = 0; k < count; ++k) {
        const int i = k % rows;
        const double length = 2 * mean_length * rand_uniform();
        list.append(
            Interval{first_row + i, clock[i], std::min(clock[i] + length, t_max), state[i]});
        clock[i] += length;
        state[i] = !state[i];
        if (clock[i] >= t_max)
            clock[i] = 0;
    }
    return list;
}

// Dense records starting on or next to the pixel edges of a 700 pixel frame.
QList<Interval> on_pixel_edges(int count, double t_max)
{
    const double pixel = t_max / 658;
    QList<Interval> list;
    for (int k = 0; k < count; ++k) {
        const double start = (k / 8) * pixel * (k % 3 == 0 ? 1.0 : 1 + 1e-15 * (k % 5 - 2));
        const double length = k % 4 == 0 ? pixel : pixel * rand_uniform() / 50;
        list.append(Interval{k % 4, start, start + length, k % 2 == 0});
    }
    return list;
}

// Anywhere, also outside the time axis and with lengths of 0 and below.
QList<Interval> scattered(int first_row, int rows, int count, double t_max)
{
    QList<Interval> list;
    for (int k = 0; k < count; ++k) {
        const double start = (1.6 * rand_uniform() - 0.3) * t_max;
        double length = (0.4 * rand_uniform() - 0.05) * t_max;
        if (k % 4 == 0)
            length = 0;
        if (k % 4 == 1)
            length = rand_uniform() * t_max / 2000;
        list.append(Interval{first_row + k % rows, start, start + length, k % 3 != 0});
    }
    return list;
}

// Records of every kind for pictures of the chart at each device pixel
// ratio given, the same records at each; the rows of ratio 1 are named
// for their records alone.
void add_record_cases(const QList<double> &ratios)
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("t_max");
    QTest::addColumn<QList<Interval>>("elem");
    QTest::addColumn<QList<Interval>>("up");
    QTest::addColumn<QList<Interval>>("down");
    QTest::addColumn<double>("ratio");

    for (const double ratio : ratios) {
        const auto row = [ratio](const char *name) -> QTestData & {
            if (ratio == 1)
                return QTest::newRow(name);
            return QTest::addRow("%s, ratio %g", name, ratio);
        };
        random_source::seed(11);
        const QSize size(700, 420);
        // Sizes whole in device pixels at the fractional ratios as well.
        const QSize low = ratio == 1 ? QSize(700, 49) : QSize(700, 48);
        const QSize small = ratio == 1 ? QSize(30, 25) : QSize(28, 24);
        row("sparse elements") << 0 << size << 1000.0 << periods(0, 3, 40, 1000, 80)
                               << QList<Interval>() << QList<Interval>() << ratio;
        row("dense elements") << 0 << size << 1e5 << periods(0, 3, 200000, 1e5, 1.2)
                              << QList<Interval>() << QList<Interval>() << ratio;
        row("sparse system") << 0 << size << 1000.0 << QList<Interval>()
                             << periods(3, 1, 20, 1000, 60) << periods(3, 1, 20, 1000, 40) << ratio;
        row("dense system") << 0 << size << 1e4 << QList<Interval>()
                            << periods(3, 1, 50000, 1e4, 0.2) << periods(3, 1, 50000, 1e4, 0.1)
                            << ratio;
        row("six elements, all lists")
            << 1 << QSize(1000, 600) << 5000.0 << periods(0, 6, 30000, 5000, 1)
            << periods(6, 1, 5000, 5000, 1) << periods(6, 1, 5000, 5000, 1) << ratio;
        row("starts on pixel edges") << 0 << size << 7777.0 << on_pixel_edges(40000, 7777)
                                     << QList<Interval>() << QList<Interval>() << ratio;
        row("zero widths and outside the axis")
            << 0 << size << 1000.0 << scattered(0, 3, 3000, 1000) << scattered(3, 1, 1000, 1000)
            << scattered(3, 1, 1000, 1000) << ratio;
        row("rows of another group")
            << 0 << size << 1000.0 << scattered(0, 6, 600, 1000) << scattered(6, 1, 200, 1000)
            << QList<Interval>{Interval{-1, 10, 400, false}} << ratio;
        row("rows overlap in a low frame")
            << 0 << low << 1000.0 << scattered(0, 3, 2000, 1000) << scattered(3, 1, 1000, 1000)
            << QList<Interval>() << ratio;
        row("smaller than its margins") << 0 << small << 1000.0 << scattered(0, 3, 500, 1000)
                                        << scattered(3, 1, 300, 1000) << QList<Interval>() << ratio;
    }
}

} // namespace

class Tst_diagramma : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        random_source::seed(7);
        set_gruppa(0);
    }

    void the_layout_follows_the_size_and_the_rows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("element_count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("plot_width");
        QTest::addColumn<int>("plot_height");
        QTest::addColumn<int>("row_count");
        QTest::addColumn<int>("row_gap");
        QTest::addColumn<double>("row_height");
        QTest::addColumn<QPoint>("title_at");
        // row_height = (plot_height - row_gap) / row_count - row_gap; the title
        // 2.5 pixels left per character of the plot's middle.
        QTest::newRow("three elements") << QSize(700, 420) << 3 << QStringLiteral("Диаграмма")
                                        << 658 << 378 << 4 << 47 << 35.75 << QPoint(327, 17);
        QTest::newRow("six elements") << QSize(1000, 600) << 6 << QString() << 958 << 558 << 7 << 39
                                      << 519.0 / 7 - 39 << QPoint(500, 17);
        QTest::newRow("the system alone") << QSize(700, 420) << 0 << QStringLiteral("ab") << 658
                                          << 378 << 1 << 189 << 0.0 << QPoint(345, 17);
        QTest::newRow("smaller than its margins")
            << QSize(30, 25) << 3 << QStringLiteral("ab") << -12 << -17 << 4 << -2 << -1.75
            << QPoint(10, 17);
    }

    void the_layout_follows_the_size_and_the_rows()
    {
        QFETCH(QSize, size);
        QFETCH(int, element_count);
        QFETCH(QString, title);
        QFETCH(int, plot_width);
        QFETCH(int, plot_height);
        QFETCH(int, row_count);
        QFETCH(int, row_gap);
        QFETCH(double, row_height);
        QFETCH(QPoint, title_at);
        const Diagram_layout l = diagram_layout(size, element_count, title);
        QCOMPARE(l.size, size);
        QCOMPARE(l.margin, 21);
        QCOMPARE(l.plot_width, plot_width);
        QCOMPARE(l.plot_height, plot_height);
        QCOMPARE(l.row_count, row_count);
        QCOMPARE(l.row_gap, row_gap);
        QCOMPARE(l.row_height, row_height);
        QCOMPARE(l.title_at, title_at);
        // Black on the white plot area, whatever the palette.
        QCOMPARE(l.colours.text, QColor(Qt::black));
        QCOMPARE(l.colours.line, QColor(Qt::black));
    }

    void rows_are_placed_and_labelled_data()
    {
        QTest::addColumn<int>("gruppa");
        QTest::addColumn<int>("element_count");
        QTest::newRow("three elements") << 0 << 3;
        QTest::newRow("six elements") << 1 << 6;
    }

    void rows_are_placed_and_labelled()
    {
        QFETCH(int, gruppa);
        QFETCH(int, element_count);
        set_gruppa(gruppa);
        QCOMPARE(get_element_count(), element_count);

        const QSize size(700, 420);
        const double t_max = 1000;
        QList<Interval> elem;
        for (int k = 0; k < element_count; ++k)
            elem.append(Interval{k, 0, t_max / 2, k % 2 == 0});
        const QList<Interval> up{Interval{element_count, 0, 250, true}};
        const QList<Interval> down{Interval{element_count, 250, 500, false}};
        const QImage image = draw_diagram(size, t_max, elem, up, down);

        const Diagram_rows g(size, element_count);
        const int h = int(g.row_height);
        // Half the axis: 0 to 329 px from the plot's left edge.
        for (int r = 1; r <= element_count; ++r) {
            const int top = g.row_top(r);
            const QRgb colour = r % 2 == 1 ? green : red;
            for (int y : {top, top + h / 2, top + h}) {
                QCOMPARE(image.pixel(21, y), colour);
                QCOMPARE(image.pixel(350, y), colour);
            }
            QCOMPARE(image.pixel(351, top + h / 2), qRgb(255, 255, 255));
            QVERIFY(image.pixel(200, top - 1) != colour);
            QVERIFY(image.pixel(200, top + h + 1) != colour);
        }
        const int top = g.row_top(g.row_count);
        QCOMPARE(image.pixel(100, top), black);
        QCOMPARE(image.pixel(100, top + h / 2), green);
        QCOMPARE(image.pixel(100, top + h), black);
        QCOMPARE(image.pixel(185, top + h / 2), black); // 250 of 1000 ends at 21 + 164
        QCOMPARE(image.pixel(186, top + h / 2), red);
        QCOMPARE(image.pixel(349, top + h / 2), black);
        QCOMPARE(image.pixel(350, top + h / 2), qRgb(255, 255, 255));

        // A label a quarter row above the lower edge of each row, none between.
        for (int i = 1; i <= g.row_count; ++i) {
            const int baseline = g.label_baseline(i);
            bool inked = false;
            bool between = false;
            for (int x = 8; x < 20; ++x) {
                for (int y = baseline - 6; y < baseline; ++y)
                    inked = inked || is_dark(image.pixel(x, y));
                for (int y = baseline + 4; y < baseline + g.row_gap / 2; ++y)
                    between = between || is_dark(image.pixel(x, y));
            }
            QVERIFY2(inked, qPrintable(QString::number(i)));
            QVERIFY2(!between, qPrintable(QString::number(i)));
        }
    }

    void the_element_count_is_read_at_paint_time()
    {
        const QSize size(700, 420);
        const QList<Interval> elem{Interval{3, 0, 500, true}};
        set_gruppa(1);
        QImage image = blank_image(700, 420);
        Diagramma chart(&image);
        chart.set_t_max(1000);
        chart.set_intervals(elem);
        chart.draw(nullptr);
        const Diagram_rows six(size, 6);
        QCOMPARE(image.pixel(100, six.row_top(4)), green); // element 4 of 6: own outline

        set_gruppa(0);
        chart.draw(nullptr);
        const Diagram_rows three(size, 3);
        QCOMPARE(image.pixel(100, three.row_top(4)), black); // now the top row: system outline
        QCOMPARE(image.pixel(100, three.row_top(4) + 5), green);
    }

    void fast_drawing_is_exact_data() { add_record_cases({1.0}); }

    void fast_drawing_is_exact()
    {
        QFETCH(int, gruppa);
        QFETCH(QSize, size);
        QFETCH(double, t_max);
        QFETCH(QList<Interval>, elem);
        QFETCH(QList<Interval>, up);
        QFETCH(QList<Interval>, down);
        set_gruppa(gruppa);

        const QList<Interval> all = elem + up + down;
        const QImage expected = draw_directly(size, t_max, all);
        const QImage three_lists = draw_diagram(size, t_max, elem, up, down);
        QString difference = image_difference(three_lists, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        QImage image = blank_image(size.width(), size.height());
        Diagramma chart(&image);
        chart.set_t_max(t_max);
        chart.set_title(QStringLiteral("Диаграмма"));
        chart.set_intervals(all);
        chart.draw(nullptr);
        difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void the_picture_is_the_painters_at_other_ratios_data()
    {
        add_record_cases({2.0, 1.25, 1.5, 1.75});
    }

    // At ratio 2 the chart works out the device pixels itself; at the
    // fractional ratios it draws the records: either way its picture is the
    // one of every record drawn with QPainter.
    void the_picture_is_the_painters_at_other_ratios()
    {
        QFETCH(int, gruppa);
        QFETCH(QSize, size);
        QFETCH(double, t_max);
        QFETCH(QList<Interval>, elem);
        QFETCH(QList<Interval>, up);
        QFETCH(QList<Interval>, down);
        QFETCH(double, ratio);
        set_gruppa(gruppa);

        const QList<Interval> all = elem + up + down;
        const QImage expected = draw_directly(size, t_max, all, ratio);
        QCOMPARE(expected.deviceIndependentSize(), QSizeF(size));
        const QImage three_lists = draw_diagram(size, t_max, elem, up, down, ratio);
        QString difference = image_difference(three_lists, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const QImage one_list = draw_diagram(size, t_max, all, {}, {}, ratio);
        difference = image_difference(one_list, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void the_frame_is_laid_out_in_logical_pixels_data() { add_ratio_rows(); }

    // The frame's and the plot's outlines where QPainter puts them on a
    // picture of the logical size, whatever the ratio.
    void the_frame_is_laid_out_in_logical_pixels()
    {
        QFETCH(double, ratio);
        const QImage image = draw_diagram(QSize(700, 420), 1000, {}, {}, {}, ratio);
        const QString difference = outline_difference(
            image, {QRect(QPoint(0, 0), QPoint(698, 418)), QRect(21, 21, 658, 378)});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void an_empty_list_paints_the_frame_only()
    {
        const QImage image = draw_diagram(QSize(700, 420), 1000, {});
        for (int y = 22; y < 399; ++y) {
            for (int x = 22; x < 679; ++x)
                QCOMPARE(image.pixel(x, y), qRgb(255, 255, 255));
        }
        QCOMPARE(image.pixel(21, 200), black);
        QCOMPARE(image.pixel(0, 0), black);
    }

    void values_without_pixels_are_not_drawn_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<double>("t_max");
        QTest::addColumn<QList<Interval>>("records");
        QTest::newRow("test time 0") << 0.0 << QList<Interval>{{0, 0, 10, true}, {3, 0, 0, false}};
        QTest::newRow("infinite and NaN times") << 1000.0
                                                << QList<Interval>{{0, inf, inf, true},
                                                                   {1, nan, 5, true},
                                                                   {2, 0, inf, false},
                                                                   {3, -inf, 3, true},
                                                                   {0, 1e300, -1e300, true}};
        QTest::newRow("rows far away")
            << 1000.0
            << QList<Interval>{{2147483647, 0, 500, true}, {-2147483647 - 1, 0, 500, true}};
    }

    void values_without_pixels_are_not_drawn()
    {
        QFETCH(double, t_max);
        QFETCH(QList<Interval>, records);
        const QImage expected = draw_diagram(QSize(700, 420), t_max, {});
        const QImage image = draw_diagram(QSize(700, 420), t_max, records);
        const QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void the_chart_keeps_its_own_copy()
    {
        QList<Interval> elem{Interval{0, 0, 500, true}};
        QImage image = blank_image(700, 420);
        Diagramma chart(&image);
        chart.set_t_max(1000);
        chart.set_title(QStringLiteral("Диаграмма"));
        chart.set_intervals(elem);
        elem[0].state = false;
        elem.append(Interval{1, 0, 1000, false});
        chart.draw(nullptr);
        const QImage expected = draw_diagram(QSize(700, 420), 1000, {Interval{0, 0, 500, true}});
        const QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(Tst_diagramma)
#include "tst_diagramma.moc"
