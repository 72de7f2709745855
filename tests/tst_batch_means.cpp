/*
 * Checks how a simulated run divides its system periods among slice_count equal slices of the test
 * time. The tests seed the shared random source, run a System_model, and add up the same periods
 * independently from the recorded intervals or from the slices. They ask that a period count in
 * the slice where it closes, that the slices sum to the run's totals, and that slicing leave those
 * totals the same to the last bit. Seeding has to come before each run, or the drawn periods would
 * depend on what ran earlier.
 */
#include "model/Assignment.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"

#include <QTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// QCOMPARE takes doubles as equal when they are merely close. Comparing their bit patterns shows a
// difference in the last bit as well.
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
    // Parameters for all three laws at once, of which kinds selects the ones in use. The
    // exponential mean is 1 / 0.02 = 50 h, in line with the normal law's 50.
    a.params[STAGE_BEZOTKAZ] = Stage_params{.niu = 1.5, .liambda = 0.02, .sigma = 10, .t1 = 50};
    a.params[STAGE_VOSST] = Stage_params{.liambda = 0.05};
    a.test_time = test_time;
    return a;
}

// The system periods of the lists in the order they closed.
QList<Interval> by_close(const QList<Interval> &up, const QList<Interval> &down)
{
    // Up and down periods come in separate lists and are merged here by their end. The order
    // matters to the callers, since floating-point sums depend on the order of adding.
    QList<Interval> all = up + down;
    std::stable_sort(all.begin(), all.end(),
                     [](const Interval &x, const Interval &y) { return x.end < y.end; });
    return all;
}

} // namespace

class Tst_batch_means : public QObject
{
    Q_OBJECT

private slots:
    void periods_count_in_the_slice_they_close();
    void slices_sum_to_the_run_totals_data();
    void slices_sum_to_the_run_totals();
    void slices_leave_the_totals_unchanged();
};

// Works out the slices a second time from the records, which must therefore be complete. With a
// test of 2 × 10^5 h, a period counts as a whole in the slice of its end, even when it began in an
// earlier one.
void Tst_batch_means::periods_count_in_the_slice_they_close()
{
    // About 35 000 events, every record kept.
    const Assignment a = assignment_with(DIST_EXP, 2e5);
    random_source::seed(5);
    System_model model;
    QList<Interval> elem, up, down;
    const Run_result result = model.run(a, elem, up, down);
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
        // Makes sure that each slice holds enough periods for the comparison to mean something;
        // empty slices would agree with anything.
        QVERIFY2(s.up_periods > 100, which);
        QCOMPARE(s.up_periods, expected[k].up_periods);
        QCOMPARE(s.down_periods, expected[k].down_periods);
        // Counts must be equal, but times only to nine digits, because the two sums may round
        // differently on the way.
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
    // The budget is far below the events of 10^6 h, so the records stop early while the totals and
    // slices must go on to the end.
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
    // Without a budget the overload that keeps no records is used, so both ways of running are
    // covered.
    const Run_result result =
        record_budget < 0 ? model.run(a) : model.run(a, elem, up, down, record_budget);
    // If the records were not cut, the last row would not test what its name says.
    QVERIFY(record_budget < 0 || result.records_cut());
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
    // The slices are summed apart and then together, which rounds otherwise than one running sum,
    // so a small relative difference is allowed.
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
    // Adding without a position in time gives totals that are not sliced. The periods go in by
    // their end, the order that the exact comparison below relies on.
    Period_totals plain;
    for (const Interval &period : by_close(up, down))
        plain.add(period.state, period.end - period.start);
    const Period_totals &sliced = result.periods;
    QVERIFY(sliced.sliced() && !plain.sliced());
    QCOMPARE(sliced.up_periods, plain.up_periods);
    QCOMPARE(sliced.down_periods, plain.down_periods);
    QCOMPARE(bits(sliced.up_time), bits(plain.up_time));
    QCOMPARE(bits(sliced.down_time), bits(plain.down_time));
    // The derived figures are compared as well, the longest periods among them, which the sums
    // alone would not show.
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
