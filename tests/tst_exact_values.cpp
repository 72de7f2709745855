#include "model/exact_values.h"

#include <QTest>

#include <cmath>

namespace {

Assignment exponential(std::int32_t gruppa, double mttf, double mttr)
{
    Assignment a;
    a.gruppa = gruppa;
    a.element_count = gruppa == 1 ? 6 : 3;
    a.params[STAGE_BEZOTKAZ].liambda = 1.0 / mttf;
    a.params[STAGE_VOSST].liambda = 1.0 / mttr;
    return a;
}

// Group 2's fixed laws with the given means: Weibull of shape 1 is the
// exponential law, the normal law keeps 6 sigma below its mean.
Assignment group2(double mttf, double mttr)
{
    Assignment a;
    a.gruppa = 2;
    a.element_count = 3;
    a.kinds[STAGE_BEZOTKAZ] = DIST_NORM; // not read in group 2
    a.params[STAGE_BEZOTKAZ].niu = 1;
    a.params[STAGE_BEZOTKAZ].t1 = mttf;
    a.params[STAGE_BEZOTKAZ].t = mttf;
    a.params[STAGE_BEZOTKAZ].sigma = mttf / 10;
    a.params[STAGE_VOSST].t = 1.0 / mttr;
    return a;
}

void compare_relative(double actual, double expected, double tolerance = 1e-9)
{
    QVERIFY2(
        std::abs(actual - expected) <= tolerance * std::abs(expected),
        qPrintable(QString("%1 against %2").arg(actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
}

} // namespace

class Tst_exact_values : public QObject
{
    Q_OBJECT

private slots:
    void structure_availability_of_each_group_data();
    void structure_availability_of_each_group();
    void hand_computed_cases_data();
    void hand_computed_cases();
    void weibull_mean_follows_the_generators_law();
    void normal_law_is_the_mean_of_its_positive_part();
    void a_law_that_never_ends_does_not_apply_data();
    void a_law_that_never_ends_does_not_apply();
    void a_normal_law_of_deviation_or_mean_0_has_values_data();
    void a_normal_law_of_deviation_or_mean_0_has_values();
    void a_law_that_does_not_apply_outweighs_the_others();
    void a_system_that_never_renews_does_not_apply_data();
    void a_system_that_never_renews_does_not_apply();
    void failures_too_rare_for_doubles_do_not_apply();
    void values_below_normal_doubles_are_approximate();
};

void Tst_exact_values::structure_availability_of_each_group_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<double>("expected");
    // Element availability 0.9: 1 - 0.1^3; 1 - (1 - 0.81)^3; 3 * 0.81 - 2 * 0.729.
    QTest::newRow("group 0, one of three") << 0 << 0.999;
    QTest::newRow("group 1, one of three pairs") << 1 << 0.993141;
    QTest::newRow("group 2, two of three") << 2 << 0.972;
}

void Tst_exact_values::structure_availability_of_each_group()
{
    QFETCH(int, gruppa);
    QFETCH(double, expected);
    const double a[6] = {0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
    compare_relative(structure_availability(gruppa, gruppa == 1 ? 6 : 3, a), expected, 1e-12);
}

void Tst_exact_values::hand_computed_cases_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<double>("availability");
    QTest::addColumn<double>("mean_up");
    QTest::addColumn<double>("mean_down");

    // MTTF 1000 h, MTTR 10 h: element availability A = 100/101, q = 1 - A.
    // Group 0 fails when all three are down: A_s = 1 - q^3, and its down time
    // ends with the first of three repairs: MTTR / 3.
    QTest::newRow("group 0, 1000 h and 10 h")
        << exponential(0, 1000, 10) << 0.99999902940985 << 3434333.3333333 << 10.0 / 3;
    // Group 1: 1 - (1 - A^2)^3; a down period ends with the first pair that
    // works again, in which one or both elements are in repair.
    QTest::newRow("group 1, 1000 h and 10 h")
        << exponential(1, 1000, 10) << 0.99999235002652 << 437906.66485151 << 3.35;
    // Group 2: A^2 (3 - 2A) = 0.999708.
    QTest::newRow("group 2, 1000 h and 10 h")
        << group2(1000, 10) << 0.99970785236547 << 17166.666666667 << 5.0166666666667;
    // MTTF 1000 h, MTTR 500 h: A = 2/3.
    QTest::newRow("group 0, 1000 h and 500 h")
        << exponential(0, 1000, 500) << 26.0 / 27 << 4333.3333333333 << 500.0 / 3;
    QTest::newRow("group 2, 1000 h and 500 h")
        << group2(1000, 500) << 20.0 / 27 << 2500.0 / 3 << 875.0 / 3;
}

void Tst_exact_values::hand_computed_cases()
{
    QFETCH(Assignment, assignment);
    QFETCH(double, availability);
    QFETCH(double, mean_up);
    QFETCH(double, mean_down);
    const Exact_values values = exact_values(assignment);
    QCOMPARE(values.exactness, Exactness::Exact);
    QVERIFY(values.note.isEmpty());
    compare_relative(values.availability, availability);
    compare_relative(values.mean_up, mean_up);
    compare_relative(values.mean_down, mean_down);
    compare_relative(values.mean_up / (values.mean_up + values.mean_down), availability);
}

void Tst_exact_values::weibull_mean_follows_the_generators_law()
{
    // P(X <= x) = 1 - exp(-x^2 / 10^6): scale 1000, mean 1000 * Gamma(1.5).
    const Law_mean mean = veib_mean(2, 1e6);
    QCOMPARE(mean.exactness, Exactness::Exact);
    compare_relative(mean.mean, 886.226925452758);
    compare_relative(veib_mean(1, 250).mean, 250);
    // b^(1/nu) * Gamma(1001) overflows: no value rather than an infinite one.
    QCOMPARE(veib_mean(0.001, 1e6).exactness, Exactness::Not_applicable);
}

void Tst_exact_values::normal_law_is_the_mean_of_its_positive_part()
{
    QCOMPARE(norm_mean(60, 10).exactness, Exactness::Exact);
    QCOMPARE(norm_mean(60, 10).mean, 60.0);
    // Below, the mean of max(X, 0): 10 Phi(1) + 10 phi(1), the clamped law's
    // own mean.
    const Law_mean cut = norm_mean(10, 10);
    QCOMPARE(cut.exactness, Exactness::Exact);
    compare_relative(cut.mean, 10.833154705876863);
    QVERIFY(norm_mean(59.9, 10).mean > 59.9);
    // A fixed period, and a mean of 0: sigma / sqrt(2 pi).
    QCOMPARE(norm_mean(250, 0).mean, 250.0);
    QCOMPARE(norm_mean(0, 0).mean, 0.0);
    compare_relative(norm_mean(0, 100).mean, 39.894228040143268);
}

void Tst_exact_values::a_law_that_never_ends_does_not_apply_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("note_as_drawn");

    Assignment never_repaired = exponential(0, 1000, 10);
    never_repaired.params[STAGE_VOSST].liambda = 0;
    QTest::newRow("exponential rate 0")
        << never_repaired << "exponential repair law with λ = 0: its periods never end"
        << "exponential repair law with λ = 0: its periods never end";

    // 1 - exp(-1/b) of the periods have length 0, the others never end; as
    // drawn, (b ln(N/j))^infinity is infinite wherever b ln(N/j) > 1.
    Assignment shape0 = exponential(1, 1000, 10);
    shape0.kinds[STAGE_BEZOTKAZ] = DIST_VEIB;
    shape0.params[STAGE_BEZOTKAZ].t1 = 1000;
    QTest::newRow("Weibull shape 0")
        << shape0 << "Weibull failure law with ν = 0: its mean is infinite"
        << "Weibull failure law with ν = 0: some of its periods never end";

    Assignment mu0 = group2(1000, 10);
    mu0.params[STAGE_VOSST].t = 0;
    QTest::newRow("group 2 repair rate 0")
        << mu0 << "exponential repair law with μ = 0: its periods never end"
        << "exponential repair law with μ = 0: its periods never end";
}

void Tst_exact_values::a_law_that_never_ends_does_not_apply()
{
    QFETCH(Assignment, assignment);
    QFETCH(QString, note);
    QFETCH(QString, note_as_drawn);
    const Exact_values values = exact_values(assignment);
    QCOMPARE(values.exactness, Exactness::Not_applicable);
    QCOMPARE(values.note, note);
    const Exact_values drawn = exact_values_as_drawn(assignment);
    QCOMPARE(drawn.exactness, Exactness::Not_applicable);
    QCOMPARE(drawn.note, note_as_drawn);
}

void Tst_exact_values::a_normal_law_of_deviation_or_mean_0_has_values_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<double>("mttf");

    // A fixed period of 1000 h: only the mean counts, so the values are those
    // of the exponential case of MTTF 1000 h and MTTR 10 h.
    Assignment fixed = exponential(0, 1000, 10);
    fixed.kinds[STAGE_BEZOTKAZ] = DIST_NORM;
    fixed.params[STAGE_BEZOTKAZ].t1 = 1000;
    QTest::newRow("deviation 0") << fixed << 1000.0;

    // Half the draws count as 0: sigma / sqrt(2 pi) = 398.94 h.
    Assignment centred = fixed;
    centred.params[STAGE_BEZOTKAZ].t1 = 0;
    centred.params[STAGE_BEZOTKAZ].sigma = 1000;
    QTest::newRow("mean 0") << centred << 398.94228040143268;
}

void Tst_exact_values::a_normal_law_of_deviation_or_mean_0_has_values()
{
    QFETCH(Assignment, assignment);
    QFETCH(double, mttf);
    const Exact_values values = exact_values(assignment);
    QCOMPARE(values.exactness, Exactness::Exact);
    QVERIFY(values.note.isEmpty());
    // Group 0: A = MTTF / (MTTF + MTTR), q = 1 - A; the system is down while
    // all three are, and a down period ends with the first of three repairs.
    const double mttr = 10;
    const double q = mttr / (mttf + mttr);
    compare_relative(values.availability, 1 - q * q * q);
    compare_relative(values.mean_down, mttr / 3);
    compare_relative(values.mean_up, (1 - q * q * q) / (3 * q * q * (1 - q) / mttf));
    QCOMPARE(exact_values_as_drawn(assignment).exactness, Exactness::Exact);
}

void Tst_exact_values::a_law_that_does_not_apply_outweighs_the_others()
{
    Assignment a = exponential(0, 1000, 10);
    a.kinds[STAGE_BEZOTKAZ] = DIST_NORM;
    a.params[STAGE_BEZOTKAZ].t1 = 1000;
    a.params[STAGE_BEZOTKAZ].sigma = 500;
    Exact_values values = exact_values(a);
    QCOMPARE(values.exactness, Exactness::Exact);
    QVERIFY(values.availability > 0.999999 && values.availability < 1);

    a.params[STAGE_VOSST].liambda = 0;
    values = exact_values(a);
    QCOMPARE(values.exactness, Exactness::Not_applicable);
    QCOMPARE(values.note, "exponential repair law with λ = 0: its periods never end");
}

void Tst_exact_values::a_system_that_never_renews_does_not_apply_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<QString>("note");

    // Periods of length 0 only: the run's clock stalls.
    Assignment zero = exponential(0, 1000, 10);
    zero.kinds[STAGE_BEZOTKAZ] = DIST_NORM;
    zero.kinds[STAGE_VOSST] = DIST_NORM;
    QTest::newRow("every period 0")
        << zero
        << "normal failure law and normal repair law: every period has length 0, so the "
           "element never renews";

    // Group 2 with every up period of length 0: no single repair brings two
    // of three up, so the system stays down.
    Assignment down = group2(1000, 10);
    down.params[STAGE_BEZOTKAZ].t1 = 0;
    down.params[STAGE_BEZOTKAZ].t = 0;
    down.params[STAGE_BEZOTKAZ].sigma = 0;
    QTest::newRow("group 2 never up")
        << down << "no element's failure changes the system's state, so the system never renews";
}

void Tst_exact_values::a_system_that_never_renews_does_not_apply()
{
    QFETCH(Assignment, assignment);
    QFETCH(QString, note);
    for (const Exact_values &values :
         {exact_values(assignment), exact_values_as_drawn(assignment)}) {
        QCOMPARE(values.exactness, Exactness::Not_applicable);
        QCOMPARE(values.note, note);
    }
}

void Tst_exact_values::failures_too_rare_for_doubles_do_not_apply()
{
    // Weibull nu = 0.01, t1 = 1: MTTF = Gamma(101) = 9.3e157 h, and the
    // three-element coincidences behind a system failure fall below doubles.
    Assignment a = exponential(0, 1000, 50);
    a.kinds[STAGE_BEZOTKAZ] = DIST_VEIB;
    a.params[STAGE_BEZOTKAZ].niu = 0.01;
    a.params[STAGE_BEZOTKAZ].t1 = 1;
    compare_relative(veib_mean(0.01, 1).mean, 9.3326215443944153e157);
    const Exact_values values = exact_values(a);
    QCOMPARE(values.exactness, Exactness::Not_applicable);
    QCOMPARE(values.note, "the system's failures are too rare for the range of doubles");
}

void Tst_exact_values::values_below_normal_doubles_are_approximate()
{
    // MTTF 1e-300 h, MTTR 1e10 h: each element is up 1e-310 of the time, and
    // the system, up while one is, 3e-310: a double of fewer digits. The
    // mean down time, the first of three repairs, is an ordinary double.
    Assignment a = exponential(0, 1e-300, 1e10);
    for (const Exact_values &values : {exact_values(a), exact_values_as_drawn(a)}) {
        QCOMPARE(values.exactness, Exactness::Approximate);
        QCOMPARE(values.note, "some of the values are below the normal range of doubles, with "
                              "fewer digits than shown");
        QVERIFY(values.availability > 0 && values.availability < 1e-309);
    }
    const Exact_values values = exact_values(a);
    compare_relative(values.availability, 3e-310, 1e-6);
    compare_relative(values.mean_down, 1e10 / 3);
    compare_relative(values.mean_up, 1e-300);
}

QTEST_APPLESS_MAIN(Tst_exact_values)
#include "tst_exact_values.moc"
