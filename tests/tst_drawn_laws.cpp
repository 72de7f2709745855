#include "model/drawn_laws.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"
#include "simulation/run_statistics.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// U = r / N.
constexpr int big_n = 32767;

void compare_relative(double actual, double expected, double tolerance)
{
    QVERIFY2(
        std::abs(actual - expected) <= tolerance * std::abs(expected),
        qPrintable(QString("%1 against %2").arg(actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
}

// Group 0 with exponential repair at rate 0.02 1/h (2000 in units of 10^-5)
// over 10^7 h.
Assignment group0(Dist_kind failure_kind)
{
    Assignment a;
    a.gruppa = 0;
    a.element_count = 3;
    a.kinds[STAGE_BEZOTKAZ] = failure_kind;
    a.kinds[STAGE_VOSST] = DIST_EXP;
    a.params[STAGE_VOSST].liambda = 0.02;
    a.test_time = 1e7;
    return a;
}

Assignment weibull_03()
{
    Assignment a = group0(DIST_VEIB);
    a.params[STAGE_BEZOTKAZ].niu = 0.3;
    a.params[STAGE_BEZOTKAZ].t1 = 2;
    return a;
}

// m / sigma = 0.5: about 31 % of the normal periods count as 0.
Assignment normal_half()
{
    Assignment a = group0(DIST_NORM);
    a.params[STAGE_BEZOTKAZ].t1 = 50;
    a.params[STAGE_BEZOTKAZ].sigma = 100;
    return a;
}

// E[(S - c)+] for S the sum of twelve continuous uniforms on [0, 1], from
// its distribution function (1/12!) sum (-1)^k C(12, k) (x - k)+^12:
// E[(c - S)+] integrates it, and E[S] = 6.
double irwin_hall_positive_part(double c)
{
    long double below = 0;
    long double binomial = 1;
    long double factorial = 1;
    for (int k = 1; k <= 13; ++k)
        factorial *= k;
    for (int k = 0; k <= 12; ++k) {
        if (c > k)
            below += (k % 2 ? -1 : 1) * binomial * std::pow((long double)(c - k), 13);
        binomial = binomial * (12 - k) / (k + 1);
    }
    return double(6 - c + below / factorial);
}

} // namespace

class Tst_drawn_laws : public QObject
{
    Q_OBJECT

private slots:
    void exponential_mean_as_drawn();
    void exponential_mean_is_the_same_everywhere();
    void weibull_mean_as_drawn_data();
    void weibull_mean_as_drawn();
    void weibull_laws_whose_periods_never_end();
    void uniform_sum_against_every_outcome_data();
    void uniform_sum_against_every_outcome();
    void uniform_sum_against_integer_counts();
    void uniform_sum_of_the_normal_generator();
    void normal_mean_as_drawn_data();
    void normal_mean_as_drawn();
    void system_values_as_drawn_data();
    void system_values_as_drawn();
    void simulation_finds_the_weibull_mean_as_drawn();
};

void Tst_drawn_laws::exponential_mean_as_drawn()
{
    // r = 1..N, each with probability 1/N after the redraw of r = 0.
    long double sum = 0;
    for (int r = 1; r <= big_n; ++r)
        sum += std::log((long double)big_n / r);
    const double per_rate = double(sum / big_n);
    QVERIFY(std::abs(per_rate - 0.99981330) < 5e-9);
    const Law_mean mean = drawn_exp_mean(2);
    QCOMPARE(mean.exactness, Exactness::Exact);
    compare_relative(mean.mean, per_rate / 2, 1e-13);
    compare_relative(drawn_law_mean({DIST_EXP, 0.02, 0.0}).mean, per_rate / 0.02, 1e-13);

    const Law_mean never = drawn_exp_mean(0);
    QCOMPARE(never.exactness, Exactness::Not_applicable);
    QCOMPARE(never.why, "its periods never end");
}

// To the last bit on every system: as glibc computes ln N - ln N! / N.
void Tst_drawn_laws::exponential_mean_is_the_same_everywhere()
{
    QCOMPARE(std::bit_cast<std::uint64_t>(drawn_exp_mean(1).mean),
             std::bit_cast<std::uint64_t>(0x1.ffe787755c2dp-1));
#ifdef __GLIBC__
    // Computed by the library at run time, not by the compiler.
    volatile double n = big_n;
    const double computed = std::log(n) - std::lgamma(n + 1) / n;
    QCOMPARE(std::bit_cast<std::uint64_t>(drawn_exp_mean(1).mean),
             std::bit_cast<std::uint64_t>(computed));
#endif
}

void Tst_drawn_laws::weibull_mean_as_drawn_data()
{
    QTest::addColumn<double>("niu");
    QTest::addColumn<double>("b");
    // 1 - (mean as drawn) / (b^(1/nu) Gamma(1 + 1/nu)), and its tolerance.
    QTest::addColumn<double>("shortfall");
    QTest::addColumn<double>("within");
    // Shape 1 is the exponential law of rate 1 / b.
    QTest::newRow("nu 1") << 1.0 << 250.0 << 1 - 0.99981330 << 5e-9;
    QTest::newRow("nu 0.5") << 0.5 << 1e6 << 1.15e-3 << 0.005e-3;
    QTest::newRow("nu 0.3") << 0.3 << 2.0 << 7.1e-3 << 0.05e-3;
    QTest::newRow("nu 2") << 2.0 << 1e6 << 0.0 << 1e-4;
}

void Tst_drawn_laws::weibull_mean_as_drawn()
{
    QFETCH(double, niu);
    QFETCH(double, b);
    QFETCH(double, shortfall);
    QFETCH(double, within);
    // r = 0..N-1 after the redraw of U = 1; with j = N - r, 1 - U = j / N.
    long double sum = 0;
    for (int j = 1; j <= big_n; ++j)
        sum += std::pow(std::log((long double)big_n / j), 1.0L / niu);
    const double expected = double(std::pow((long double)b, 1.0L / niu) * sum / big_n);

    const Law_mean mean = drawn_veib_mean(niu, b);
    QCOMPARE(mean.exactness, Exactness::Exact);
    compare_relative(mean.mean, expected, 1e-11);
    const double textbook = veib_mean(niu, b).mean;
    QVERIFY2(std::abs(1 - mean.mean / textbook - shortfall) <= within,
             qPrintable(QString::number(1 - mean.mean / textbook)));
}

void Tst_drawn_laws::weibull_laws_whose_periods_never_end()
{
    // Shape 0: the exponent 1/nu is infinite.
    Law_mean mean = drawn_veib_mean(0, 1000);
    QCOMPARE(mean.exactness, Exactness::Not_applicable);
    QCOMPARE(mean.why, "some of its periods never end");
    // (10^6 ln N)^1000 overflows: the simulation's period is infinite.
    mean = drawn_veib_mean(0.001, 1e6);
    QCOMPARE(mean.exactness, Exactness::Not_applicable);
    QCOMPARE(mean.why, "some of its periods are beyond the range of doubles");
    // Scale 0: every period has length 0.
    mean = drawn_veib_mean(0.5, 0);
    QCOMPARE(mean.exactness, Exactness::Exact);
    QCOMPARE(mean.mean, 0.0);
}

void Tst_drawn_laws::uniform_sum_against_every_outcome_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("count");
    QTest::newRow("twelve of 0..2") << 2 << 12;
    QTest::newRow("five of 0..6") << 6 << 5;
    QTest::newRow("one of 0..4") << 4 << 1;
}

void Tst_drawn_laws::uniform_sum_against_every_outcome()
{
    QFETCH(int, n);
    QFETCH(int, count);
    // Every one of the (n + 1)^count outcomes, read as digits in base n + 1.
    std::vector<std::int64_t> hits(std::size_t(count * n) + 1, 0);
    std::int64_t outcomes = 1;
    for (int i = 0; i < count; ++i)
        outcomes *= n + 1;
    for (std::int64_t outcome = 0; outcome < outcomes; ++outcome) {
        int sum = 0;
        for (std::int64_t rest = outcome; rest > 0; rest /= n + 1)
            sum += int(rest % (n + 1));
        ++hits[std::size_t(sum)];
    }
    const std::vector<double> p = uniform_sum_distribution(n, count);
    QCOMPARE(p.size(), hits.size());
    for (std::size_t s = 0; s < p.size(); ++s)
        compare_relative(p[s], double(hits[s]) / double(outcomes), 1e-13);
}

void Tst_drawn_laws::uniform_sum_against_integer_counts()
{
    // Twelve of 0..20 by direct convolution of exact counts (21^12 < 2^63),
    // down to the tails' 21^-12.
    const int n = 20;
    std::vector<std::uint64_t> counts(1, 1);
    for (int k = 0; k < 12; ++k) {
        std::vector<std::uint64_t> next(counts.size() + n, 0);
        for (std::size_t s = 0; s < counts.size(); ++s)
            for (int r = 0; r <= n; ++r)
                next[s + std::size_t(r)] += counts[s];
        counts = std::move(next);
    }
    const double outcomes = std::pow(21.0, 12);
    const std::vector<double> p = uniform_sum_distribution(n, 12);
    QCOMPARE(p.size(), counts.size());
    for (std::size_t s = 0; s < p.size(); ++s)
        compare_relative(p[s], double(counts[s]) / outcomes, 1e-12);
}

void Tst_drawn_laws::uniform_sum_of_the_normal_generator()
{
    const std::vector<double> p = uniform_sum_distribution(big_n, 12);
    QCOMPARE(p.size(), std::size_t(12 * big_n + 1));
    long double total = 0, first = 0, second = 0;
    for (std::size_t s = 0; s < p.size(); ++s) {
        total += p[s];
        first += p[s] * (long double)s;
        second += p[s] * (long double)s * s;
    }
    const double mean = double(first);
    // Each integer has mean N/2 and variance N(N + 2)/12.
    compare_relative(double(total), 1, 1e-13);
    compare_relative(mean, 6.0 * big_n, 1e-13);
    compare_relative(double(second - first * first), double(big_n) * (big_n + 2), 1e-10);
    // Both tails: all twelve at 0, or all at N.
    compare_relative(p.front(), std::pow(big_n + 1.0, -12), 1e-11);
    compare_relative(p.back(), std::pow(big_n + 1.0, -12), 1e-11);
}

void Tst_drawn_laws::normal_mean_as_drawn_data()
{
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<double>("within");
    // The discrete sum has a variance 1 + 2/N times the continuous one's
    // (Irwin-Hall), which moves the mean of the positive part by a few 10^-5,
    // and by more in the far tail.
    QTest::newRow("m/sigma 0.5") << 50.0 << 100.0 << 1e-4;
    QTest::newRow("mean 0") << 0.0 << 1000.0 << 1e-4;
    QTest::newRow("m/sigma 5") << 500.0 << 100.0 << 1e-4;
    QTest::newRow("m/sigma -3") << -300.0 << 100.0 << 1e-3;
}

void Tst_drawn_laws::normal_mean_as_drawn()
{
    QFETCH(double, m);
    QFETCH(double, sigma);
    QFETCH(double, within);
    const Law_mean mean = drawn_norm_mean(m, sigma);
    QCOMPARE(mean.exactness, Exactness::Exact);
    compare_relative(mean.mean, sigma * irwin_hall_positive_part(6 - m / sigma), within);
}

void Tst_drawn_laws::system_values_as_drawn_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<double>("law_textbook");
    QTest::addColumn<double>("law_as_drawn");
    QTest::addColumn<double>("mut_textbook");
    QTest::addColumn<double>("mut_as_drawn");

    // 2^(10/3) Gamma(13/3) = 93.340 h, as drawn 0.7084 % less; 600 runs of
    // 10^7 h give MUT 370.02 to 371.64 h.
    QTest::newRow("Weibull nu 0.3") << weibull_03() << 93.3403 << 92.6790 << 376.02 << 370.68;
    // 50 Phi(0.5) + 100 phi(0.5) = 69.780 h; as drawn 100 E[(S - 5.5)+] with S
    // the Irwin-Hall sum of twelve; 600 runs give MUT 212.98 to 213.20 h.
    QTest::newRow("normal m/sigma 0.5") << normal_half() << 69.7797 << 69.8930 << 212.47 << 213.15;
}

void Tst_drawn_laws::system_values_as_drawn()
{
    QFETCH(Assignment, assignment);
    QFETCH(double, law_textbook);
    QFETCH(double, law_as_drawn);
    QFETCH(double, mut_textbook);
    QFETCH(double, mut_as_drawn);
    const Law failure = assignment.element_laws(0).failure;
    compare_relative(law_mean(failure).mean, law_textbook, 1e-4);
    compare_relative(drawn_law_mean(failure).mean, law_as_drawn, 1e-4);

    const Exact_values textbook = exact_values(assignment);
    const Exact_values drawn = exact_values_as_drawn(assignment);
    QCOMPARE(textbook.exactness, Exactness::Exact);
    QCOMPARE(drawn.exactness, Exactness::Exact);
    compare_relative(textbook.mean_up, mut_textbook, 2e-5);
    compare_relative(drawn.mean_up, mut_as_drawn, 2e-5);
    // The repair as drawn is 0.99981330 of 50 h; group 0 is down until the
    // first of three repairs.
    compare_relative(textbook.mean_down, 50.0 / 3, 1e-12);
    compare_relative(drawn.mean_down, 50 * 0.99981330 / 3, 1e-8);
}

void Tst_drawn_laws::simulation_finds_the_weibull_mean_as_drawn()
{
#if defined(TEST_UNDER_ADDRESS_SANITIZER)
    QSKIP("600 runs of 10^7 h take minutes under AddressSanitizer");
#endif
    const Assignment assignment = weibull_03();
    random_source::seed(3);
    System_model model;
    QList<double> mut;
    for (int i = 0; i < 600; ++i) {
        QList<Interval> elem, up, down;
        const Run_result result = model.run(assignment, elem, up, down);
        QCOMPARE(result.stop, Run_result::Completed);
        mut.append(compute_figures(up, down).t0);
    }
    const Estimate e = estimate_mean(mut);
    const double as_drawn = exact_values_as_drawn(assignment).mean_up;
    const double textbook = exact_values(assignment).mean_up;
    const QString interval = QString("[%1, %2]").arg(e.low, 0, 'f', 3).arg(e.high, 0, 'f', 3);
    QVERIFY2(e.low <= as_drawn && as_drawn <= e.high, qPrintable(interval));
    QVERIFY2(textbook > e.high, qPrintable(interval));
}

QTEST_APPLESS_MAIN(Tst_drawn_laws)
#include "tst_drawn_laws.moc"
