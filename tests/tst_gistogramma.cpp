/*
 * Checks the histogram's layout and its painted pixels. Layout tests compare computed geometry
 * with tables; picture tests turn lengths into consecutive intervals, let the chart paint them on
 * a blank image, and compare the result with fixed pixels, with a second picture built by plain
 * QPainter calls, or with what a fresh chart draws. The reference for bars starts from the chart's
 * own frame, painted with lengths that are not numbers, so the bar comparisons judge bars alone
 * and other tests cover the frame, labels and note. Sizes are logical, and the device pixel ratio
 * is passed alongside them.
 */
#include "fixtures/chart_geometry.h"
#include "fixtures/chart_images.h"

#include "Gistogramma.h"
#include "Histogram_layout.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Compared for equality with what QImage::pixel returns, so a blended or slightly different shade
// counts as a mismatch.
const QRgb green = qRgb(0, 142, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);

// Lays the values end to end on one time line: 10, 20, 5 become 0 to 10, 10 to 30 and 30 to 35. A
// negative value gives an interval that ends before it starts, hence a bar reaching down. The
// length read back as end minus start may differ from the value by rounding, so the reference
// pictures take it from the intervals too.
QList<Interval> lengths(const QList<double> &values, bool up)
{
    QList<Interval> list;
    double clock = 0;
    for (double value : values) {
        list.append(Interval{3, clock, clock + value, up});
        clock += value;
    }
    return list;
}

// size: logical, drawn at the device pixel ratio.
QImage draw_histogram(QSize size, const QList<Interval> &list, double max_value, double ratio = 1)
{
    QImage image = blank_image(size, ratio);
    Gistogramma chart(nullptr);
    chart.set_title(QStringLiteral("Время работоспособности"));
    chart.set_intervals(list);
    chart.set_scale(int(list.size()), max_value);
    chart.draw(&image);
    return image;
}

// Where the frame drew the lines about the plot, in device pixels: the first
// and last columns inside the plot on a row clear of the grid, and the first
// and last rows inside it above the base line.
struct Plot_inside
{
    // Both ends are inclusive: the last column and row are the ones just before the dark line, so
    // a fill from first to last needs no further offset.
    int first_column;
    int last_column;
    int first_row;
    int last_row;
};

// Finds the lines by scanning for black instead of computing them, since where a line lands in
// device pixels depends on the ratio. The frame must hold no bars yet: their black outlines would
// stop the scans early.
Plot_inside plot_inside(const QImage &frame, int plot_left, int base, double ratio)
{
    // The valid() test makes pixels outside the picture count as not dark, so a scan along a dark
    // run ends at the edge.
    const auto dark = [&](int x, int y) { return frame.valid(x, y) && frame.pixel(x, y) == black; };
    Plot_inside inside{};
    // Five logical pixels above the base line.
    const int row = int((base - 5) * ratio);
    // Starts two device pixels short of the nominal place, so a line widened or shifted by the
    // ratio is met from outside: at ratio 1.25 the line is near 65 and the scan begins at 63.
    int x = int(plot_left * ratio) - 2;
    while (!dark(x, row) && x < frame.width())
        ++x;
    while (dark(x, row))
        ++x;
    inside.first_column = x;
    while (!dark(x, row) && x < frame.width())
        ++x;
    inside.last_column = x - 1;
    // Three columns in from the left line, so the vertical scan meets the horizontal lines and not
    // the side of the plot.
    const int column = inside.first_column + 3;
    int y = int(21 * ratio) - 2;
    while (!dark(column, y) && y < frame.height())
        ++y;
    while (dark(column, y))
        ++y;
    inside.first_row = y;
    // Starts again just above the base line rather than going on from the top, which avoids
    // stopping at anything dark in between.
    y = int(base * ratio) - 2;
    while (!dark(column, y) && y < frame.height())
        ++y;
    inside.last_row = y - 1;
    return inside;
}

// Bars too narrow to draw over the frame: each device column inside the plot
// filled with QPainter over the range of the raises of the bars whose span
// overlaps it, bar i spread over [L + (i - 1) W / n, L + i W / n).
void draw_envelope(QImage &image, const QList<Interval> &list, double max_value, double ratio)
{
    const QSize size = image.deviceIndependentSize().toSize();
    const Histogram_bars g(size, int(list.size()));
    const int base = 21 + g.plot_height;
    // A plot this small may have no separate lines to scan for. The 60 by 300 frame has a plot
    // width of -45, so its expected picture is the frame alone.
    if (g.plot_width < 2 || g.plot_height < 10)
        return; // no inside to fill
    const Plot_inside inside = plot_inside(image, 52, base, ratio);
    std::map<int, std::pair<int, int>> columns; // column: the least and the most raise
    const double n = double(list.size());
    for (qsizetype i = 1; i <= list.size(); ++i) {
        const double v = list[i - 1].end - list[i - 1].start;
        // Converting a value that is not a number to int is undefined, so such a bar is skipped
        // before its height is computed.
        if (std::isnan(v))
            continue;
        // The scale leaves a tenth above the greatest value: with a plot height of 378, a bar of
        // length max_value rises int(378 / 1.1) = 343. The cast cuts towards zero, so a raise of
        // -343.6 becomes -343.
        const int h = int(g.plot_height * v / (1.1 * max_value));
        const double from = ratio * (52.5 + double(i - 1) * g.plot_width / n);
        const double to = ratio * (52.5 + double(i) * g.plot_width / n);
        // A column counts when the span overlaps it by however little. A span from 60.2 to 61.0
        // touches column 60 alone, since ceil(61.0) - 1 is 60, which keeps the right end open. The
        // clamps keep the bars off the plot's side lines.
        for (int c = std::max(int(std::floor(from)), inside.first_column);
             c <= std::min(int(std::ceil(to)) - 1, inside.last_column); ++c) {
            // The first bar in a column sets both ends of the range and later ones only widen it.
            // Starting from 0 instead would lose the least raise where all bars in a column stand
            // above the base.
            auto [at, fresh] = columns.try_emplace(c, h, h);
            at->second.first = std::min(at->second.first, h);
            at->second.second = std::max(at->second.second, h);
        }
    }
    // The outline's device rows about a logical row.
    const auto line_first = [&](int y) { return int(std::floor(y * ratio - ratio / 2 + 0.5)); };
    const auto line_last = [&](int y) { return int(std::floor(y * ratio + ratio / 2 - 0.5)); };
    QImage device = image;
    // With the ratio set to 1 the painter's coordinates are device pixels, so the fills land on
    // whole columns. The real ratio is put back once the painter is gone.
    device.setDevicePixelRatio(1);
    {
        QPainter painter(&device);
        // The first interval's state colours the whole chart, as
        // up_bars_are_green_and_down_bars_red checks.
        const QColor colour = list.front().state ? QColor(green) : QColor(red);
        for (const auto &[c, range] : columns) {
            // Only the greatest raise matters above the base: shorter bars in the column are
            // hidden within it. A raise of 0 fills nothing.
            if (range.second > 0) {
                const int top = std::max(line_first(base - range.second), inside.first_row);
                painter.fillRect(QRect(QPoint(c, top), QPoint(c, inside.last_row)), colour);
            }
            // A column may hold bars of both signs, so this is no alternative to the fill above.
            // It starts below the base line, leaving that line visible, and stops at the last row
            // of the picture, since bars reaching down may be longer than the space under the
            // plot.
            if (range.first < 0) {
                const int bottom = std::min(line_last(base - range.first), device.height() - 1);
                painter.fillRect(QRect(QPoint(c, line_last(base) + 1), QPoint(c, bottom)), colour);
            }
        }
    }
    device.setDevicePixelRatio(ratio);
    image = device;
}

// Every bar drawn on its own with QPainter over the frame, or where the bars
// are under 3 device pixels wide their envelope; bars of no length (NaN) are
// not drawn, so a chart of them paints the frame alone.
QImage draw_directly(QSize size, const QList<Interval> &list, double max_value, double ratio = 1)
{
    QList<Interval> unknown = list;
    // Only the ends change. The count of bars and the scale stay as they were, so the frame gets
    // the same grid, value labels and bar numbers as the picture under test.
    for (Interval &interval : unknown)
        interval.end = std::numeric_limits<double>::quiet_NaN();
    QImage image = draw_histogram(size, unknown, max_value, ratio);
    const Histogram_bars g(size, int(list.size()));
    // The threshold is in device pixels, so the same bars can take different paths at different
    // ratios: width 2 is drawn as an envelope at ratio 1 but as separate bars at ratio 1.5, where
    // it is exactly 3.
    if (g.bar_width * ratio < 3) {
        draw_envelope(image, list, max_value, ratio);
        return image;
    }
    for (qsizetype i = 1; i <= list.size(); ++i) {
        QPainter painter(&image);
        painter.setBrush(list.front().state ? QColor(green) : QColor(red));
        const double v = list[i - 1].end - list[i - 1].start;
        const int h = int(g.plot_height * v / (1.1 * max_value));
        // The negative height makes the rectangle grow upwards from the base line, and a negative
        // h makes it grow downwards. The default pen outlines it in black.
        painter.drawRect(QRect(g.bar_x(int(i)), 21 + g.plot_height, g.bar_width, -h));
    }
    return image;
}

// The frame of a histogram without bars drawn with QPainter on picture, and
// «Нет интервалов» centred in the plot by the font's metrics.
QImage empty_chart_drawn_directly(QSize size, const QString &title, QImage picture)
{
    const Histogram_bars g(size, 0);
    QPainter painter(&picture);
    painter.setBrush(Qt::white);
    // QPainter outlines a rectangle one pixel past its QRect, so a corner at width - 2 puts the
    // line on the last column: 699 for a width of 700.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(size.width() - 2, size.height() - 2)));
    painter.drawRect(52, 21, g.plot_width, g.plot_height);
    const QString note = QStringLiteral("Нет интервалов");
    const QFontMetrics metrics(painter.font(), &picture);
    // drawText takes the baseline, not the top, of the text. Adding the ascent and taking off the
    // descent before halving centres the height of the font in the plot.
    painter.drawText(52 + (g.plot_width - metrics.horizontalAdvance(note)) / 2,
                     21 + (g.plot_height + metrics.ascent() - metrics.descent()) / 2, note);
    // Half the plot width is an integer division: for 595 and a title of 23 characters, 52.5 + 297
    // - 57.5 gives 292.
    painter.drawText(int(52.5 + g.plot_width / 2 - 2.5 * title.size()), 17, title);
    return picture;
}

// Elements 0, 7, 14 and so on are zero, so bars without height are mixed in among the random ones.
// The first element is therefore zero in each list.
QList<double> random_values(int count, double max_value)
{
    QList<double> values;
    for (int k = 0; k < count; ++k)
        values.append(k % 7 == 0 ? 0.0 : max_value * rand_uniform());
    return values;
}

// Bars of every kind for pictures of the chart at each device pixel ratio
// given, the same bars at each; the rows of ratio 1 are named for their
// bars alone.
void add_bar_cases(const QList<double> &ratios)
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("ratio");

    for (const double ratio : ratios) {
        // Rows at other ratios need the ratio in their names, because several ratios may go into
        // one table.
        const auto row = [ratio](const char *name) -> QTestData & {
            if (ratio == 1)
                return QTest::newRow(name);
            return QTest::addRow("%s, ratio %g", name, ratio);
        };
        // Seeded inside the loop, so each ratio gets the same random values. QTest runs the data
        // functions before init(), so the seed set there would not serve here.
        random_source::seed(9);
        const QSize size(700, 420);
        // Sizes whole in device pixels at the fractional ratios as well.
        const QSize small = ratio == 1 ? QSize(30, 25) : QSize(28, 24);
        const QSize narrower = ratio == 1 ? QSize(10, 19) : QSize(8, 20);
        // Element 0 is zero, so mid(1) keeps the other one. A lone zero would make the greatest
        // value, and with it the divisor of the bar heights, zero.
        row("one") << size << random_values(2, 10).mid(1) << true << ratio;
        row("three") << size << QList<double>{10, 0, 5} << false << ratio;
        row("50") << size << random_values(50, 3) << true << ratio;
        row("gap 1") << size << random_values(297, 3) << true << ratio;
        row("touching bars") << size << random_values(400, 3) << false << ratio;
        row("one per pixel") << size << random_values(595, 3) << true << ratio;
        row("more bars than pixels") << size << random_values(3000, 3) << true << ratio;
        row("many more") << size << random_values(20000, 3) << false << ratio;
        // Values around zero put bars above and below the base within one column. The elements
        // that were zero become -3, the deepest.
        QList<double> both_ways = random_values(3000, 6);
        for (double &value : both_ways)
            value -= 3;
        row("more bars than pixels, some reaching down") << size << both_ways << true << ratio;
        row("more bars than pixels, all reaching down")
            << size << QList<double>(3000, -1.5) << false << ratio;
        // A steady climb with small steps back: element 2 is 0.0034 and element 3 is 0.003. The
        // tallest bar of a column is therefore not simply its last one.
        QList<double> rising;
        for (int k = 0; k < 5000; ++k)
            rising.append(k * 0.001 + (k % 3) * 0.0007);
        row("rising") << size << rising << true << ratio;
        // The same bars mirrored, so the tallest tend to come first in a column.
        QList<double> falling(rising.rbegin(), rising.rend());
        row("falling") << size << falling << true << ratio;
        row("narrow frame") << QSize(60, 300) << random_values(40, 3) << true << ratio;
        row("frame smaller than its margins") << small << random_values(200, 3) << false << ratio;
        // Bars reach past the left edge, where the painter leaves a corner out.
        row("frame narrower than its margins")
            << narrower << QList<double>{1, 2, 3, 4} << true << ratio;
    }
}

} // namespace

// QTest pairs each slot with the one of the same name ending in _data and runs it once for each
// row of that table. No state is kept in the class: each test builds its own charts and pictures.
class Tst_gistogramma : public QObject
{
    Q_OBJECT

private slots:
    // Called before each row, so a test that draws random values gets the same ones whether it is
    // run alone or after others.
    void init() { random_source::seed(5); }

    // The expected numbers are written out instead of being computed with Histogram_bars. They
    // show margins of 105 across and 42 down: 700 gives 595 and 60 gives -45, 420 gives 378. The
    // grid step is 10/11 of the plot height, cut to an integer: 343 for 378. With 3000 bars both
    // width and gap reach 0, and a frame narrower than its margins keeps its negative width.
    void the_layout_follows_the_size_and_the_bars_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bar_count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("plot_width");
        QTest::addColumn<int>("plot_height");
        QTest::addColumn<int>("bar_width");
        QTest::addColumn<int>("bar_gap");
        QTest::addColumn<int>("grid_step");
        QTest::addColumn<QPoint>("title_at");
        const QString title = QStringLiteral("Время работоспособности");
        QTest::newRow("three bars")
            << QSize(700, 420) << 3 << title << 595 << 378 << 66 << 99 << 343 << QPoint(292, 17);
        QTest::newRow("one bar, centred") << QSize(700, 420) << 1 << QString() << 595 << 378 << 148
                                          << 223 << 343 << QPoint(349, 17);
        QTest::newRow("no bars") << QSize(700, 420) << 0 << QString() << 595 << 378 << 0 << 0 << 343
                                 << QPoint(349, 17);
        QTest::newRow("more bars than pixels") << QSize(700, 420) << 3000 << QString() << 595 << 378
                                               << 0 << 0 << 343 << QPoint(349, 17);
        // The title's place follows the same rule as in a wide frame: -45 / 2 is -22, so 52.5 - 22
        // - 5 for two characters is cut to 25.
        QTest::newRow("narrower than its margins")
            << QSize(60, 300) << 40 << QStringLiteral("ab") << -45 << 258 << -1 << 0 << 234
            << QPoint(25, 17);
    }

    void the_layout_follows_the_size_and_the_bars()
    {
        QFETCH(QSize, size);
        QFETCH(int, bar_count);
        QFETCH(QString, title);
        QFETCH(int, plot_width);
        QFETCH(int, plot_height);
        QFETCH(int, bar_width);
        QFETCH(int, bar_gap);
        QFETCH(int, grid_step);
        QFETCH(QPoint, title_at);
        const Histogram_layout l = histogram_layout(size, bar_count, title);
        QCOMPARE(l.size, size);
        QCOMPARE(l.plot_left, 52);
        QCOMPARE(l.plot_width, plot_width);
        QCOMPARE(l.plot_height, plot_height);
        QCOMPARE(l.bar_width, bar_width);
        QCOMPARE(l.bar_gap, bar_gap);
        QCOMPARE(l.grid_step, grid_step);
        QCOMPARE(l.title_at, title_at);
        // Black on the white plot area, whatever the palette; the grid grey.
        QCOMPARE(l.colours.text, QColor(Qt::black));
        QCOMPARE(l.colours.line, QColor(Qt::black));
        QCOMPARE(l.grid, QColor(142, 142, 142));
    }

    // Pins exact pixels by hand, so an error shared by the chart and the QPainter reference would
    // still show here.
    void three_bars_in_700_pixels()
    {
        const QImage image = draw_histogram(QSize(700, 420), lengths({10, 20, 5}, true), 20);
        const Histogram_bars g(QSize(700, 420), 3);
        QCOMPARE(g.plot_width, 595);
        QCOMPARE(g.bar_gap, 99);
        QCOMPARE(g.bar_width, 66);
        // The top margin of 21 plus the plot height of 378.
        const int base = 399;
        // The divisor is 1.1 times the scale of 20. The raises 171.8, 343.6 and 85.9 are cut, not
        // rounded.
        const int heights[] = {171, 343, 85}; // 378 * v / 22
        // The first bar starts one gap into the plot, 52 + 99 = 151, and each next one a width and
        // a gap further, 66 + 99 = 165.
        const int starts[] = {151, 316, 481};
        for (int i = 0; i < 3; ++i) {
            const int x = starts[i];
            const int top = base - heights[i];
            // This row crosses the sides of the bar: outline at x and x + 66, with 65 columns of
            // fill between them.
            QCOMPARE(image.pixel(x - 1, base - 2), white);
            QCOMPARE(image.pixel(x, base - 2), black);
            QCOMPARE(image.pixel(x + 1, base - 2), green);
            QCOMPARE(image.pixel(x + 65, base - 2), green);
            QCOMPARE(image.pixel(x + 66, base - 2), black);
            QCOMPARE(image.pixel(x + 67, base - 2), white);
            QCOMPARE(image.pixel(x + 30, top), black);
            QCOMPARE(image.pixel(x + 30, top + 1), green);
            // Only the fill is ruled out above the bar, because the grid may pass there.
            QVERIFY(image.pixel(x + 30, top - 1) != green);
        }
    }

    // A bar as long as the scale must end exactly on the highest grid line, since both are int(378
    // / 1.1) = 343 above the base.
    void a_single_bar_is_centred_and_reaches_the_top_line()
    {
        const QImage image = draw_histogram(QSize(700, 420), lengths({7.5}, false), 7.5);
        // 148 wide from 52 + 297 - 74; the eighth grid line is 343 above the base.
        const int top = 399 - 343;
        QCOMPARE(image.pixel(274, 300), white);
        QCOMPARE(image.pixel(275, 300), black);
        QCOMPARE(image.pixel(276, 300), red);
        QCOMPARE(image.pixel(422, 300), red);
        QCOMPARE(image.pixel(423, 300), black);
        QCOMPARE(image.pixel(424, 300), white);
        QCOMPARE(image.pixel(350, top), black);
        QCOMPARE(image.pixel(350, top + 1), red);
        QCOMPARE(image.pixel(450, top), qRgb(142, 142, 142)); // the grid line beside it
        QCOMPARE(image.pixel(350, top - 1), white);
    }

    void up_bars_are_green_and_down_bars_red_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("up") << true << green;
        QTest::newRow("down") << false << red;
    }

    void up_bars_are_green_and_down_bars_red()
    {
        QFETCH(bool, up);
        QFETCH(QRgb, colour);
        QList<Interval> list = lengths({3, 4, 5, 6}, up);
        // A state that differs from the first one must not change the colour of its own bar.
        list[2].state = !up; // the first interval decides
        const QImage image = draw_histogram(QSize(700, 420), list, 6);
        const Histogram_bars g(QSize(700, 420), 4);
        // Row 390 is 9 pixels above the base at 399, inside even the shortest bar, which rises
        // 171. The middle column of each bar keeps clear of the outline.
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(image.pixel(g.bar_x(i) + g.bar_width / 2, 390), colour);
    }

    void no_bars_show_the_frame_and_a_note_data() { add_font_and_ratio_rows(); }

    // A chart with nothing to show says so rather than leave a blank that
    // reads as a fault: its frame and title, and «Нет интервалов» in the
    // middle of the plot, with no grid and no labels.
    void no_bars_show_the_frame_and_a_note()
    {
        QFETCH(int, point_size);
        QFETCH(double, ratio);
        const Application_font font(point_size);
        const QString title = QStringLiteral("Время восстановления");
        const QSize size(700, 420);
        // Drawn after the application font is set, so the reference and the chart use the same
        // font.
        const QImage expected = empty_chart_drawn_directly(size, title, blank_image(size, ratio));

        QImage image = blank_image(size, ratio);
        // The chart is given this image at construction, and draw(nullptr) is expected to paint on
        // it.
        Gistogramma chart(&image);
        chart.set_title(title);
        chart.draw(nullptr);
        QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Intervals but no bars counted.
        image = blank_image(size, ratio);
        chart.set_intervals(lengths({1, 2}, true));
        // A count of 0 must win over the two intervals still in the list.
        chart.set_scale(0, 2);
        chart.draw(nullptr);
        difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The chart belongs to a 300 by 200 picture but saves at 700 by 420. The file must match a
    // chart drawn at that size, not a scaled copy of the smaller one.
    void a_saved_picture_has_its_own_layout()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage widget_sized = blank_image(300, 200);
        Gistogramma chart(&widget_sized);
        chart.set_title(QStringLiteral("Время работоспособности"));
        chart.set_intervals(lengths({2, 4, 1}, true));
        chart.set_scale(3, 4);
        const QString file = dir.filePath(QStringLiteral("1.png"));
        chart.save_image(file, 700, 420);
        const QImage saved(file);
        QCOMPARE(saved.size(), QSize(700, 420));
        const QImage expected = draw_histogram(QSize(700, 420), lengths({2, 4, 1}, true), 4);
        // QImage comparison also takes the pixel format into account, and a picture loaded from
        // PNG may come in another one, so it is converted first.
        QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        // Column 350 runs through the second bar, the one as long as the scale.
        QCOMPARE(saved.pixel(350, 399), black);       // plot_height 378: the base line
        QCOMPARE(saved.pixel(350, 399 - 343), black); // the full bar's top
    }

    void an_empty_picture_says_so()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Neither intervals nor a scale are set, so this also covers the state of a chart just
        // constructed.
        Gistogramma chart(nullptr);
        chart.set_title(QStringLiteral("Время восстановления"));
        const QString file = dir.filePath(QStringLiteral("2.png"));
        QVERIFY(chart.save_image(file, 700, 420));
        QImage white_picture(700, 420, QImage::Format_ARGB32_Premultiplied);
        white_picture.fill(Qt::white);
        const QImage expected = empty_chart_drawn_directly(
            QSize(700, 420), QStringLiteral("Время восстановления"), white_picture);
        QCOMPARE(QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }

    // Each row makes the raise of some bar impossible to hold in an int: 0 / 0 is not a number, 2
    // / 0 is infinite, and 1e300 over 1e-300 overflows to infinity. In the last row the time line
    // itself reaches infinity, so the third bar, from infinity to infinity, has a length that is
    // not a number.
    void bars_never_rise_above_the_plot_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("max_value");
        QTest::newRow("all of length 0") << QList<double>{0, 0, 0} << 0.0;
        QTest::newRow("scale 0") << QList<double>{0, 2, 5} << 0.0;
        QTest::newRow("tiny scale") << QList<double>{1, 1e300} << 1e-300;
        QTest::newRow("infinite length") << QList<double>{3, inf, 1} << 3.0;
    }

    void bars_never_rise_above_the_plot()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, max_value);
        const QImage image = draw_histogram(QSize(700, 420), lengths(values, true), max_value);
        // Rows 0 to 20 lie above the plot's top line at 21. Searching for the fill colour alone
        // lets the title and the frame pass.
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 700; ++x)
                QVERIFY(image.pixel(x, y) != green);
        }
    }

    void new_bars_are_drawn_anew_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("three bars") << 3;
        QTest::newRow("more bars than pixels") << 3000;
    }

    // A chart painted once and then given other bars, or fewer of them,
    // draws what a fresh chart of those bars draws.
    void new_bars_are_drawn_anew()
    {
        QFETCH(int, count);
        const QSize size(700, 420);
        QList<double> low = random_values(count, 1);
        QList<double> high = random_values(count, 2);
        // Makes the last bar the tallest, so that dropping it later must change the picture.
        high.back() = 3;
        QImage image = blank_image(size.width(), size.height());
        Gistogramma chart(nullptr);
        chart.set_intervals(lengths(low, true));
        chart.set_scale(count, 3);
        chart.draw(&image);
        const QImage of_low = image;

        // Only the intervals are replaced and the scale is not set again, so a chart that kept
        // bars worked out for the earlier drawing would fail here.
        chart.set_intervals(lengths(high, true));
        // Each drawing starts on a blank picture; otherwise remains of the previous one could hide
        // or cause a difference.
        image = blank_image(size.width(), size.height());
        chart.draw(&image);
        QImage expected = blank_image(size.width(), size.height());
        Gistogramma fresh(nullptr);
        fresh.set_intervals(lengths(high, true));
        fresh.set_scale(count, 3);
        fresh.draw(&expected);
        // Guards the comparison that follows: if old and new bars looked alike, equality with the
        // fresh chart would prove nothing.
        QVERIFY(image != of_low);
        QCOMPARE(image, expected);
        const QImage of_high = image;

        // Without the last bar, the tallest.
        chart.set_scale(count - 1, 3);
        image = blank_image(size.width(), size.height());
        chart.draw(&image);
        fresh.set_intervals(lengths(high.first(count - 1), true));
        fresh.set_scale(count - 1, 3);
        expected = blank_image(size.width(), size.height());
        fresh.draw(&expected);
        QVERIFY(image != of_high);
        QCOMPARE(image, expected);
    }

    void fast_drawing_is_exact_data() { add_bar_cases({1.0}); }

    void fast_drawing_is_exact()
    {
        QFETCH(QSize, size);
        QFETCH(QList<double>, values);
        QFETCH(bool, up);
        const QList<Interval> list = lengths(values, up);
        // Lengths are taken by magnitude, because in some rows the bars reach down and a plain
        // maximum would be 0 or less.
        double max_value = 0;
        for (double value : values)
            max_value = std::max(max_value, std::abs(value));
        const QImage image = draw_histogram(size, list, max_value);
        const QImage expected = draw_directly(size, list, max_value);
        QString difference = image_difference(image, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // A smaller scale lets bars run past the top of the picture.
        const QImage over = draw_histogram(size, list, max_value / 3);
        const QImage over_expected = draw_directly(size, list, max_value / 3);
        difference = image_difference(over, over_expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void the_picture_is_the_painters_at_other_ratios_data()
    {
        add_bar_cases({2.0, 1.25, 1.5, 1.75});
    }

    // At ratio 2 the chart works out the device pixels itself; at the
    // fractional ratios it draws the bars: either way its picture is the one
    // of every bar drawn with QPainter.
    void the_picture_is_the_painters_at_other_ratios()
    {
        QFETCH(QSize, size);
        QFETCH(QList<double>, values);
        QFETCH(bool, up);
        QFETCH(double, ratio);
        const QList<Interval> list = lengths(values, up);
        double max_value = 0;
        for (double value : values)
            max_value = std::max(max_value, std::abs(value));
        // The second scale makes the longest bars run past the picture, as in
        // fast_drawing_is_exact.
        for (const double scale : {max_value, max_value / 3}) {
            const QImage image = draw_histogram(size, list, scale, ratio);
            const QImage expected = draw_directly(size, list, scale, ratio);
            // Holds only if the logical size times the ratio is whole; a rounded device size would
            // shift the reference.
            QCOMPARE(expected.deviceIndependentSize(), QSizeF(size));
            const QString difference = image_difference(image, expected);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // The scale is picked so that certain labels get long: the first step of 0.0980266 * 8 reads
    // 0.0980266, and the seventh of 68089.6 * 8 / 7 reads 68089.6. The low chart has a plot height
    // of 108 and a grid step of 98, which leaves about 12 pixels between labels.
    void value_labels_keep_clear_of_the_frame_and_each_other_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("max_value");
        QTest::addColumn<int>("point_size");
        QTest::addColumn<double>("ratio");
        for_each_font_and_ratio([](const char *font, int point_size, double ratio) {
            QTest::addRow("short labels, %s, ratio %g", font, ratio)
                << QSize(700, 420) << 8.0 << point_size << ratio;
            QTest::addRow("long labels, %s, ratio %g", font, ratio)
                << QSize(700, 420) << 0.0980266 * 8 << point_size << ratio;
            QTest::addRow("wide labels, %s, ratio %g", font, ratio)
                << QSize(700, 420) << 68089.6 * 8 / 7 << point_size << ratio;
            QTest::addRow("low chart, %s, ratio %g", font, ratio)
                << QSize(400, 150) << 100000.0 << point_size << ratio;
        });
    }

    // Left of the plot: each value label where the font's metrics leave it
    // clear of the frame, in a smaller font where it would run past the
    // picture's left edge, and of labels that would overlap alternate ones
    // left out, the first and the last kept.
    void value_labels_keep_clear_of_the_frame_and_each_other()
    {
        QFETCH(QSize, size);
        QFETCH(double, max_value);
        QFETCH(int, point_size);
        QFETCH(double, ratio);
        const Application_font font(point_size);
        const QImage image = draw_histogram(size, lengths({1, 2, 3}, true), max_value, ratio);

        QImage expected = blank_image(size, ratio);
        int moved = 0;
        {
            QPainter painter(&expected);
            painter.setBrush(Qt::white);
            // The chart's outer outline falls within the compared strip, so the reference needs it
            // as well.
            painter.drawRect(QRect(QPoint(0, 0), QPoint(size.width() - 2, size.height() - 2)));
            const QFont chart_font = painter.font();
            const QFontMetrics metrics(chart_font, &expected);
            const Histogram_bars g(size, 3);
            const int grid_step = 10 * g.plot_height / 11;
            // Labels sit 3 pixels below their grid lines, an eighth of the grid step apart. In the
            // low chart label 0 has its baseline at 132 and label 8 at 31.
            const auto baseline = [&](int j) {
                return int(21 + g.plot_height - j * 0.125 * grid_step) + 3;
            };
            const int stride = label_stride(9, baseline, metrics);
            for (int j = 0; j <= 8; ++j) {
                // The second condition keeps the top label even if the stride does not divide 8.
                if (j % stride != 0 && j != 8)
                    continue;
                const QString text = QString::number(j * max_value * 0.125, 'g', 6);
                // Counts the labels that could not stay at their usual place, for the check below.
                moved += draw_label_left_of(painter, text, 10, baseline(j), 52);
            }
        }
        if (max_value != 8.0)
            QVERIFY(moved > 0); // the row is one where labels run into the frame
        for (int y = 0; y < image.height(); ++y) {
            // Stops short of the plot's left line, which the reference does not draw. At ratio 1.5
            // the last compared column is 76.
            for (int x = 0; x < int(52 * ratio) - 1; ++x) {
                if (image.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
            }
        }
    }

    // The counts go from a few numbers with ample room to two million bars, where nearly all
    // numbers must be left out.
    void bar_numbers_are_thinned_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("point_size");
        QTest::addColumn<double>("ratio");
        for_each_font_and_ratio([](const char *font, int point_size, double ratio) {
            QTest::addRow("9 bars, %s, ratio %g", font, ratio) << 9 << point_size << ratio;
            QTest::addRow("145 bars, %s, ratio %g", font, ratio) << 145 << point_size << ratio;
            QTest::addRow("1500 bars, %s, ratio %g", font, ratio) << 1500 << point_size << ratio;
            QTest::addRow("2e6 bars, %s, ratio %g", font, ratio) << 2000000 << point_size << ratio;
        });
    }

    // Below the plot: number 1 and the multiples of the least k of 1, 2, 5,
    // 10, 20, ... that leaves 2 pixels between numbers by the font's
    // metrics, each under its bar, or under its span where the bars show as
    // their envelope.
    void bar_numbers_are_thinned()
    {
        QFETCH(int, count);
        QFETCH(int, point_size);
        QFETCH(double, ratio);
        const Application_font font(point_size);
        const QSize size(700, 420);
        const QList<Interval> list = lengths(QList<double>(count, 1.0), true);
        const QImage image = draw_histogram(size, list, 1, ratio);

        const Histogram_bars g(size, count);
        const bool envelope = g.bar_width * ratio < 3;
        // With separate bars a number stands a third of the width into its bar: for three bars the
        // first starts at 151 and its number at 173. In an envelope it stands where the bar's span
        // begins: number 101 of 1500 is at int(52.5 + 100 * 595 / 1500) = 92.
        const auto x = [&](qsizetype i) {
            if (envelope)
                return int(52.5 + double(i - 1) * g.plot_width / count);
            return int(52.5 + g.bar_width / 3 + g.bar_gap + (i - 1) * (g.bar_width + g.bar_gap));
        };
        QImage expected = blank_image(size, ratio);
        QPainter painter(&expected);
        const QFontMetricsF metrics(painter.font(), &expected);
        // Number 1 is shown for any k. For k = 1 the loop starts at 2, so that 1 is not listed
        // twice; for k = 5 and nine bars the result is 1 and 5.
        const auto shown = [&](qsizetype k) {
            QList<qsizetype> numbers{1};
            for (qsizetype i = k == 1 ? 2 : k; i <= count; i += k)
                numbers.append(i);
            return numbers;
        };
        // Compares the end of each number's text with the start of the next and gives up at the
        // first pair that is too close, which keeps the early steps cheap for two million bars.
        const auto apart = [&](const QList<qsizetype> &numbers) {
            for (qsizetype n = 1; n < numbers.size(); ++n) {
                const double end =
                    x(numbers[n - 1]) + metrics.horizontalAdvance(QString::number(numbers[n - 1]));
                if (x(numbers[n]) - end < 2)
                    return false;
            }
            return true;
        };
        qsizetype k = 1;
        // Walks 1, 2, 5, 10, 20, 50: each third step halves before multiplying by 5, so 2 becomes
        // 5 and 20 becomes 50 without a fraction. The loop ends at the latest once k exceeds the
        // count, because number 1 alone has no neighbour.
        for (int m = 0; !apart(shown(k)); ++m)
            k = (m % 3 == 1 ? 5 : 2) * (k / (m % 3 == 1 ? 2 : 1));
        // Makes sure the larger rows really exercise the thinning; with nine bars either outcome
        // is accepted.
        if (count > 9)
            QVERIFY(k > 1);
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(QPoint(0, 0), QPoint(size.width() - 2, size.height() - 2)));
        for (const qsizetype i : shown(k))
            painter.drawText(x(i), 21 + g.plot_height + 15, QString::number(i));
        painter.end();
        // The compared area begins two logical rows below the base line and right of the plot's
        // left line. The value label of the base line reaches down into these rows but stands left
        // of column 53.
        for (int y = int((23 + g.plot_height) * ratio); y < image.height(); ++y) {
            for (int column = int(53 * ratio); column < image.width(); ++column) {
                if (image.pixel(column, y) != expected.pixel(column, y))
                    QFAIL(qPrintable(
                        QStringLiteral("pixel (%1, %2), k %3").arg(column).arg(y).arg(k)));
            }
        }
    }

    void the_frame_is_laid_out_in_logical_pixels_data() { add_ratio_rows(); }

    // The frame's outline where QPainter puts it on a picture of the
    // logical size, whatever the ratio (the grid crosses the plot's).
    void the_frame_is_laid_out_in_logical_pixels()
    {
        QFETCH(double, ratio);
        // A single bar whose length is not a number: the chart has a bar to count, so it draws its
        // frame, but no bar to cover part of it.
        const QList<Interval> unknown{
            Interval{3, 0, std::numeric_limits<double>::quiet_NaN(), true}};
        const QImage image = draw_histogram(QSize(700, 420), unknown, 10, ratio);
        const QString difference =
            outline_difference(image, {QRect(QPoint(0, 0), QPoint(698, 418))});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Supplies main() with the application object that drawing text needs. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(Tst_gistogramma)
#include "tst_gistogramma.moc"
