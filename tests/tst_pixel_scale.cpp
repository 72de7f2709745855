/*
 * Holds Pixel_scale and Bin_index to the results of plain floating-point division followed by
 * truncation. Values are generated where a rounding error would change the answer, on the edges of
 * pixels or bins and a few doubles to each side, and the integer from the class is compared with
 * the one from the written-out formula. Separate tests cover input that has no pixel or bin, such
 * as NaN, infinity and a zero divisor.
 */
#include "model/generators.h"
#include "model/random_source.h"
#include "raster/Bin_index.h"
#include "raster/Pixel_scale.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Values around the edges of pixels k, where rounding decides, and between.
QList<double> edge_values(double multiplier, double divisor, double offset, int first, int last)
{
    // Gives nine values for each k: the edge twice, three neighbouring doubles on each side, and
    // one random value further on.
    QList<double> values;
    for (int k = first; k <= last; ++k) {
        // Solves value * multiplier / divisor + offset = k for the value. With 658, 1000 and 21,
        // pixel 350 starts at 329 * 1000 / 658 = 500.
        const double edge = (k - offset) * divisor / multiplier;
        double below = edge;
        double above = edge;
        for (int step = 0; step < 4; ++step) {
            values << below << above;
            below = std::nextafter(below, -std::numeric_limits<double>::infinity());
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
        }
        values << edge + rand_uniform() * divisor / multiplier;
    }
    return values;
}

} // namespace

class Tst_pixel_scale : public QObject
{
    Q_OBJECT

private slots:
    void init() { random_source::seed(13); }

    void pixels_are_those_of_the_division_data()
    {
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<double>("offset");
        QTest::newRow("diagram, 10^5") << 658.0 << 1e5 << 21.0;
        QTest::newRow("diagram, odd test time") << 658.0 << 7777.0 << 21.0;
        QTest::newRow("lengths, 10^3") << 658.0 << 1e3 << 0.0;
        QTest::newRow("wide frame, short time") << 1958.0 << 3.0 << 21.0;
        // Here a growing value gives a falling pixel, so the ends of a pixel's range swap roles
        // while low must still not exceed high.
        QTest::newRow("negative divisor") << 658.0 << -1000.0 << 21.0;
    }

    void pixels_are_those_of_the_division()
    {
        QFETCH(double, multiplier);
        QFETCH(double, divisor);
        QFETCH(double, offset);
        const Pixel_scale scale(multiplier, divisor);
        for (double value : edge_values(multiplier, divisor, offset, -30, 2000)) {
            // The operations must stay in this order, multiplication before division, because
            // another order can round differently and move a value over an edge.
            const double exact = value * multiplier / divisor + offset;
            std::int64_t pixel = 0;
            QVERIFY(scale.pixel(value, offset, pixel));
            QCOMPARE(pixel, std::int64_t(exact));

            double low = 0;
            double high = 0;
            // The range must contain the value, and both of its ends must still truncate to the
            // same pixel.
            scale.same_pixel_range(value, offset, pixel, low, high);
            QVERIFY(low <= value && value <= high);
            QCOMPARE(std::int64_t(low * multiplier / divisor + offset), pixel);
            QCOMPARE(std::int64_t(high * multiplier / divisor + offset), pixel);
        }
    }

    void values_without_pixels_are_refused()
    {
        const Pixel_scale scale(658, 0);
        std::int64_t pixel = 0;
        QVERIFY(!scale.pixel(5, 21, pixel));
        QVERIFY(!scale.pixel(0, 21, pixel)); // 0 / 0
        const Pixel_scale normal(658, 1000);
        QVERIFY(!normal.pixel(std::numeric_limits<double>::infinity(), 21, pixel));
        QVERIFY(!normal.pixel(std::numeric_limits<double>::quiet_NaN(), 21, pixel));
        // The result is finite, about 6.58e299, but far outside std::int64_t.
        QVERIFY(!normal.pixel(1e300, 21, pixel));
        // A pixel far off any screen is still valid: -658000000000 + 21 fits 64 bits, though not
        // 32.
        QVERIFY(normal.pixel(-1e12, 21, pixel));
        QCOMPARE(pixel, std::int64_t(-1e12 * 658 / 1000 + 21));
    }

    void bins_are_those_of_the_division_data()
    {
        QTest::addColumn<double>("x_max");
        QTest::newRow("normal 10, 5") << 30.0;
        QTest::newRow("exponential 0.25") << 24.0;
        QTest::newRow("odd") << 7.77;
        QTest::newRow("tiny") << 1e-3;
        QTest::newRow("negative") << -5.0;
    }

    void bins_are_those_of_the_division()
    {
        QFETCH(double, x_max);
        const Bin_index bin_of(x_max);
        QList<double> values = edge_values(126, x_max, 0, -3, 130);
        for (double value : values) {
            const double index = value / x_max * 126;
            // The cast truncates toward zero, so indexes between -1 and 0 fall into bin 0 and the
            // lower limit is -1, exclusive. With x_max 30, the value 15 gives 0.5 * 126 = 63.
            const int expected = index > -1 && index < 126 ? int(index) : -1;
            QCOMPARE(bin_of(value), expected);
        }
    }

    void values_without_bins_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<double>("x_max");
        QTest::addColumn<double>("value");
        QTest::newRow("axis of length 0") << 0.0 << 3.0;
        QTest::newRow("0 over 0") << 0.0 << 0.0;
        QTest::newRow("infinite value") << 30.0 << inf;
        QTest::newRow("NaN") << 30.0 << std::numeric_limits<double>::quiet_NaN();
        // 30 / 30 * 126 is 126, one past the last bin, 125.
        QTest::newRow("at x_max") << 30.0 << 30.0;
        QTest::newRow("a bin width below 0") << 30.0 << -30.0 / 126;
        // Infinity over infinity is NaN, which fails both range comparisons.
        QTest::newRow("endless axis, infinite value") << inf << inf;
    }

    void values_without_bins()
    {
        QFETCH(double, x_max);
        QFETCH(double, value);
        QCOMPARE(Bin_index(x_max)(value), -1);
    }

    void a_value_just_below_0_is_in_the_first_bin()
    {
        // -0.2 / 30 * 126 is -0.84, which truncates to 0.
        QCOMPARE(Bin_index(30)(-0.2), 0);
        // A finite value over an infinite axis gives 0, hence bin 0 and not a refusal.
        QCOMPARE(Bin_index(std::numeric_limits<double>::infinity())(1e300), 0);
    }
};

QTEST_MAIN(Tst_pixel_scale)
#include "tst_pixel_scale.moc"
