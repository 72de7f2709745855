/*
 * Paints the sample chart into images and checks the pixels: axis and layout, the height and place
 * of bars, the density line, the labels, and the counts the chart hands over. set_law() writes a
 * stage's law into the program's store, and the chart takes it from there at each draw, together
 * with fresh integers from random_source. A test therefore sets the law and the seed or script
 * before it calls draw(). Tests that compare two pictures seed both alike, so that only the
 * feature in question can differ.
 */
#include "fixtures/chart_images.h"

#include "Test_chart_layout.h"
#include "Test_grafik.h"
#include "model/Task_params.h"
#include "model/chi_square.h"
#include "model/generators.h"
#include "model/random_source.h"
#include "sampled_bins.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <optional>

namespace {

// The bars are filled red and outlined black on a white plot, and the density line is blue. The
// pixel checks below tell the parts of the chart apart by these exact colours.
const QRgb red = qRgb(255, 0, 0);
const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb blue = qRgb(0, 0, 255);

// The normal takes its mean from t1 and its deviation from sigma, the Weibull its shape from niu
// and its divisor from t1, the exponential its rate from liambda.
Stage_params law(double niu, double liambda, double sigma, double t1)
{
    Stage_params p;
    p.niu = niu;
    p.liambda = liambda;
    p.sigma = sigma;
    p.t1 = t1;
    return p;
}

// The law stays in the store after the test, as neither init() nor cleanup() resets it.
void set_law(Stage stage, Dist_kind kind, Stage_params params)
{
    set_dist_kind(stage, kind);
    set_stage_params(stage, params);
}

int red_pixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == red;
    }
    return count;
}

// Counts exact matches only; a pixel blended with its neighbour's colour is not counted.
int pixels_of(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

// Inside the outline of the plot area of a 700 x 420 chart, where no text stands.
QByteArray plot_digest(const QImage &image)
{
    // The plot's outline runs along x = 21 and 679 and y = 21 and 399, so the inside is 22..678 by
    // 22..398, or 657 by 377 pixels. One fixed format of 4 bytes a pixel keeps the digest
    // independent of the image's own format and leaves no padding at the row ends.
    const QImage plot = image.copy(22, 22, 657, 377).convertToFormat(QImage::Format_RGB32);
    return QCryptographicHash::hash(
               QByteArrayView(reinterpret_cast<const char *>(plot.constBits()), plot.sizeInBytes()),
               QCryptographicHash::Sha1)
        .toHex();
}

// A 700 x 420 chart of stage 0's law at a seed, with or without the density.
QImage seeded_chart(std::uint64_t seed, int sample_count, bool density_shown)
{
    // Has to come before draw(), which takes the sample. Two calls with the same seed and count
    // then get the same bars.
    random_source::seed(seed);
    QImage image = blank_image(700, 420);
    Test_grafik chart(&image);
    chart.sample_count = sample_count;
    chart.set_density_shown(density_shown);
    chart.draw(nullptr);
    return image;
}

// The text as the chart's default painter draws it on a white picture.
QImage text_on_white(QSize size, QPoint at, const QString &text)
{
    // Same size as the chart's image, so a test can compare the two at equal coordinates.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawText(at, text);
    return image;
}

} // namespace

class Tst_test_grafik : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A script would override the seeded sequence, so it is cleared first.
        random_source::set_scripted({});
        random_source::seed(3);
    }

    // Runs after a failed test too. The scripts capture a local counter by reference and must not
    // be called once their test has returned.
    void cleanup() { random_source::set_scripted({}); }

    void the_value_axis_follows_the_law_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::addColumn<double>("x_max");
        // The expected ends for the normal: 10 + 4 * 5 = 30 for a mean within 3 sigma, and twice
        // the mean, 60, for one beyond. At exactly 3 sigma it is still 15 + 4 * 5 = 35, not 30.
        QTest::newRow("normal, wide") << int(DIST_NORM) << law(0, 0, 5, 10) << 30.0;
        QTest::newRow("normal, narrow") << int(DIST_NORM) << law(0, 0, 5, 30) << 60.0;
        QTest::newRow("normal, at 3 sigma") << int(DIST_NORM) << law(0, 0, 5, 15) << 35.0;
        QTest::newRow("weibull") << int(DIST_VEIB) << law(2, 0, 0, 100) << 2 * log2_scaled(2, 100);
        QTest::newRow("weibull, shape 0") << int(DIST_VEIB) << law(0, 0, 0, 100) << 0.0;
        QTest::newRow("exponential, rate 0") << int(DIST_EXP) << law(0, 0, 0, 0) << 10.0;
        // Six mean values: 6 / 0.25 = 24. Rate 0 has no mean and gets a fixed 10 instead.
        QTest::newRow("exponential") << int(DIST_EXP) << law(0, 0.25, 0, 0) << 24.0;
    }

    void the_value_axis_follows_the_law()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        QFETCH(double, x_max);
        QCOMPARE(test_x_max(Dist_kind(kind), params), x_max);
    }

    void the_layout_follows_the_size_and_the_law_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("plot_width");
        QTest::addColumn<int>("plot_height");
        QTest::addColumn<double>("x_max");
        QTest::addColumn<QPoint>("title_at");
        // The plot is the size less a margin of 21 on each side: 700 - 42 = 658 and 420 - 42 =
        // 378. The title starts 2.5 pixels per character left of the middle, so 16 characters give
        // 350 - 40 = 310, and the empty title below stays at 350.
        QTest::newRow("normal") << QSize(700, 420) << int(DIST_NORM) << law(0, 0, 5, 10)
                                << QStringLiteral("Нормальный закон") << 658 << 378 << 30.0
                                << QPoint(310, 17);
        QTest::newRow("exponential") << QSize(700, 450) << int(DIST_EXP) << law(0, 0.25, 0, 0)
                                     << QString() << 658 << 408 << 24.0 << QPoint(350, 17);
        // 20 - 42 = -22 and 15 - 42 = -27: the layout passes negative sizes on as they are, and
        // whatever paints by it has to cope with them.
        QTest::newRow("smaller than its margins")
            << QSize(20, 15) << int(DIST_VEIB) << law(2, 0, 0, 100) << QStringLiteral("ab") << -22
            << -27 << 2 * log2_scaled(2, 100) << QPoint(5, 17);
    }

    void the_layout_follows_the_size_and_the_law()
    {
        QFETCH(QSize, size);
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        QFETCH(QString, title);
        QFETCH(int, plot_width);
        QFETCH(int, plot_height);
        QFETCH(double, x_max);
        QFETCH(QPoint, title_at);
        const Test_chart_layout l = test_chart_layout(size, Dist_kind(kind), params, title);
        QCOMPARE(l.size, size);
        QCOMPARE(l.margin, 21);
        QCOMPARE(l.plot_width, plot_width);
        QCOMPARE(l.plot_height, plot_height);
        QCOMPARE(l.x_max, x_max);
        QCOMPARE(l.title_at, title_at);
        // Black on the white plot area, whatever the palette.
        QCOMPARE(l.colours.text, QColor(Qt::black));
        QCOMPARE(l.colours.line, QColor(Qt::black));
    }

    void a_normal_sample_fills_the_plot()
    {
        set_law(STAGE_VOSST, DIST_NORM, law(0, 0, 5, 10));
        // The other stage gets a law whose tallest bar is at the left edge. A chart that ignored
        // set_stage() would fail the check of where the peak stands.
        set_law(STAGE_BEZOTKAZ, DIST_EXP, law(0, 1, 0, 0));
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        QCOMPARE(chart.sample_count, 1000);
        chart.set_stage(STAGE_VOSST);
        chart.sample_count = 1 << 16;
        chart.draw(nullptr);

        // The tallest bar stands at least 1/1.1 of the plot height, none above it.
        int tallest = 0;
        int tallest_x = 0;
        for (int x = 22; x < 679; ++x) {
            // Climbs from the lowest row inside the plot as long as the pixel is red. Columns on a
            // bar's black outline stop at once and count as height 0.
            int y = 398;
            while (y > 21 && image.pixel(x, y) == red)
                --y;
            if (398 - y > tallest) {
                tallest = 398 - y;
                tallest_x = x;
            }
        }
        // 378 / 1.1 = 343 pixels, with a little room below. The limit of 377 is the full inside
        // height of the plot.
        QVERIFY(tallest >= 340);
        QVERIFY(tallest <= 377);
        // Around 10 of 0..30: a third of the way along the plot.
        QVERIFY2(std::abs(tallest_x - (21 + 658 / 3)) < 40, qPrintable(QString::number(tallest_x)));
        // 6 sigma above the mean: nothing beyond 40 of 30.
        for (int y = 22; y < 398; ++y)
            QCOMPARE(image.pixel(660, y), white);
    }

    void every_counted_value_is_in_its_bin()
    {
        // r = 16384 gives -ln(16384 / 32767) = 0.693, bin 14 of 126 over 0..6.
        set_law(STAGE_BEZOTKAZ, DIST_EXP, law(0, 1, 0, 0));
        int n = 0;
        // Values alternate between 0.693 and infinity, as U = 0 gives -ln(0).
        random_source::set_scripted([&n] { return n++ % 2 == 0 ? 16384 : 0; });
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        chart.draw(nullptr);
        // One integer for each of the default 1000 values, so painting takes nothing else from the
        // sequence.
        QCOMPARE(n, 1000);

        // Half the values are infinite (U = 0) and not counted, so the one
        // full bin reaches 1/1.1 of the plot: 343 of 378 pixels.
        const int x = 21 + 14 * 658 / 126;
        // x = 21 + 9212 / 126 = 21 + 73 = 94. The outline stands at 94 and 99, which leaves four
        // red columns, 95 to 98.
        QCOMPARE(image.pixel(x, 300), black);
        QCOMPARE(image.pixel(x + 1, 300), red);
        QCOMPARE(image.pixel(x + 4, 300), red);
        QCOMPARE(image.pixel(x + 5, 300), black);
        // The upper outline is at y = 399 - 343 = 56, with red starting one row below it and white
        // one row above.
        QCOMPARE(image.pixel(x + 2, 399 - 343), black);
        QCOMPARE(image.pixel(x + 2, 399 - 342), red);
        QCOMPARE(image.pixel(x + 2, 399 - 344), white);
        // Rows 57 to 398 are 342, times four columns. An exact total means that no other bar has
        // any red.
        QCOMPARE(red_pixels(image), 4 * 342);

        // The top label: 1.1 / (6 / 126).
        const QImage label = text_on_white(image.size(), QPoint(6, 19), QStringLiteral("23.1"));
        // This strip lies between the frame's border at 0 and the plot's at 21, so the label is
        // the only thing painted in it.
        for (int y = 1; y < 21; ++y) {
            for (int lx = 1; lx < 60; ++lx)
                QCOMPARE(image.pixel(lx, y), label.pixel(lx, y));
        }
    }

    void samples_without_bins_paint_flat_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::addColumn<int>("sample_count");
        QTest::addColumn<QSize>("size");
        QTest::newRow("exponential, rate 0")
            << int(DIST_EXP) << law(0, 0, 0, 0) << 1000 << QSize(700, 420);
        QTest::newRow("weibull, shape 0")
            << int(DIST_VEIB) << law(0, 0, 0, 100) << 1000 << QSize(700, 420);
        // A shape this near 0 makes the axis end infinite, so no value can be given a bin.
        QTest::newRow("weibull, endless axis")
            << int(DIST_VEIB) << law(1e-300, 0, 0, 1) << 1000 << QSize(700, 420);
        QTest::newRow("no values") << int(DIST_NORM) << law(0, 0, 5, 10) << 0 << QSize(700, 420);
        QTest::newRow("negative count")
            << int(DIST_NORM) << law(0, 0, 5, 10) << -5 << QSize(700, 420);
        // (160 - 42) / 126 is less than 1, so a bar's width comes to 0 whole pixels.
        QTest::newRow("bars 0 wide")
            << int(DIST_NORM) << law(0, 0, 5, 10) << 1000 << QSize(160, 200);
        QTest::newRow("smaller than its margins")
            << int(DIST_NORM) << law(0, 0, 5, 10) << 1000 << QSize(20, 15);
    }

    void samples_without_bins_paint_flat()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        QFETCH(int, sample_count);
        QFETCH(QSize, size);
        set_law(STAGE_BEZOTKAZ, Dist_kind(kind), params);
        QImage image = blank_image(size.width(), size.height());
        Test_grafik chart(&image);
        chart.sample_count = sample_count;
        chart.draw(nullptr);
        // The values, the axis or the room is missing, and draw() must still return and leave no
        // bar, not even a sliver.
        QCOMPARE(red_pixels(image), 0);
    }

    void nothing_counted_shows_a_top_of_1()
    {
        set_law(STAGE_BEZOTKAZ, DIST_EXP, law(0, 0, 0, 0));
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        chart.draw(nullptr);
        // With no counts there is no tallest bar to scale by, and the label falls back to 1.
        const QImage label = text_on_white(image.size(), QPoint(6, 19), QStringLiteral("1"));
        for (int y = 1; y < 21; ++y) {
            for (int x = 1; x < 60; ++x)
                QCOMPARE(image.pixel(x, y), label.pixel(x, y));
        }
    }

    void each_paint_draws_a_new_sample()
    {
        set_law(STAGE_BEZOTKAZ, DIST_NORM, law(0, 0, 5, 10));
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        chart.draw(nullptr);
        // QImage shares its data until one side is written to, so painting again below leaves this
        // copy as it was.
        const QImage first = image;
        // Without a new seed the second paint goes on in the sequence and gets other values.
        chart.draw(nullptr);
        QVERIFY(image != first);
        // The axis labels stay.
        for (int y = 400; y < 420; ++y) {
            for (int x = 0; x < 700; ++x)
                QCOMPARE(image.pixel(x, y), first.pixel(x, y));
        }
    }

    void without_the_density_the_chart_is_as_before_data()
    {
        // The digests belong to seed 11 and 4096 values. Anything that changes the sequence, the
        // binning or the way bars are painted changes them too.
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::addColumn<QByteArray>("digest");
        // Of the chart painted before it could show the density.
        QTest::newRow("normal") << int(DIST_NORM) << law(0, 0, 5, 10)
                                << QByteArray("db469f3a0c187723059c5e424e40e2218d75ba6d");
        QTest::newRow("exponential") << int(DIST_EXP) << law(0, 0.25, 0, 0)
                                     << QByteArray("47186fcdb8fe8d085cbbcd4ae49cc85cec97807a");
        QTest::newRow("Weibull") << int(DIST_VEIB) << law(2, 0, 0, 100)
                                 << QByteArray("93bfb3fb45fd7a5060a6e621804b3595541899e7");
    }

    void without_the_density_the_chart_is_as_before()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        QFETCH(QByteArray, digest);
        set_law(STAGE_BEZOTKAZ, Dist_kind(kind), params);
        QCOMPARE(plot_digest(seeded_chart(11, 4096, false)), digest);

        // Shown and hidden again, it is gone.
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        chart.sample_count = 4096;
        chart.set_density_shown(true);
        chart.draw(nullptr);
        // Makes sure the line was really there, as otherwise its absence at the end would prove
        // nothing.
        QVERIFY(pixels_of(image, blue) > 0);
        chart.set_density_shown(false);
        // The paint above has used up part of the sequence. Only a fresh seed gives the sample the
        // digest belongs to.
        random_source::seed(11);
        chart.draw(nullptr);
        QCOMPARE(plot_digest(image), digest);
    }

    void the_density_only_adds_its_line_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::newRow("normal") << int(DIST_NORM) << law(0, 0, 5, 10);
        QTest::newRow("exponential") << int(DIST_EXP) << law(0, 0.25, 0, 0);
        QTest::newRow("Weibull") << int(DIST_VEIB) << law(2, 0, 0, 100);
    }

    void the_density_only_adds_its_line()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        set_law(STAGE_BEZOTKAZ, Dist_kind(kind), params);
        // Both charts get the same sample, so a pixel that differs can come from the density line
        // alone. This also holds the line to taking no integers that would shift the sample.
        const QImage bars = seeded_chart(11, 4096, false);
        const QImage with_density = seeded_chart(11, 4096, true);
        QCOMPARE(pixels_of(bars, blue), 0);
        // Across the plot, 2 pixels wide.
        QVERIFY2(pixels_of(with_density, blue) > 600,
                 qPrintable(QString::number(pixels_of(with_density, blue))));
        for (int y = 0; y < bars.height(); ++y) {
            for (int x = 0; x < bars.width(); ++x) {
                if (with_density.pixel(x, y) == bars.pixel(x, y))
                    continue;
                // Strictly inside the plot's outline: the line may cover bars and background but
                // neither the outline nor the labels.
                QVERIFY2(x > 21 && x < 679 && y > 21 && y < 399,
                         qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                QCOMPARE(with_density.pixel(x, y), blue);
            }
        }
    }

    // At 2^20 values the line passes through the tops of the bars, each
    // within 4 standard deviations of its count, h / sqrt(count) pixels for a
    // bar h high, and the bar's truncation to whole pixels.
    void the_density_meets_the_tops_of_a_large_sample()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        set_law(STAGE_BEZOTKAZ, Dist_kind(kind), params);
        const QImage bars = seeded_chart(11, 1 << 20, false);
        // Repeats what seeded_chart() does, because the chart itself is needed afterwards for its
        // bin_counts().
        random_source::seed(11);
        QImage with_density = blank_image(700, 420);
        Test_grafik chart(&with_density);
        chart.sample_count = 1 << 20;
        chart.set_density_shown(true);
        chart.draw(nullptr);
        int checked = 0;
        for (int i = 0; i < Bin_index::bin_count; ++i) {
            // Two pixels right of the bar's left outline, within the fill. For bin 14 that is 94 +
            // 2 = 96.
            const int x = 21 + i * 658 / 126 + 2;
            int top = 398;
            // Climbs over red and black alike to the first white pixel, so the bar's highest pixel
            // is top + 1.
            while (top > 21 && bars.pixel(x, top) != white)
                --top;
            const int height = 398 - top;
            // Low bars are left out. The count at the end makes sure that enough bars were
            // compared all the same.
            if (height < 50)
                continue;
            int line_top = 22;
            while (line_top < 399 && with_density.pixel(x, line_top) != blue)
                ++line_top;
            // Where the curve is steep, it covers many pixels of one column. Both ends of the blue
            // run are kept, and the bar may meet any part between them.
            int line_bottom = line_top;
            while (line_bottom < 399 && with_density.pixel(x, line_bottom + 1) == blue)
                ++line_bottom;
            QVERIFY2(line_top < 399, qPrintable(QString("no line over bar %1").arg(i)));
            // For a bar 343 pixels high with 20,000 values this allows 2 + 4 * 343 / 141.4 = 11.7
            // pixels.
            const double within = 2 + 4 * height / std::sqrt(double(chart.bin_counts()[i]));
            QVERIFY2(top + 1 >= line_top - within && top + 1 <= line_bottom + within,
                     qPrintable(QString("bar %1: top %2, line %3..%4")
                                    .arg(i)
                                    .arg(top + 1)
                                    .arg(line_top)
                                    .arg(line_bottom)));
            ++checked;
        }
        QVERIFY(checked > 10);
    }

    void the_density_meets_the_tops_of_a_large_sample_data()
    {
        the_density_only_adds_its_line_data();
    }

    void no_density_without_values_on_the_axis_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::addColumn<QSize>("size");
        QTest::newRow("exponential, rate 0") << int(DIST_EXP) << law(0, 0, 0, 0) << QSize(700, 420);
        QTest::newRow("weibull, shape 0") << int(DIST_VEIB) << law(0, 0, 0, 100) << QSize(700, 420);
        QTest::newRow("smaller than its margins")
            << int(DIST_NORM) << law(0, 0, 5, 10) << QSize(20, 15);
    }

    void no_density_without_values_on_the_axis()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        QFETCH(QSize, size);
        set_law(STAGE_BEZOTKAZ, Dist_kind(kind), params);
        QImage image = blank_image(size.width(), size.height());
        Test_grafik chart(&image);
        // The density is asked for but has no axis or no room to stand on, so neither it nor any
        // bar may appear.
        chart.set_density_shown(true);
        chart.draw(nullptr);
        QCOMPARE(pixels_of(image, blue), 0);
        QCOMPARE(red_pixels(image), 0);
    }

    void the_chart_hands_over_its_last_sample()
    {
        // As in every_counted_value_is_in_its_bin: 500 values in bin 14, 500 infinite.
        set_law(STAGE_BEZOTKAZ, DIST_EXP, law(0, 1, 0, 0));
        int n = 0;
        random_source::set_scripted([&n] { return n++ % 2 == 0 ? 16384 : 0; });
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        // Before the first paint there is no sample, and all counts are 0.
        QCOMPARE(chart.bin_counts(), Bin_counts{});
        int paints = 0;
        // The callback runs once per draw(), when the new counts are already in place. A QCOMPARE
        // that fails in it returns from the lambda only.
        chart.set_painted([&] {
            ++paints;
            QCOMPARE(chart.bin_counts()[14], 500);
        });
        chart.draw(nullptr);
        QCOMPARE(paints, 1);
        Bin_counts expected{};
        expected[14] = 500;
        QCOMPARE(chart.bin_counts(), expected);
        // The law of that paint, on its axis to 6.
        QCOMPARE(chart.law_bins().probability,
                 sampled_bins(DIST_EXP, law(0, 1, 0, 0), 6).probability);
        // The store's law changes; the bins stay those of the last paint until the next.
        set_law(STAGE_BEZOTKAZ, DIST_EXP, law(0, 2, 0, 0));
        QCOMPARE(chart.law_bins().probability,
                 sampled_bins(DIST_EXP, law(0, 1, 0, 0), 6).probability);
        // The callback's check holds again: at rate 2 the value is 0.347 on an axis to 6 / 2 = 3,
        // and 0.347 / (3 / 126) = 14.6 still falls in bin 14.
        chart.draw(nullptr);
        QCOMPARE(paints, 2);
        QCOMPARE(chart.law_bins().probability,
                 sampled_bins(DIST_EXP, law(0, 2, 0, 0), 3).probability);
    }

    void a_seeded_sample_fits_its_law_data() { the_density_only_adds_its_line_data(); }

    void a_seeded_sample_fits_its_law()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        set_law(STAGE_BEZOTKAZ, Dist_kind(kind), params);
        QImage image = blank_image(700, 420);
        Test_grafik chart(&image);
        chart.sample_count = 1 << 16;
        chart.draw(nullptr);
        // Counts and probabilities both come from the chart's last paint, so they share one law
        // and one axis. Taken from different paints they could not be compared.
        const std::optional<Pearson_fit> fit =
            pearson_fit(chart.bin_counts(), chart.law_bins().probability);
        QVERIFY(fit);
        QVERIFY2(fit->p_value > 0.001, qPrintable(QString::number(fit->p_value)));
    }

    void the_frame_is_laid_out_in_logical_pixels_data() { add_ratio_rows(); }

    // The frame's and the plot's outlines where QPainter puts them on a
    // picture of the logical size, whatever the ratio; the bars inside.
    void the_frame_is_laid_out_in_logical_pixels()
    {
        QFETCH(double, ratio);
        QImage image = blank_image(QSize(700, 420), ratio);
        Test_grafik chart(&image);
        chart.draw(nullptr);
        // The fixture gives an empty string when the outlines match, else a description for the
        // failure message.
        const QString difference = outline_difference(
            image, {QRect(QPoint(0, 0), QPoint(699, 419)), QRect(21, 21, 658, 378)});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The plot in the picture's own pixels, rounded outwards so that a partly covered edge
        // pixel counts as inside. At a ratio of 1.25 the left edge 26.25 becomes 26 and the right
        // edge 848.75 becomes 849.
        const QRect plot(QPoint(qFloor(21 * ratio), qFloor(21 * ratio)),
                         QPoint(qCeil(679 * ratio), qCeil(399 * ratio)));
        int inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == red) {
                    QVERIFY2(plot.contains(x, y),
                             qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                    ++inside;
                }
            }
        }
        // The loop above would also pass on a chart without bars.
        QVERIFY(inside > 0);
    }

    void the_axis_end_keeps_inside_the_frame_data() { add_font_and_ratio_rows(); }

    // The value axis's end label about 4 pixels a character left of the
    // plot's right edge, as always, but moved left to end before the frame's
    // right border where the font's metrics would take it past.
    void the_axis_end_keeps_inside_the_frame()
    {
        QFETCH(int, point_size);
        QFETCH(double, ratio);
        // Set before the chart is painted, so that the label is drawn in this font.
        const Application_font font(point_size);
        // The mean is 5 sigma, so the axis ends at twice the mean, 200000: a label of six
        // characters, long enough to reach the border in a large font.
        set_law(STAGE_BEZOTKAZ, DIST_NORM, law(0, 0, 20000, 100000));
        QImage image = blank_image(QSize(700, 420), ratio);
        Test_grafik chart(&image);
        chart.draw(nullptr);

        const QString end =
            QString::number(test_x_max(DIST_NORM, get_stage_params(STAGE_BEZOTKAZ)), 'g', 6);
        QCOMPARE(end.size(), 6);
        const QString difference =
            text_difference(image, QRectF(400, 400, 299, 19), [&](QPainter &p) {
                // Measured for the device painted on, since a width taken without it may differ at
                // another pixel ratio.
                const double width = QFontMetricsF(p.font(), p.device()).horizontalAdvance(end);
                // 679 - 4 * 6 = 655. A label wider than 44 pixels would pass 699, so one of 50
                // pixels starts at 649 instead.
                int x = 679 - 4 * int(end.size());
                if (x + width > 699)
                    x = int(std::floor(699 - width));
                p.drawText(x, 411, end);
            });
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// Painting text needs the application object that QTEST_MAIN creates before the tests run.
QTEST_MAIN(Tst_test_grafik)
#include "tst_test_grafik.moc"
