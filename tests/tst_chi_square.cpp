/*
 * Checks chi_square_upper_tail, regularized_gamma_q and pearson_fit against values found another
 * way: closed-form sums, tabulated quantiles, limits at the edges and bins worked out by hand.
 * Slots whose names end in _data fill the rows that Qt Test feeds one by one to the slot of the
 * same name. Most comparisons of tails go through compare_relative, so a tiny probability has to
 * keep as many digits as a large one.
 */
#include "model/chi_square.h"

#include <QTest>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Q(df / 2, x / 2) by the closed forms of whole and half-whole a:
// Q(k, y) = e^-y sum_{j<k} y^j / j!, and
// Q(k + 1/2, y) = erfc(sqrt y) + sum_{j=1..k} e^-y y^(j-1/2) / Gamma(j + 1/2).
double closed_form_upper_tail(double x, int df)
{
    // For odd df the halving drops the half: df = 3 gives k = 1 and one term after erfc, df = 1
    // gives k = 0 and erfc alone. x must be above 0, as log(0) times j = 0 would make the even sum
    // NaN.
    const double y = x / 2;
    const int k = df / 2;
    double sum = 0.0;
    if (df % 2 == 0) {
        // Power, exponential and factorial are joined as logarithms before exp. For df = 124 and x
        // = 1440 the factor e^-720 alone lies below the smallest normal double and would have lost
        // digits.
        for (int j = 0; j < k; ++j)
            sum += std::exp(j * std::log(y) - y - std::lgamma(j + 1.0));
    } else {
        sum = std::erfc(std::sqrt(y));
        for (int j = 1; j <= k; ++j)
            sum += std::exp((j - 0.5) * std::log(y) - y - std::lgamma(j + 0.5));
    }
    return sum;
}

// A failed QVERIFY2 returns from this helper only, so the calling slot runs on to its next
// statement. An expected value of 0 would demand an exact match, and a NaN on either side fails,
// because the comparison is then false.
void compare_relative(double actual, double expected, double tolerance)
{
    QVERIFY2(
        std::abs(actual - expected) <= tolerance * std::abs(expected),
        qPrintable(QString("%1 against %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

} // namespace

class Tst_chi_square : public QObject
{
    Q_OBJECT

private slots:
    void upper_tail_matches_the_closed_forms_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("df");
        // Even and odd df reach both branches of the closed form; 1 leaves its loop without a term
        // and 2 gives it just one.
        for (int df : {1, 2, 3, 10, 11, 117, 124, 125}) {
            // Below, at and far above the mean df, where the tail is tiny.
            for (double x : {0.25, 0.5 * df, double(df), df + 3.0, 2.0 * df + 30, 10.0 * df + 200})
                QTest::addRow("x = %g, df = %d", x, df) << x << df;
        }
    }

    void upper_tail_matches_the_closed_forms()
    {
        QFETCH(double, x);
        QFETCH(int, df);
        compare_relative(chi_square_upper_tail(x, df), closed_form_upper_tail(x, df), 1e-11);
    }

    void upper_tail_at_tabulated_quantiles_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("df");
        QTest::addColumn<double>("p");
        QTest::newRow("df 1, 5 %") << 3.841458820694124 << 1 << 0.05;
        QTest::newRow("df 1, 1 %") << 6.634896601021214 << 1 << 0.01;
        QTest::newRow("df 10, 5 %") << 18.307038053275146 << 10 << 0.05;
        QTest::newRow("df 100, 5 %") << 124.34211340400407 << 100 << 0.05;
        // This quantile lies below the mean of 100, so the tail is nearly the whole distribution;
        // the rows before it test small tails.
        QTest::newRow("df 100, 99 %") << 70.06489492187184 << 100 << 0.99;
    }

    void upper_tail_at_tabulated_quantiles()
    {
        QFETCH(double, x);
        QFETCH(int, df);
        QFETCH(double, p);
        compare_relative(chi_square_upper_tail(x, df), p, 1e-9);
    }

    void gamma_q_at_its_edges()
    {
        // An x of 0 or below leaves the whole mass above it and an infinite x leaves none, while
        // an a that is not positive or an x that is NaN has to come back as NaN.
        QCOMPARE(regularized_gamma_q(3, 0), 1.0);
        QCOMPARE(regularized_gamma_q(3, -2), 1.0);
        QCOMPARE(regularized_gamma_q(3, INFINITY), 0.0);
        QVERIFY(std::isnan(regularized_gamma_q(0, 1)));
        QVERIFY(std::isnan(regularized_gamma_q(-1, 1)));
        QVERIFY(std::isnan(regularized_gamma_q(2, NAN)));
        // a = 1: e^-x, still with its relative precision far out.
        compare_relative(regularized_gamma_q(1, 700), std::exp(-700.0), 1e-12);
    }

    void equal_bins_by_hand()
    {
        const std::array<int, 3> observed{10, 20, 30};
        // The weights need not sum to 1: three equal ones share the 60 values as 20 each.
        const std::array<double, 3> probability{1, 1, 1};
        const std::optional<Pearson_fit> fit = pearson_fit(observed, probability);
        QVERIFY(fit);
        // Each expects 20: (100 + 0 + 100) / 20.
        QCOMPARE(fit->chi_square, 10.0);
        QCOMPARE(fit->degrees_of_freedom, 2);
        // Two degrees of freedom make the tail e^(-x / 2), here with x = 10.
        compare_relative(fit->p_value, std::exp(-5.0), 1e-13);
    }

    void bins_merge_until_each_expects_five()
    {
        // 20 values expected as 1, 1, 6, 10, 1, 1: the first three form a
        // group of 8, the fourth one of 10, and the short tail of 2 joins it.
        const std::array<int, 6> observed{1, 2, 7, 10, 0, 0};
        const std::array<double, 6> probability{0.05, 0.05, 0.3, 0.5, 0.05, 0.05};
        const std::optional<Pearson_fit> fit = pearson_fit(observed, probability);
        QVERIFY(fit);
        // The groups hold 1 + 2 + 7 = 10 values against 8 and 10 + 0 + 0 = 10 against 12, so the
        // statistic is 4 / 8 + 4 / 12 = 0.8333.
        const double chi_square = (10.0 - 8) * (10.0 - 8) / 8 + (10.0 - 12) * (10.0 - 12) / 12;
        compare_relative(fit->chi_square, chi_square, 1e-13);
        QCOMPARE(fit->degrees_of_freedom, 1);
        compare_relative(fit->p_value, std::erfc(std::sqrt(chi_square / 2)), 1e-12);
    }

    void no_fit_without_two_groups_data()
    {
        QTest::addColumn<std::vector<int>>("observed");
        QTest::addColumn<std::vector<double>>("probability");
        // Nine values at one half expect 4.5 per bin, below the five a group needs, so a single
        // group is left and nothing can be compared.
        QTest::newRow("fewer than 10 values")
            << std::vector<int>{4, 5} << std::vector<double>{0.5, 0.5};
        QTest::newRow("nothing observed")
            << std::vector<int>{0, 0} << std::vector<double>{0.5, 0.5};
        QTest::newRow("no probability") << std::vector<int>{40, 50} << std::vector<double>{0, 0};
        QTest::newRow("unequal lengths") << std::vector<int>{40, 50} << std::vector<double>{0.5};
        QTest::newRow("no bins") << std::vector<int>{} << std::vector<double>{};
    }

    void no_fit_without_two_groups()
    {
        QFETCH(std::vector<int>, observed);
        QFETCH(std::vector<double>, probability);
        QVERIFY(!pearson_fit(observed, probability));
    }
};

QTEST_GUILESS_MAIN(Tst_chi_square)
#include "tst_chi_square.moc"
