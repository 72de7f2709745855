/*
 * Checks the 0.975 quantile of Student's t distribution against known values, and the mean with
 * its interval that estimate_mean() gives. Input with no answer must come back as NaN.
 */
#include "simulation/run_statistics.h"

#include <QTest>

#include <cmath>

class Tst_run_statistics : public QObject
{
    Q_OBJECT

private slots:
    void student_quantiles_data();
    void student_quantiles();
    void no_degrees_of_freedom_give_no_quantile();
    void estimate_of_a_small_sample();
    void estimate_of_no_values_is_undefined();
};

void Tst_run_statistics::student_quantiles_data()
{
    QTest::addColumn<int>("df");
    QTest::addColumn<double>("quantile");
    QTest::newRow("1") << 1 << 12.7062;
    QTest::newRow("29") << 29 << 2.04523;
    // The first beyond the table, from the series.
    QTest::newRow("31") << 31 << 2.03951;
    QTest::newRow("40") << 40 << 2.02108;
    QTest::newRow("60") << 60 << 2.00030;
    QTest::newRow("120") << 120 << 1.97993;
    // With this many degrees of freedom the quantile has all but reached the normal distribution's
    // 1.95996.
    QTest::newRow("100000") << 100000 << 1.95998;
}

void Tst_run_statistics::student_quantiles()
{
    QFETCH(int, df);
    QFETCH(double, quantile);
    QVERIFY(std::abs(student_t_975(df) - quantile) < 1e-4);
}

void Tst_run_statistics::no_degrees_of_freedom_give_no_quantile()
{
    QVERIFY(std::isnan(student_t_975(0)));
    QVERIFY(std::isnan(student_t_975(-1)));
}

void Tst_run_statistics::estimate_of_a_small_sample()
{
    // Deviation sqrt(2.5), half width t(4) * sqrt(2.5) / sqrt(5).
    const Estimate e = estimate_mean({1, 2, 3, 4, 5});
    QCOMPARE(e.mean, 3.0);
    // sqrt(2.5) / sqrt(5) = sqrt(0.5) = 0.7071, so the half width is 2.776445 * 0.7071 = 1.963 and
    // `high` about 4.963.
    QVERIFY(std::abs(e.high - 3 - 2.776445 * std::sqrt(0.5)) < 1e-6);
    QVERIFY(std::abs(e.mean - e.low - (e.high - e.mean)) < 1e-12);
    // One value leaves zero degrees of freedom, where the quantile is NaN; the interval must
    // shrink to the value itself instead.
    const Estimate single = estimate_mean({7});
    QCOMPARE(single.low, 7.0);
    QCOMPARE(single.high, 7.0);
}

void Tst_run_statistics::estimate_of_no_values_is_undefined()
{
    const Estimate e = estimate_mean({});
    QVERIFY(std::isnan(e.mean));
    QVERIFY(std::isnan(e.low));
    QVERIFY(std::isnan(e.high));
}

QTEST_GUILESS_MAIN(Tst_run_statistics)
#include "tst_run_statistics.moc"
