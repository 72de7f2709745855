/*
 * Compares the chart's pictures pixel by pixel with pictures of the same records drawn one at a
 * time with QPainter, and checks its layout, labels, period texts, zooming and panning. Generators
 * build lists of sparse, dense and awkward records; draw_diagram() paints them through the chart,
 * draw_directly() paints them over an empty chart, and image_difference() returns an empty text
 * when the two agree. The number of element rows comes from a global setting, set with
 * set_gruppa(), and random records come from a shared generator, so both are reset before each
 * test.
 */
#include "fixtures/chart_geometry.h"
#include "fixtures/chart_images.h"

#include "Diagram_layout.h"
#include "Diagramma.h"
#include "diagram_view.h"
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

// Lets a Time_span be a column of test data, which addColumn() and QFETCH pass through the
// meta-type system.
Q_DECLARE_METATYPE(Time_span)

namespace {

// An element's working period is green and its repair red; the system's row has the same fills
// with a black outline, unless the row holds too many short periods to keep one.
const QRgb green = qRgb(0, 142, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb black = qRgb(0, 0, 0);

// size: logical, drawn at the device pixel ratio; the view, when given, is
// the part of the test shown.
QImage draw_diagram(QSize size, double t_max, const QList<Interval> &elem,
                    const QList<Interval> &up = {}, const QList<Interval> &down = {},
                    double ratio = 1, std::optional<Time_span> view = {})
{
    // The chart paints on this image through a pointer, so the image has to stay in place until
    // draw() has returned.
    QImage image = blank_image(size, ratio);
    Diagramma chart(&image);
    chart.set_t_max(t_max);
    chart.set_title(QStringLiteral("Диаграмма"));
    chart.set_intervals(elem, up, down);
    if (view)
        chart.set_view(*view);
    chart.draw(nullptr);
    return image;
}

// Every record drawn on its own with QPainter, over the chart's frame.
QImage draw_directly(QSize size, double t_max, const QList<Interval> &records, double ratio = 1)
{
    // The chart is drawn without records first, so frame, title and labels are the chart's own in
    // both pictures and a difference can come from the records alone.
    QImage image = draw_diagram(size, t_max, {}, {}, {}, ratio);
    draw_records_directly(&image, t_max, records);
    return image;
}

// Consecutive periods of alternating state on each row, interleaved in time
// as a run appends them.
QList<Interval> periods(int first_row, int rows, int count, double t_max, double mean_length)
{
    // Record k belongs to row k % rows, and each row has its own clock and state. With three rows,
    // records 0, 3 and 6 follow one another in the first row, as up, down and up.
    QList<Interval> list;
    QList<double> clock(rows, 0.0);
    QList<bool> state(rows, true);
    for (int k = 0; k < count; ++k) {
        const int i = k % rows;
        // For a uniform draw between 0 and 1 the length averages mean_length.
        const double length = 2 * mean_length * rand_uniform();
        list.append(
            Interval{first_row + i, clock[i], std::min(clock[i] + length, t_max), state[i]});
        clock[i] += length;
        state[i] = !state[i];
        // A row that has reached t_max starts again at 0, so a long list lays later periods over
        // earlier ones and the order of painting matters.
        if (clock[i] >= t_max)
            clock[i] = 0;
    }
    return list;
}

// Dense records starting on or next to the pixel edges of a 700 pixel frame.
QList<Interval> on_pixel_edges(int count, double t_max)
{
    // The plot is 700 - 2 * 21 = 658 pixels wide, so this is the time one pixel column covers.
    const double pixel = t_max / 658;
    QList<Interval> list;
    for (int k = 0; k < count; ++k) {
        // k / 8 is a whole-number division: eight records in a row share one pixel edge. Every
        // third k starts exactly on it, the others at a factor between 1 - 2e-15 and 1 + 2e-15,
        // where rounding can put a start on either side of the edge. From k = 8 * 658 = 5264 on,
        // the starts are at about t_max or later.
        const double start = (k / 8) * pixel * (k % 3 == 0 ? 1.0 : 1 + 1e-15 * (k % 5 - 2));
        // A full pixel for every fourth record, at most a fiftieth of one for the rest, if the
        // draw is between 0 and 1. The row is k % 4 too, so row 0 gets the full ones.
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
        // With draws between 0 and 1 the starts run from -0.3 to 1.3 of t_max and the lengths from
        // -0.05 to 0.35 of it, so some records lie outside the axis and some end before they
        // start.
        const double start = (1.6 * rand_uniform() - 0.3) * t_max;
        double length = (0.4 * rand_uniform() - 0.05) * t_max;
        if (k % 4 == 0)
            length = 0;
        // A quarter of the records are at most t_max / 2000 long, a third of a pixel on a plot of
        // 658; with the zero lengths above, half the list is that short.
        if (k % 4 == 1)
            length = rand_uniform() * t_max / 2000;
        list.append(Interval{first_row + k % rows, start, start + length, k % 3 != 0});
    }
    return list;
}

// Records sharing their start with the next in their row, the longer first:
// rows 0 and 1 keep their outlines, row 2, a third record short as well, is
// filled.
QList<Interval> shared_starts(int count, double t_max)
{
    QList<Interval> list;
    for (int k = 0; k < count; ++k) {
        const int row = k % 3;
        const double start = rand_uniform() * t_max;
        // On a plot of 658 pixels this record is about 13 pixels wide and the next, at the same
        // start, less than a thousandth of a pixel. The later one is painted over the earlier, so
        // a wrong order shows in the picture.
        list.append(Interval{row, start, start + t_max / 50, k % 2 == 0});
        list.append(Interval{row, start, start + t_max * 1e-6, k % 4 < 2});
        // Makes two of three records in this row short, against one of two in rows 0 and 1.
        if (row == 2)
            list.append(Interval{row, start, start + t_max * 1e-6, k % 4 == 0});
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
        // Seeded for each ratio so that the same records come out every time. This runs in a _data
        // function, which QtTest calls before init(), so the seed set there does not help. The
        // rows below draw from one sequence: a row put between them changes the records of those
        // after it.
        random_source::seed(11);
        const QSize size(700, 420);
        // Sizes whole in device pixels at the fractional ratios as well.
        const QSize low = ratio == 1 ? QSize(700, 49) : QSize(700, 48);
        // 28 by 24 gives 35 by 30 at ratio 1.25, 42 by 36 at 1.5 and 49 by 42 at 1.75; 30 by 25
        // would leave fractions, such as 37.5.
        const QSize small = ratio == 1 ? QSize(30, 25) : QSize(28, 24);
        row("sparse elements") << 0 << size << 1000.0 << periods(0, 3, 40, 1000, 80)
                               << QList<Interval>() << QList<Interval>() << ratio;
        // A pixel column covers 1e5 / 658, about 152 units of time, and the periods average 1.2,
        // so over a hundred periods of a row fall into one column.
        row("dense elements") << 0 << size << 1e5 << periods(0, 3, 200000, 1e5, 1.2)
                              << QList<Interval>() << QList<Interval>() << ratio;
        row("sparse system") << 0 << size << 1000.0 << QList<Interval>()
                             << periods(3, 1, 20, 1000, 60) << periods(3, 1, 20, 1000, 40) << ratio;
        row("dense system") << 0 << size << 1e4 << QList<Interval>()
                            << periods(3, 1, 50000, 1e4, 0.2) << periods(3, 1, 50000, 1e4, 0.1)
                            << ratio;
        // The group with six elements: rows 0 to 5 are the elements and row 6 the system, which
        // gets records from both other lists.
        row("six elements, all lists")
            << 1 << QSize(1000, 600) << 5000.0 << periods(0, 6, 30000, 5000, 1)
            << periods(6, 1, 5000, 5000, 1) << periods(6, 1, 5000, 5000, 1) << ratio;
        row("starts on pixel edges") << 0 << size << 7777.0 << on_pixel_edges(40000, 7777)
                                     << QList<Interval>() << QList<Interval>() << ratio;
        row("periods sharing a start") << 0 << size << 1000.0 << shared_starts(300, 1000)
                                       << QList<Interval>() << QList<Interval>() << ratio;
        row("zero widths and outside the axis")
            << 0 << size << 1000.0 << scattered(0, 3, 3000, 1000) << scattered(3, 1, 1000, 1000)
            << scattered(3, 1, 1000, 1000) << ratio;
        // Group 0 has rows 0 to 3, so rows 4 to 6 and -1 have no place in the chart. Row 3 is the
        // system's there, even for a record in the elements' list.
        row("rows of another group")
            << 0 << size << 1000.0 << scattered(0, 6, 600, 1000) << scattered(6, 1, 200, 1000)
            << QList<Interval>{Interval{-1, 10, 400, false}} << ratio;
        row("rows overlap in a low frame")
            << 0 << low << 1000.0 << scattered(0, 3, 2000, 1000) << scattered(3, 1, 1000, 1000)
            << QList<Interval>() << ratio;
        // Both margins together take 42 pixels, more than the width and the height, so the plot's
        // sizes are negative.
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
        // Global state left by the test before would change both the random records and the number
        // of rows; a test that needs another group sets it after this.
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
        // Half a row's share of the plot, cut to a whole number, gives the gaps expected here: 558
        // / 14 = 39.86 becomes 39, and 378 / 8 = 47.25 becomes 47 above. An empty title stands at
        // the plot's middle, 21 + 958 / 2 = 500.
        QTest::newRow("six elements") << QSize(1000, 600) << 6 << QString() << 958 << 558 << 7 << 39
                                      << 519.0 / 7 - 39 << QPoint(500, 17);
        // With no elements the one row is the system's, and two gaps of 189 use up all 378 pixels,
        // leaving a height of 0. The title "ab" moves left by 2 * 2.5 = 5, from 350 to 345.
        QTest::newRow("the system alone") << QSize(700, 420) << 0 << QStringLiteral("ab") << 658
                                          << 378 << 1 << 189 << 0.0 << QPoint(345, 17);
        // Negative sizes are carried through instead of being raised to 0: -17 / 8 is cut toward
        // zero to -2, and (-17 + 2) / 4 + 2 = -1.75.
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
        // The group decides how many elements there are; the rows checked below rely on it.
        QCOMPARE(get_element_count(), element_count);

        const QSize size(700, 420);
        const double t_max = 1000;
        QList<Interval> elem;
        for (int k = 0; k < element_count; ++k)
            elem.append(Interval{k, 0, t_max / 2, k % 2 == 0});
        // The system's up and down periods meet at 250, so the border between the two fills can be
        // checked to the pixel.
        const QList<Interval> up{Interval{element_count, 0, 250, true}};
        const QList<Interval> down{Interval{element_count, 250, 500, false}};
        const QImage image = draw_diagram(size, t_max, elem, up, down);

        // Places the rows for the checks. Numbers count from 1 here while an Interval's row counts
        // from 0, so element k is in row k + 1.
        const Diagram_rows g(size, element_count);
        const int h = int(g.row_height);
        // Half the axis: 0 to 329 px from the plot's left edge.
        for (int r = 1; r <= element_count; ++r) {
            const int top = g.row_top(r);
            const QRgb colour = r % 2 == 1 ? green : red;
            for (int y : {top, top + h / 2, top + h}) {
                // 500 of 1000 is 329 pixels, and 21 + 329 = 350 still has the colour; 351 is
                // white.
                QCOMPARE(image.pixel(21, y), colour);
                QCOMPARE(image.pixel(350, y), colour);
            }
            QCOMPARE(image.pixel(351, top + h / 2), qRgb(255, 255, 255));
            QVERIFY(image.pixel(200, top - 1) != colour);
            QVERIFY(image.pixel(200, top + h + 1) != colour);
        }
        // The last row is the system's, with a black outline around the fill. Its last black
        // column is 349 and 350 is already white, one pixel less than in an element's row.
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
            // The columns between the frame and the plot where a row's label stands. Ink is looked
            // for in the 6 pixels above the baseline, and its absence from 4 pixels below it to
            // half a gap.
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

        // The chart keeps its records and is not told of the change; just the next draw() can pick
        // up the new count. The record in row 3 turns from element 4 of six into the system of
        // three.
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

        // The expected picture paints the records in this order: elements, then up, then down. The
        // chart has to give the same picture from three lists and from this single one, so later
        // lists lie over earlier ones.
        const QList<Interval> all = elem + up + down;
        const QImage expected = draw_directly(size, t_max, all);
        const QImage three_lists = draw_diagram(size, t_max, elem, up, down);
        QString difference = image_difference(three_lists, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Same records through one list, with the other two left at their defaults.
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
        // Makes sure that the size was whole in device pixels at this ratio; otherwise the picture
        // would have another logical size than the one asked for.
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
        // An outline drawn with QPainter reaches one pixel past a QRect's width and height. The
        // frame's rectangle is 699 by 419 and so fills the picture to column 699 and row 419; the
        // plot's outline ends at column 679 and row 399.
        const QString difference = outline_difference(
            image, {QRect(QPoint(0, 0), QPoint(698, 418)), QRect(21, 21, 658, 378)});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void an_empty_list_paints_the_frame_only()
    {
        const QImage image = draw_diagram(QSize(700, 420), 1000, {});
        // The inside of the plot: its outline stands at 21 and 679 across and at 21 and 399 down.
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
        // With a test time of 0 the scale from time to pixels would divide by 0.
        QTest::newRow("test time 0") << 0.0 << QList<Interval>{{0, 0, 10, true}, {3, 0, 0, false}};
        // The last record here has finite ends too large for a pixel number and in the wrong
        // order.
        QTest::newRow("infinite and NaN times") << 1000.0
                                                << QList<Interval>{{0, inf, inf, true},
                                                                   {1, nan, 5, true},
                                                                   {2, 0, inf, false},
                                                                   {3, -inf, 3, true},
                                                                   {0, 1e300, -1e300, true}};
        // The largest and the smallest int: adding 1 to the first would overflow. The smallest is
        // written as a difference because 2147483648 does not fit an int.
        QTest::newRow("rows far away")
            << 1000.0
            << QList<Interval>{{2147483647, 0, 500, true}, {-2147483647 - 1, 0, 500, true}};
    }

    void values_without_pixels_are_not_drawn()
    {
        QFETCH(double, t_max);
        QFETCH(QList<Interval>, records);
        // None of the records may leave a trace, so the chart without records is the whole
        // expectation.
        const QImage expected = draw_diagram(QSize(700, 420), t_max, {});
        const QImage image = draw_diagram(QSize(700, 420), t_max, records);
        const QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void a_part_of_the_test_is_the_painters_data() { add_record_cases({1.0, 2.0, 1.5}); }

    // Zoomed in, each record is cut to the part shown and drawn across the
    // plot, at every ratio as QPainter draws it.
    void a_part_of_the_test_is_the_painters()
    {
        QFETCH(int, gruppa);
        QFETCH(QSize, size);
        QFETCH(double, t_max);
        QFETCH(QList<Interval>, elem);
        QFETCH(QList<Interval>, up);
        QFETCH(QList<Interval>, down);
        QFETCH(double, ratio);
        set_gruppa(gruppa);

        // 16 hundredths of the test spread over the full plot, about six times enlarged, with both
        // ends inside the test so that records are cut on either side.
        const Time_span view{0.31 * t_max, 0.47 * t_max};
        // The frame is drawn with the same view, because the axis labels show its ends.
        QImage expected = draw_diagram(size, t_max, {}, {}, {}, ratio, view);
        draw_records_directly(&expected, elem + up + down, view.from, view.to, true);
        const QImage image = draw_diagram(size, t_max, elem, up, down, ratio, view);
        const QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void short_periods_never_vanish_data()
    {
        // Counted from 1, as in Diagram_rows; the record's row is one less. Row 4 is the system's
        // and would have a black outline.
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("ratio");
        QTest::newRow("the system's row") << 4 << 1.0;
        QTest::newRow("an element's row") << 2 << 1.0;
        QTest::newRow("the system's row, ratio 2") << 4 << 2.0;
        QTest::newRow("an element's row, ratio 1.5") << 2 << 1.5;
    }

    // A down period of a tenth of a pixel after each up one: every pixel
    // column of the row shows red, no outline covers it.
    void short_periods_never_vanish()
    {
        QFETCH(int, row);
        QFETCH(double, ratio);
        const QSize size(700, 420);
        const Diagram_rows g(size, 3);
        QList<Interval> periods;
        // The test time is set to the plot's width, so one unit is one pixel column: up for 0.9 of
        // it, then down for 0.1. Painted plainly, the short down part could be lost.
        for (int k = 0; k < g.plot_width; ++k) {
            periods.append(Interval{row - 1, double(k), k + 0.9, true});
            periods.append(Interval{row - 1, k + 0.9, k + 1.0, false});
        }
        QImage image = draw_diagram(size, g.plot_width, periods, {}, {}, ratio);
        // At ratio 1 the picture counts as its device pixels, and scaled() brings these to the
        // logical size. Its default takes existing pixels without blending, so a colour stays
        // exactly red.
        image.setDevicePixelRatio(1);
        const QImage logical = image.scaled(size);
        const int top = g.row_top(row);
        const int h = int(g.row_height);
        for (int x = g.margin; x < g.margin + g.plot_width; ++x) {
            for (int y : {top + 1, top + h / 2, top + h - 1})
                QCOMPARE(logical.pixel(x, y), red);
        }
    }

    // Half the periods short, the row is painted as it always was: the
    // system's outline runs along its top.
    void rows_of_longer_periods_keep_their_outlines()
    {
        const QSize size(700, 420);
        const Diagram_rows g(size, 3);
        QList<Interval> periods;
        // One unit is one pixel again: 10 pixels up, then 1 down. The short periods are just half
        // of the row's, which is not enough to give up the outline.
        for (int k = 0; k < 60; ++k) {
            const double start = 11.0 * k;
            periods.append(Interval{3, start, start + 10, true});
            periods.append(Interval{3, start + 10, start + 11, false});
        }
        const QImage image = draw_diagram(size, g.plot_width, periods);
        const int top = g.row_top(4);
        for (int x = g.margin; x < g.margin + 11 * 60; ++x)
            QCOMPARE(image.pixel(x, top), black);
        // Five pixels into the first up period and five below the outline: inside the fill.
        QCOMPARE(image.pixel(g.margin + 5, top + 5), green);
    }

    void the_axis_shows_the_ends_of_the_view_data()
    {
        QTest::addColumn<Time_span>("view");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The whole test's end has the short form with an exponent, while a zoomed view's ends are
        // written out, since six digits could not tell near ones apart.
        QTest::newRow("the whole test") << Time_span{0, 1e7} << "0"
                                        << "1e+07";
        QTest::newRow("a tenth") << Time_span{4.5e6, 5.5e6} << "4500000"
                                 << "5500000";
        QTest::newRow("an hour") << Time_span{1234.5, 1235.5} << "1234.5"
                                 << "1235.5";
    }

    // The ends' labels where the whole test's stand: the start at the
    // plot's left edge, the end ending about at its right, inside the frame.
    void the_axis_shows_the_ends_of_the_view()
    {
        QFETCH(Time_span, view);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QSize size(700, 420);
        const QImage image = draw_diagram(size, 1e7, {}, {}, {}, 1, view);

        // Starts from the picture of the whole test, whites out the band between the plot's
        // outline and the frame's, and writes the labels anew. The rest of the picture has to be
        // unchanged by the view.
        QImage expected = draw_diagram(size, 1e7, {}, {}, {}, 1, Time_span{0, 1e7});
        QPainter painter(&expected);
        const QRect axis_band(1, 400, 697, 18);
        painter.fillRect(axis_band, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(19, 411, from);
        // The end label where the whole test's stands, moved left to end
        // before the frame's right border where it would run into it.
        const double width = QFontMetricsF(painter.font(), &expected).horizontalAdvance(to);
        // Four pixels left of the plot's right edge per character: "4500000" would start at 679 -
        // 28 = 651. A wide font can carry the text past 698 from there, and then the measured
        // width decides.
        int to_x = 679 - 4 * int(to.size());
        if (to_x + width > 698)
            to_x = int(std::floor(698 - width));
        painter.drawText(to_x, 411, to);
        painter.end();
        const QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void labels_keep_clear_of_the_frame_data()
    {
        QTest::addColumn<int>("gruppa");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("point_size");
        QTest::addColumn<double>("ratio");
        for_each_font_and_ratio([](const char *font, int point_size, double ratio) {
            QTest::addRow("three elements, %s, ratio %g", font, ratio)
                << 0 << QSize(700, 420) << point_size << ratio;
            // Rows 18 pixels apart: less than a 12-pt line in most fonts.
            QTest::addRow("six elements, low, %s, ratio %g", font, ratio)
                << 1 << QSize(700, 180) << point_size << ratio;
        });
    }

    // Each row's label and the axis's end label where the font's metrics
    // leave them: a row label that would end closer than 2 pixels to the
    // plot's left edge moves left to end 2 pixels before it, of row labels
    // that would overlap alternate ones are left out, the first and the last
    // kept, and the end label that would run past the frame's right border
    // moves left to end there; the others stand where they always did.
    void labels_keep_clear_of_the_frame()
    {
        QFETCH(int, gruppa);
        QFETCH(QSize, size);
        QFETCH(int, point_size);
        QFETCH(double, ratio);
        set_gruppa(gruppa);
        // A named object, so that it lives to the end of the test: the chart and the comparison
        // text below must be drawn with the same font.
        const Application_font font(point_size);
        const double t_max = 123456;
        const QImage image = draw_diagram(size, t_max, {}, {}, {}, ratio);
        const Diagram_rows g(size, get_element_count());

        // Both are filled in by the callback that draws the expected labels, so they are valid
        // after text_difference() has returned.
        int stride = 1;
        bool overlap = false; // of neighbouring rows' labels, by the font's metrics
        // The strip between the frame's left outline and the plot's, without the axis labels
        // below.
        const QRectF labels(1, 22, 19, size.height() - 43);
        QString difference = text_difference(image, labels, [&](QPainter &p) {
            const QFontMetrics metrics(p.font(), p.device());
            // Neighbouring labels overlap when a line's height exceeds the distance of their
            // baselines. Row 1 is the lowest and has the larger y, so the difference is positive.
            overlap = metrics.ascent() + metrics.descent() + 1
                      > g.label_baseline(1) - g.label_baseline(2);
            stride = label_stride(
                g.row_count, [&](int j) { return g.label_baseline(j + 1); },
                QFontMetrics(p.font(), p.device()));
            for (int j = 0; j < g.row_count; ++j) {
                // With a stride of 2 and seven rows, j = 0, 2, 4 and 6 are labelled; the last row
                // is added by its own condition when the stride misses it.
                if (j % stride == 0 || j == g.row_count - 1)
                    draw_label_left_of(
                        p, j + 1 == g.row_count ? QStringLiteral("->") : QString::number(j + 1), 8,
                        g.label_baseline(j + 1), 21);
            }
        });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Labels may be left out when neighbours overlap by the metrics, and not otherwise; the
        // two values are worked out separately.
        QCOMPARE(stride > 1, overlap);

        const int axis_y = size.height() - 9;
        // The band under the plot from column 400 on, which keeps the start's label out of the
        // comparison.
        difference = text_difference(
            image, QRectF(400, size.height() - 19, size.width() - 402, 17), [&](QPainter &p) {
                const QString to = QStringLiteral("123456");
                const double width = QFontMetricsF(p.font(), p.device()).horizontalAdvance(to);
                // 700 - 21 - 4 * 6 = 655 for the six digits, unless the font is so wide that the
                // text would pass 698.
                int x = size.width() - 21 - 4 * int(to.size());
                if (x + width > size.width() - 2)
                    x = int(std::floor(size.width() - 2 - width));
                p.drawText(x, axis_y, to);
            });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void a_period_is_named_data()
    {
        QTest::addColumn<Interval>("period");
        QTest::addColumn<QString>("text");
        // Row 1 counts from 0 and is named element 2. The decimals in these cases follow the
        // length: 812.4 is shown as 812, a period of 65.5 keeps one decimal, and one of 0.05 shows
        // three in its ends.
        QTest::newRow("an element in repair")
            << Interval{1, 1234.5, 1300, false} << "Элемент 2: в ремонте, 1234.5–1300 ч (65.5 ч)";
        QTest::newRow("a working element")
            << Interval{0, 0, 812.4, true} << "Элемент 1: работоспособен, 0–812 ч (812 ч)";
        QTest::newRow("the system up") << Interval{3, 20000, 31000, true}
                                       << "Система: работоспособна, 20000–31000 ч (11000 ч)";
        QTest::newRow("the system down, briefly")
            << Interval{3, 4500000.125, 4500000.175, false}
            << "Система: неработоспособна, 4500000.125–4500000.175 ч (0.05 ч)";
    }

    void a_period_is_named()
    {
        QFETCH(Interval, period);
        QFETCH(QString, text);
        // Four rows are three elements and the system, so row 3 gets the system's name and its own
        // words for the states.
        QCOMPARE(period_text(period, 4), text);
    }

    // The period painted under a point: the one at the middle of its pixel
    // column, a down one first where two meet.
    void the_period_under_a_point_is_found()
    {
        const QSize size(700, 420);
        const Diagram_rows g(size, 3);
        QImage image = blank_image(size, 1);
        Diagramma chart(&image);
        // The plot is 658 pixels wide at this size, so a time equals its distance in pixels from
        // the plot's left edge. period_at() is asked without a draw() before it.
        chart.set_t_max(658);
        chart.set_intervals({Interval{1, 0, 100, true}, Interval{1, 100, 150, false}},
                            {Interval{3, 0, 300, true}}, {Interval{3, 300, 330, false}});
        const int middle_of_row_2 = g.row_top(2) + int(g.row_height) / 2;
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 50, middle_of_row_2)),
                 "Элемент 2: работоспособен, 0–100 ч (100 ч)");
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 120, middle_of_row_2)),
                 "Элемент 2: в ремонте, 100–150 ч (50 ч)");
        // The middle of this column is time 100.5, already in the repair that begins at 100.
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 100, middle_of_row_2)),
                 "Элемент 2: в ремонте, 100–150 ч (50 ч)");
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 310, g.row_top(4) + 3)),
                 "Система: неработоспособна, 300–330 ч (30 ч)");
        // Row 1 has no records, and the next point lies in the gap above row 2; neither has a
        // period to name.
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 200, g.row_top(1) + 3)), QString());
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 50, g.row_top(2) - 3)), QString());

        // Zoomed in, the same point is a later time.
        chart.set_view(Time_span{100, 100 + 658.0 / 4});
        // The view shows 164.5 units over 658 pixels, four pixels to a unit: 100 pixels in is time
        // 125, within the repair, and 300 pixels in is 175, after it ended at 150.
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 100, middle_of_row_2)),
                 "Элемент 2: в ремонте, 100–150 ч (50 ч)");
        QCOMPARE(chart.period_at(size, QPoint(g.margin + 300, middle_of_row_2)), QString());
    }

    void views_zoom_about_a_time_and_stay_in_the_test_data()
    {
        QTest::addColumn<Time_span>("view");
        QTest::addColumn<double>("about");
        QTest::addColumn<double>("factor");
        QTest::addColumn<Time_span>("zoomed");
        const Time_span whole{0, 1000};
        QTest::newRow("in about the middle") << whole << 500.0 << 2.0 << Time_span{250, 750};
        // The length becomes 1000 / 4 = 250, and 250 stays a quarter of the way along: 62.5 before
        // it and 187.5 after.
        QTest::newRow("in about a quarter") << whole << 250.0 << 4.0 << Time_span{187.5, 437.5};
        QTest::newRow("out past the start")
            << Time_span{100, 200} << 110.0 << 0.1 << Time_span{0, 1000};
        // Twice the length about 950 would be 850 to 1050; the view is moved back to end at 1000
        // and keeps its length of 200.
        QTest::newRow("out against the end")
            << Time_span{900, 1000} << 950.0 << 0.5 << Time_span{800, 1000};
        // The shortest view is 1000 / 10^9 = 1e-6, which this one has already, so a factor of a
        // million changes nothing.
        QTest::newRow("no shorter than a 10^9th")
            << Time_span{0, 1e-6} << 0.0 << 1e6 << Time_span{0, 1e-6};
        QTest::newRow("a pointer past the plot") << whole << 2000.0 << 2.0 << Time_span{500, 1000};
        // A time that is not a number leaves the view as it was, since no end could be worked out
        // from it.
        QTest::newRow("a NaN time") << Time_span{100, 200} << qQNaN() << 2.0 << Time_span{100, 200};
    }

    void views_zoom_about_a_time_and_stay_in_the_test()
    {
        QFETCH(Time_span, view);
        QFETCH(double, about);
        QFETCH(double, factor);
        QFETCH(Time_span, zoomed);
        const Time_span got = zoomed_view(view, Time_span{0, 1000}, about, factor);
        QCOMPARE(got.from, zoomed.from);
        QCOMPARE(got.to, zoomed.to);
    }

    void views_pan_within_the_test_data()
    {
        QTest::addColumn<double>("shift");
        QTest::addColumn<Time_span>("panned");
        QTest::newRow("right") << 50.0 << Time_span{150, 250};
        // A view stopped at an end of the test keeps its length of 100 and is not cut shorter.
        QTest::newRow("left past the start") << -500.0 << Time_span{0, 100};
        QTest::newRow("right past the end") << 5000.0 << Time_span{900, 1000};
        // An infinite shift is ignored, unlike a merely large one, which goes to the end.
        QTest::newRow("infinite") << qInf() << Time_span{100, 200};
    }

    void views_pan_within_the_test()
    {
        QFETCH(double, shift);
        QFETCH(Time_span, panned);
        QCOMPARE(panned_view(Time_span{100, 200}, Time_span{0, 1000}, shift), panned);
    }

    // Zooming in and back out about a time ends where it started, to the
    // pixel, for the whole test and for a cut run's first view.
    void zooming_in_and_out_returns_the_first_view_data()
    {
        QTest::addColumn<double>("records_end");
        // Infinity stands for records that are not cut off before the test's end; min() below then
        // gives t_max.
        QTest::newRow("whole test") << qInf();
        QTest::newRow("cut run") << 36675.3;
    }

    void zooming_in_and_out_returns_the_first_view()
    {
        QFETCH(double, records_end);
        const double t_max = 1e5;
        const QList<Interval> records = periods(0, 4, 4000, std::min(t_max, records_end), 9);
        QImage image = blank_image(QSize(700, 420), 1);
        Diagramma chart(&image);
        chart.set_t_max(t_max);
        chart.set_records_end(records_end);
        chart.set_intervals(records);
        chart.draw(nullptr);
        // A copy is needed because the chart goes on painting on the same image.
        const QImage first = image.copy();
        const Time_span first_view = chart.view();
        QCOMPARE(first_view, chart.first_view());

        for (const double about : {0.0, 1234.567, 0.77 * first_view.to}) {
            // Seven steps of 2 make 128, so the view must be shorter than a hundredth of the
            // first. Every step starts from the view the last one left, which lets rounding errors
            // and shifts at the test's ends add up before the way back.
            for (int step = 0; step < 7; ++step)
                chart.set_view(zoomed_view(chart.view(), chart.whole_test(), about, 2));
            QVERIFY(chart.view().length() < first_view.length() / 100);
            for (int step = 0; step < 7; ++step)
                chart.set_view(zoomed_view(chart.view(), chart.whole_test(), about, 0.5));
            QCOMPARE(chart.view(), first_view);
            // The next draw() starts on a white picture, as the first one did, so the images can
            // be compared whole.
            image.fill(Qt::white);
            chart.draw(nullptr);
            QCOMPARE(image, first);
        }
    }

    void the_chart_keeps_its_own_copy()
    {
        QList<Interval> elem{Interval{0, 0, 500, true}};
        QImage image = blank_image(700, 420);
        Diagramma chart(&image);
        chart.set_t_max(1000);
        chart.set_title(QStringLiteral("Диаграмма"));
        chart.set_intervals(elem);
        // Changed between set_intervals() and draw(): a chart holding a reference to the list
        // would paint the first period red and show a second one in the next row.
        elem[0].state = false;
        elem.append(Interval{1, 0, 1000, false});
        chart.draw(nullptr);
        const QImage expected = draw_diagram(QSize(700, 420), 1000, {Interval{0, 0, 500, true}});
        const QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Text and fonts need a full application object, which this main function creates before the tests
// run.
QTEST_MAIN(Tst_diagramma)
#include "tst_diagramma.moc"
