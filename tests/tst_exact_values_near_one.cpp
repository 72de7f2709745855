#include "model/exact_values.h"

#include <QTest>

#include <cmath>
#include <vector>

// Assignments whose elements are up all but 1e-110 .. 1e-6 of the time,
// against long-run values worked out here in long double from the laws'
// definitions: element unavailabilities from the means, and each group's
// down probability and failure frequency written out as sums of products.

namespace {

using Real = long double;

// U = r / N as the generators draw it.
constexpr int big_n = 32767;

struct Means
{
    Real up;
    Real down;
};

// Textbook means.
Real ref_exp_mean(Real rate)
{
    return 1 / rate;
}

Real ref_veib_mean(Real niu, Real b)
{
    return std::exp(std::log(b) / niu + std::lgamma(1 + 1 / niu));
}

// E[max(X, 0)] for a true normal X, whose mass below -6 sigma is beyond the
// digits compared.
Real ref_norm_mean(Real m, Real sigma)
{
    const Real z = m / sigma;
    const Real cdf = std::erfc(-z / std::sqrt(Real(2))) / 2;
    const Real density = std::exp(-z * z / 2) / std::sqrt(2 * Real(3.14159265358979323846264338L));
    return m * cdf + sigma * density;
}

// Means as drawn: -ln(r / N) / rate over r = 1..N.
Real ref_drawn_exp_mean(Real rate)
{
    Real sum = 0;
    for (int r = 1; r <= big_n; ++r)
        sum += -std::log(Real(r) / big_n);
    return sum / big_n / rate;
}

// (-b ln(1 - r / N))^(1 / niu) over r = 0..N-1.
Real ref_drawn_veib_mean(Real niu, Real b)
{
    Real sum = 0;
    for (int r = 0; r < big_n; ++r)
        sum += std::pow(-b * std::log1p(-Real(r) / big_n), 1 / niu);
    return sum / big_n;
}

// max(m - 6 sigma + sigma R / N, 0) for R the sum of twelve integers uniform
// on 0..N, whose law is built by eleven convolutions.
Real ref_drawn_norm_mean(Real m, Real sigma)
{
    std::vector<Real> p(big_n + 1, Real(1) / (big_n + 1));
    for (int k = 1; k < 12; ++k) {
        std::vector<Real> prefix(p.size() + 1, 0);
        for (std::size_t t = 0; t < p.size(); ++t)
            prefix[t + 1] = prefix[t] + p[t];
        std::vector<Real> next(p.size() + big_n);
        for (std::size_t s = 0; s < next.size(); ++s) {
            const std::size_t high = std::min(s, p.size() - 1) + 1;
            const std::size_t low = s >= std::size_t(big_n) ? s - big_n : 0;
            next[s] = (prefix[high] - prefix[low]) / (big_n + 1);
        }
        p = std::move(next);
    }
    Real sum = 0;
    for (std::size_t r = 0; r < p.size(); ++r)
        sum += p[r] * std::max(m - 6 * sigma + sigma * Real(r) / big_n, Real(0));
    return sum;
}

struct Reference
{
    Real availability;
    Real mean_up;
    Real mean_down;
    Real failure_frequency;
};

// up: each element's mean up and down time.
Reference reference(int gruppa, const std::vector<Means> &elements)
{
    const std::size_t n = elements.size();
    std::vector<Real> a(n), q(n), cycle(n);
    for (std::size_t i = 0; i < n; ++i) {
        cycle[i] = elements[i].up + elements[i].down;
        a[i] = elements[i].up / cycle[i];
        q[i] = elements[i].down / cycle[i];
    }
    Real down = 0;
    Real f = 0;
    if (gruppa == 0) {
        // Down while all three are; element i decides while the other two are down.
        down = q[0] * q[1] * q[2];
        for (std::size_t i = 0; i < 3; ++i)
            f += q[(i + 1) % 3] * q[(i + 2) % 3] / cycle[i];
    } else if (gruppa == 1) {
        // Pairs (0, 1), (2, 3), (4, 5); a pair is down while its first is,
        // or its first is up and its second down.
        Real pair_down[3];
        for (std::size_t k = 0; k < 3; ++k)
            pair_down[k] = q[2 * k] + a[2 * k] * q[2 * k + 1];
        down = pair_down[0] * pair_down[1] * pair_down[2];
        // Element i decides while its partner is up and the other pairs are down.
        for (std::size_t i = 0; i < 6; ++i) {
            const std::size_t k = i / 2;
            f += a[i ^ 1] * pair_down[(k + 1) % 3] * pair_down[(k + 2) % 3] / cycle[i];
        }
    } else {
        // Down while two or three are; element i decides while exactly one
        // of the other two is up.
        down = q[0] * q[1] * q[2] + q[0] * q[1] * a[2] + q[0] * a[1] * q[2] + a[0] * q[1] * q[2];
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t j = (i + 1) % 3, k = (i + 2) % 3;
            f += (a[j] * q[k] + q[j] * a[k]) / cycle[i];
        }
    }
    const Real up = 1 - down;
    return {up, up / f, down / f, f};
}

void compare_relative(double actual, Real expected, const char *what)
{
    const Real error = std::abs((Real(actual) - expected) / expected);
    QVERIFY2(error <= 1e-9L, qPrintable(QString("%1: %2 against %3, relative error %4")
                                            .arg(what)
                                            .arg(actual, 0, 'g', 17)
                                            .arg(double(expected), 0, 'g', 17)
                                            .arg(double(error), 0, 'g', 3)));
}

} // namespace

class Tst_exact_values_near_one : public QObject
{
    Q_OBJECT

private slots:
    void values_match_a_long_double_reference_data();
    void values_match_a_long_double_reference();
};

void Tst_exact_values_near_one::values_match_a_long_double_reference_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<Reference>("textbook");
    QTest::addColumn<Reference>("as_drawn");

    // Group 2's fixed laws: Weibull nu 0.05, t1 2 (MTTF 2^20 * 20! h = 2.6e24 h)
    // for two elements, normal t 100 h, sigma 20 h for the third, repair at
    // mu = 0.02 1/h.
    Assignment weibull = Assignment::of_group(2);
    weibull.params[STAGE_BEZOTKAZ].niu = 0.05;
    weibull.params[STAGE_BEZOTKAZ].t1 = 2;
    weibull.params[STAGE_BEZOTKAZ].t = 100;
    weibull.params[STAGE_BEZOTKAZ].sigma = 20;
    weibull.params[STAGE_VOSST].t = 0.02;
    {
        const Means w{ref_veib_mean(0.05L, 2), ref_exp_mean(0.02L)};
        const Means last{ref_norm_mean(100, 20), ref_exp_mean(0.02L)};
        const Means drawn_w{ref_drawn_veib_mean(0.05L, 2), ref_drawn_exp_mean(0.02L)};
        const Means drawn_last{ref_drawn_norm_mean(100, 20), ref_drawn_exp_mean(0.02L)};
        QTest::newRow("group 2, Weibull MTTF 2.6e24 h")
            << weibull << reference(2, {w, w, last})
            << reference(2, {drawn_w, drawn_w, drawn_last});
    }

    // Group 0, exponential: failure 1e-5 1/h, repair 10 1/h; q = 1e-6.
    Assignment fast_repair = Assignment::of_group(0);
    fast_repair.kinds[STAGE_BEZOTKAZ] = DIST_EXP;
    fast_repair.kinds[STAGE_VOSST] = DIST_EXP;
    fast_repair.params[STAGE_BEZOTKAZ].liambda = 1e-5;
    fast_repair.params[STAGE_VOSST].liambda = 10;
    {
        const Means e{ref_exp_mean(1e-5L), ref_exp_mean(10)};
        const Means drawn{ref_drawn_exp_mean(1e-5L), ref_drawn_exp_mean(10)};
        QTest::newRow("group 0, exponential, q 1e-6")
            << fast_repair << reference(0, {e, e, e}) << reference(0, {drawn, drawn, drawn});
    }

    // Group 0 with q = 1e-110: the down probability q^3 is below the range
    // of doubles, the mean down time MTTR / 3 is not.
    Assignment tiny_repair = fast_repair;
    tiny_repair.params[STAGE_BEZOTKAZ].liambda = 1;
    tiny_repair.params[STAGE_VOSST].liambda = 1e110;
    {
        const Means e{ref_exp_mean(1), ref_exp_mean(1e110L)};
        const Means drawn{ref_drawn_exp_mean(1), ref_drawn_exp_mean(1e110L)};
        QTest::newRow("group 0, exponential, q 1e-110")
            << tiny_repair << reference(0, {e, e, e}) << reference(0, {drawn, drawn, drawn});
    }

    // Group 1: normal failure t1 1 h, sigma 1e6 h (mean 4e5 h), exponential
    // repair at 10 1/h; q = 2.5e-7.
    Assignment wide_normal = Assignment::of_group(1);
    wide_normal.kinds[STAGE_BEZOTKAZ] = DIST_NORM;
    wide_normal.kinds[STAGE_VOSST] = DIST_EXP;
    wide_normal.params[STAGE_BEZOTKAZ].t1 = 1;
    wide_normal.params[STAGE_BEZOTKAZ].sigma = 1e6;
    wide_normal.params[STAGE_VOSST].liambda = 10;
    {
        const Means e{ref_norm_mean(1, 1e6L), ref_exp_mean(10)};
        const Means drawn{ref_drawn_norm_mean(1, 1e6L), ref_drawn_exp_mean(10)};
        QTest::newRow("group 1, normal sigma 1e6 h")
            << wide_normal << reference(1, std::vector<Means>(6, e))
            << reference(1, std::vector<Means>(6, drawn));
    }
}

void Tst_exact_values_near_one::values_match_a_long_double_reference()
{
    QFETCH(Assignment, assignment);
    QFETCH(Reference, textbook);
    QFETCH(Reference, as_drawn);
    const Exact_values values[] = {exact_values(assignment), exact_values_as_drawn(assignment)};
    const Reference *expected[] = {&textbook, &as_drawn};
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(values[k].exactness, Exactness::Exact);
        QVERIFY(values[k].note.isEmpty());
        QVERIFY(values[k].availability <= 1.0);
        compare_relative(values[k].availability, expected[k]->availability, "availability");
        compare_relative(values[k].mean_up, expected[k]->mean_up, "mean up");
        compare_relative(values[k].mean_down, expected[k]->mean_down, "mean down");
        compare_relative(values[k].failure_frequency, expected[k]->failure_frequency,
                         "failure frequency");
    }
}

QTEST_APPLESS_MAIN(Tst_exact_values_near_one)
#include "tst_exact_values_near_one.moc"
