/*
 * Checks the statistics that give one run's figures their standard errors. The formulas are first
 * tried on hand-worked numbers, then figure_errors on Period_totals filled by hand, and last come
 * seeded runs of System_model, whose slices are compared with the run's totals or with sums
 * rebuilt from the recorded periods. Period_totals links these stages: a period is added with its
 * closing time, which picks the slice. The random source is shared state, so a test seeds it just
 * before its run. NaN stands for a result that is undefined.
 */
#include "model/Assignment.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"
#include "simulation/batch_means.h"

#include <QTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const double undefined = std::numeric_limits<double>::quiet_NaN();
const double infinite = std::numeric_limits<double>::infinity();

// A value or NaN, as expected.
bool same(double actual, double expected)
{
    // The relative part serves ordinary values, and the 1e-15 serves an expected 0, where the
    // relative part vanishes. A NaN where a number is expected fails, since comparisons with NaN
    // are false.
    return std::isnan(expected) ? std::isnan(actual)
                                : std::abs(actual - expected) <= 1e-12 * std::abs(expected) + 1e-15;
}

// QCOMPARE takes doubles that differ by a tiny relative amount as equal; comparing the bit
// patterns lets no rounding difference through.
std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// Group 1 with the given failure law and exponential repairs in 20 h on
// average: the system fails about once in 100 h.
Assignment assignment_with(Dist_kind failure, double test_time)
{
    Assignment a = Assignment::of_group(1);
    a.kinds[STAGE_BEZOTKAZ] = failure;
    a.kinds[STAGE_VOSST] = DIST_EXP;
    // Parameters for the different laws are filled in together, so a test can switch the law
    // alone. An exponential failure law has a mean of 1 / 0.02 = 50 h, the same as t1.
    a.params[STAGE_BEZOTKAZ] = Stage_params{.niu = 1.5, .liambda = 0.02, .sigma = 10, .t1 = 50};
    a.params[STAGE_VOSST] = Stage_params{.liambda = 0.05};
    a.test_time = test_time;
    return a;
}

// The system periods of the lists in the order they closed.
QList<Interval> by_close(const QList<Interval> &up, const QList<Interval> &down)
{
    QList<Interval> all = up + down;
    // Up periods come first in the joined list, and the stable sort keeps that order for periods
    // that end at the same moment.
    std::stable_sort(all.begin(), all.end(),
                     [](const Interval &x, const Interval &y) { return x.end < y.end; });
    return all;
}

} // namespace

class Tst_batch_means : public QObject
{
    Q_OBJECT

private slots:
    void batch_means_error_data();
    void batch_means_error();
    void ratio_batch_error_data();
    void ratio_batch_error();
    void z_score_data();
    void z_score();
    void figure_errors_of_slices_by_hand();
    void figure_errors_where_undefined();
    void periods_count_in_the_slice_they_close();
    void slices_sum_to_the_run_totals_data();
    void slices_sum_to_the_run_totals();
    void slices_leave_the_totals_unchanged();
};

void Tst_batch_means::batch_means_error_data()
{
    QTest::addColumn<QList<double>>("means");
    QTest::addColumn<double>("error");
    // Mean 3, squares 10: sqrt(10 / (5 * 4)).
    QTest::newRow("1..5") << QList<double>{1, 2, 3, 4, 5} << std::sqrt(0.5);
    // Mean 0.95, squares 0.005: sqrt(0.005 / 2).
    QTest::newRow("two batches") << QList<double>{0.9, 1.0} << 0.05;
    QTest::newRow("all equal") << QList<double>{2, 2, 2} << 0.0;
    // The error is sqrt(squares / (n (n - 1))). With one batch the divisor is 0, so the spread is
    // unknown, and NaN must not be mistaken for an error of 0.
    QTest::newRow("one batch") << QList<double>{7} << undefined;
    QTest::newRow("none") << QList<double>{} << undefined;
}

void Tst_batch_means::batch_means_error()
{
    QFETCH(QList<double>, means);
    QFETCH(double, error);
    // The :: is needed: inside the class the plain name means this test method, which hides the
    // function under test.
    const double actual = ::batch_means_error(means);
    QVERIFY2(same(actual, error),
             qPrintable(QString("%1, expected %2").arg(actual, 0, 'g', 17).arg(error)));
}

void Tst_batch_means::ratio_batch_error_data()
{
    QTest::addColumn<QList<double>>("y");
    QTest::addColumn<QList<double>>("x");
    QTest::addColumn<double>("error");
    // R = 12 / 6 = 2, and each y is exactly 2 x, so the residuals y - R x are 0 although the
    // batches differ in size.
    QTest::newRow("proportional") << QList<double>{2, 4, 6} << QList<double>{1, 2, 3} << 0.0;
    // R = 8 / 4 = 2, e = 1, -1: sqrt(2 / (2 * 1)) / 2.
    QTest::newRow("two batches") << QList<double>{3, 5} << QList<double>{1, 3} << 0.5;
    // R = 30 / 4 = 7.5, e = 2.5, 0, -2.5: sqrt(12.5 / 6) / (4 / 3); an empty batch adds nothing.
    QTest::newRow("an empty batch")
        << QList<double>{10, 0, 20} << QList<double>{1, 0, 3} << std::sqrt(12.5 / 6) * 0.75;
    // The sum of x is 0, so the ratio itself has no value, and neither has its error.
    QTest::newRow("no counts") << QList<double>{0, 0} << QList<double>{0, 0} << undefined;
    QTest::newRow("unequal lengths") << QList<double>{1, 2, 3} << QList<double>{1, 2} << undefined;
    QTest::newRow("one batch") << QList<double>{3} << QList<double>{1} << undefined;
}

void Tst_batch_means::ratio_batch_error()
{
    QFETCH(QList<double>, y);
    QFETCH(QList<double>, x);
    QFETCH(double, error);
    const double actual = ::ratio_batch_error(y, x);
    QVERIFY2(same(actual, error),
             qPrintable(QString("%1, expected %2").arg(actual, 0, 'g', 17).arg(error)));
}

void Tst_batch_means::z_score_data()
{
    QTest::addColumn<double>("simulated");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("error");
    QTest::addColumn<double>("z");
    // z = (simulated - expected) / error, so (10 - 8) / 0.5 = 4. The sign tells the side: (0.98 -
    // 0.99) / 0.004 = -2.5.
    QTest::newRow("above") << 10.0 << 8.0 << 0.5 << 4.0;
    QTest::newRow("below") << 0.98 << 0.99 << 0.004 << -2.5;
    QTest::newRow("on it") << 3.0 << 3.0 << 0.1 << 0.0;
    QTest::newRow("error 0") << 10.0 << 8.0 << 0.0 << undefined;
    QTest::newRow("error undefined") << 10.0 << 8.0 << undefined << undefined;
    // Plain division would give 0 here, which would read as perfect agreement.
    QTest::newRow("error infinite") << 10.0 << 8.0 << infinite << undefined;
    QTest::newRow("no expected value") << 10.0 << undefined << 0.5 << undefined;
    QTest::newRow("no simulated value") << undefined << 8.0 << 0.5 << undefined;
}

void Tst_batch_means::z_score()
{
    QFETCH(double, simulated);
    QFETCH(double, expected);
    QFETCH(double, error);
    QFETCH(double, z);
    const double actual = ::z_score(simulated, expected, error);
    QVERIFY2(same(actual, z), qPrintable(QString("%1, expected %2").arg(actual).arg(z)));
}

void Tst_batch_means::figure_errors_of_slices_by_hand()
{
    // Slices of 1 h. Each closes an up period and then a down period of 1 h;
    // the up period lasts 3 h in the even slices and 1 h in the odd ones.
    Period_totals totals{double(slice_count)};
    for (int k = 0; k < slice_count; ++k) {
        // The third argument is the closing time, and it alone picks the slice: k + 0.5 and k +
        // 0.9 both lie in slice k. The length may exceed the slice's width, as the 3 h do here.
        totals.add(true, k % 2 == 0 ? 3.0 : 1.0, k + 0.5);
        totals.add(false, 1.0, k + 0.9);
    }
    const Figure_errors errors = figure_errors(totals);
    // Availabilities 0.75 and 0.5 about their mean 0.625: squares 20 * 0.125^2.
    QVERIFY(same(errors.kg, std::sqrt(20 * 0.015625 / (20.0 * 19.0))));
    // t0 = 2 h, e = +-1 h in every slice, one period each.
    QVERIFY(same(errors.t0, std::sqrt(20.0 / (20.0 * 19.0))));
    // Every repair lasts 1 h.
    QCOMPARE(errors.tv, 0.0);
}

void Tst_batch_means::figure_errors_where_undefined()
{
    // Without a test time there are no slices.
    Period_totals unsliced;
    // With no closing time given, the period counts in the totals only.
    unsliced.add(true, 2.0);
    unsliced.add(false, 1.0);
    const Figure_errors none = figure_errors(unsliced);
    QVERIFY(std::isnan(none.kg) && std::isnan(none.t0) && std::isnan(none.tv));

    // Slice 7 closes no period: no availability there, while the ratios hold.
    Period_totals totals(200.0);
    for (int k = 0; k < slice_count; ++k) {
        if (k == 7)
            continue;
        totals.add(true, 1.0 + k, 10.0 * k + 3);
        totals.add(false, 2.0, 10.0 * k + 6);
    }
    const Figure_errors errors = figure_errors(totals);
    // The availability of slice 7 would be 0 / 0, and that one slice leaves the whole error
    // undefined. In the ratios below it adds 0 to both sums and does no harm.
    QVERIFY(std::isnan(errors.kg));
    QVERIFY(errors.t0 > 0);
    QCOMPARE(errors.tv, 0.0);

    // No down period at all.
    Period_totals up_only(100.0);
    // The period closes exactly at the test time, the upper edge of the last slice. With no down
    // period the counts for tv are all 0, the "no counts" case of ratio_batch_error.
    up_only.add(true, 100.0, 100.0);
    QVERIFY(std::isnan(figure_errors(up_only).tv));
}

void Tst_batch_means::periods_count_in_the_slice_they_close()
{
    // About 35 000 events, every record kept.
    const Assignment a = assignment_with(DIST_EXP, 2e5);
    random_source::seed(5);
    System_model model;
    QList<Interval> elem, up, down;
    const Run_result result = model.run(a, elem, up, down);
    // The expected sums are rebuilt from the recorded lists, so a cut list would make them too
    // small.
    QVERIFY(!result.records_cut());

    Slice_sums expected[slice_count] = {};
    for (const Interval &period : by_close(up, down)) {
        // The last period closes at the test time itself, in the last slice.
        const int k = std::min(int(period.end / (a.test_time / slice_count)), slice_count - 1);
        Slice_sums &s = expected[k];
        (period.state ? s.up_periods : s.down_periods) += 1;
        (period.state ? s.up_time : s.down_time) += period.end - period.start;
    }
    for (int k = 0; k < slice_count; ++k) {
        const Slice_sums s = result.periods.slice(k);
        const QByteArray which = "slice " + QByteArray::number(k);
        // Makes sure that the comparisons below are not met by empty or nearly empty slices.
        QVERIFY2(s.up_periods > 100, which);
        QCOMPARE(s.up_periods, expected[k].up_periods);
        QCOMPARE(s.down_periods, expected[k].down_periods);
        // Counts must match exactly, but times are sums of rounded doubles, so they get a relative
        // tolerance.
        QVERIFY2(std::abs(s.up_time - expected[k].up_time) <= 1e-9 * expected[k].up_time, which);
        QVERIFY2(std::abs(s.down_time - expected[k].down_time) <= 1e-9 * expected[k].down_time,
                 which);
    }
}

void Tst_batch_means::slices_sum_to_the_run_totals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("record_budget"); // below 0: a run without records
    QTest::newRow("exponential") << int(DIST_EXP) << qint64(-1);
    QTest::newRow("normal") << int(DIST_NORM) << qint64(-1);
    QTest::newRow("Weibull") << int(DIST_VEIB) << qint64(-1);
    QTest::newRow("records cut at 1000 events") << int(DIST_EXP) << qint64(1000);
}

void Tst_batch_means::slices_sum_to_the_run_totals()
{
    QFETCH(int, kind);
    QFETCH(qint64, record_budget);
    const double test_time = 1e6;
    const Assignment a = assignment_with(Dist_kind(kind), test_time);
    random_source::seed(11);
    System_model model;
    QList<Interval> elem, up, down;
    const Run_result result =
        record_budget < 0 ? model.run(a) : model.run(a, elem, up, down, record_budget);
    // The row with a budget must really reach it, or it would not test a run that goes on after
    // its records stop.
    QVERIFY(record_budget < 0 || result.records_cut());
    // Slices and totals both come from the result and not from the lists, which are incomplete
    // once records are cut.
    const Period_totals &totals = result.periods;
    QVERIFY(totals.sliced());
    Slice_sums sum;
    for (int k = 0; k < slice_count; ++k) {
        const Slice_sums s = totals.slice(k);
        sum.up_periods += s.up_periods;
        sum.down_periods += s.down_periods;
        sum.up_time += s.up_time;
        sum.down_time += s.down_time;
    }
    QCOMPARE(sum.up_periods, totals.up_periods);
    QCOMPARE(sum.down_periods, totals.down_periods);
    QVERIFY(std::abs(sum.up_time - totals.up_time) <= 1e-9 * totals.up_time);
    QVERIFY(std::abs(sum.down_time - totals.down_time) <= 1e-9 * totals.down_time);
    // The periods fill the test time.
    QVERIFY(std::abs(sum.up_time + sum.down_time - test_time) <= 1e-9 * test_time);
}

void Tst_batch_means::slices_leave_the_totals_unchanged()
{
    // The run's totals, sliced, are those of the same periods added without slices.
    const Assignment a = assignment_with(DIST_VEIB, 2e5);
    random_source::seed(9);
    System_model model;
    QList<Interval> elem, up, down;
    const Run_result result = model.run(a, elem, up, down);
    QVERIFY(!result.records_cut());
    Period_totals plain;
    // The order matters: a floating-point sum depends on the order of its terms, and the bitwise
    // checks below hold only if the periods are added in the order in which the run added them.
    for (const Interval &period : by_close(up, down))
        plain.add(period.state, period.end - period.start);
    const Period_totals &sliced = result.periods;
    QVERIFY(sliced.sliced() && !plain.sliced());
    QCOMPARE(sliced.up_periods, plain.up_periods);
    QCOMPARE(sliced.down_periods, plain.down_periods);
    QCOMPARE(bits(sliced.up_time), bits(plain.up_time));
    QCOMPARE(bits(sliced.down_time), bits(plain.down_time));
    // The figures must agree as well as the sums they are made from, including the longest up and
    // down periods, which the totals above do not show.
    const Figures f = result.figures();
    const Figures g = figures_of(plain);
    QCOMPARE(bits(f.kg), bits(g.kg));
    QCOMPARE(bits(f.t0), bits(g.t0));
    QCOMPARE(bits(f.tv), bits(g.tv));
    QCOMPARE(bits(f.max_up), bits(g.max_up));
    QCOMPARE(bits(f.max_down), bits(g.max_down));
}

QTEST_GUILESS_MAIN(Tst_batch_means)
#include "tst_batch_means.moc"
