/*
 * Checks the random generators against values worked out by hand and against the statistics of
 * their laws. The generators draw integers from 0 to 32767 out of random_source, whose state the
 * tests share, so a test first settles what it will deliver: a Script replays chosen integers,
 * while seed() starts the engine at a known place for the sampling tests. Expected values follow
 * from U = r / 32767, which can be exactly 0 and exactly 1.
 */
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Feeds the given integers to the generators while it lives, counting how many are taken.
class Script
{
public:
    explicit Script(std::vector<int> first_values) : values(std::move(first_values)) {}

    // Can be replaced in mid-test, but taken runs on, so the new list is entered at taken % size.
    std::vector<int> values;
    std::size_t taken = 0;

private:
    // Declared last, so the list and the counter exist before the lambda can run and outlive it.
    // The lambda holds this, so a Script must stay where it was built. The index wraps, {0, 32767}
    // giving 0, 32767, 0 and so on; an empty list would divide by zero.
    random_source::Scripted_source source{[this] { return values.at(taken++ % values.size()); }};
};

} // namespace

class Tst_generators : public QObject
{
    Q_OBJECT

private slots:
    void uniform_ends_and_middle_data();
    void uniform_ends_and_middle();
    void exp_at_uniform_ends();
    void veib_at_uniform_ends();
    void norm_takes_twelve_in_order();
    void norm_bounds_data();
    void norm_bounds();
    void norm_block_equals_single_draws();
    void degenerate_arguments();
    void log2_scaled_values();

    void engine_repeats_with_seed();
    void scripted_scope_leaves_the_engine_where_it_stood();
    void engine_covers_fifteen_bits();
    void sample_means_match_laws_data();
    void sample_means_match_laws();
};

void Tst_generators::uniform_ends_and_middle_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<double>("u");
    QTest::newRow("0") << 0 << 0.0;
    QTest::newRow("32767") << 32767 << 1.0;
    QTest::newRow("16384") << 16384 << 16384 / 32767.0;
}

void Tst_generators::uniform_ends_and_middle()
{
    QFETCH(int, r);
    QFETCH(double, u);
    Script script({r});
    QCOMPARE(rand_uniform(), u);
    QCOMPARE(script.taken, std::size_t(1));
}

void Tst_generators::exp_at_uniform_ends()
{
    // The value is -ln(U) / rate, so U = 1 gives 0 and U = 0 infinity.
    Script script({32767, 0});
    QCOMPARE(rand_exp(0.5), 0.0);
    QCOMPARE(rand_exp(0.5), std::numeric_limits<double>::infinity());
    // Rate 0: infinite below U = 1, not a number at U = 1.
    script.values = {100};
    QCOMPARE(rand_exp(0.0), std::numeric_limits<double>::infinity());
    script.values = {32767};
    QVERIFY(std::isnan(rand_exp(0.0)));
}

void Tst_generators::veib_at_uniform_ends()
{
    // The ends are swapped against the exponential law, since the logarithm is of 1 - U: U = 0
    // gives (-3 ln 1)^(1/2) = 0.
    Script script({0, 32767});
    QCOMPARE(rand_veib(2.0, 3.0), 0.0);
    QCOMPARE(rand_veib(2.0, 3.0), std::numeric_limits<double>::infinity());
    QCOMPARE(script.taken, std::size_t(2));
}

void Tst_generators::norm_takes_twelve_in_order()
{
    // Twelve draws of 1.0 give the top of the range, twelve of 0.0 the bottom.
    Script script({32767});
    // The value is m + sigma * (sum - 6): 10 + 2 * (12 - 6) = 22, and for zeros 10 + 2 * (0 - 6) =
    // -2.
    QCOMPARE(rand_norm(10.0, 2.0), 22.0);
    QCOMPARE(script.taken, std::size_t(12));
    script.values = {0};
    QCOMPARE(rand_norm(10.0, 2.0), -2.0);
    QCOMPARE(script.taken, std::size_t(24));

    // Only the sum matters: a sequence and its mirror image give the same value.
    script.values = {0, 32767};
    // With 24 draws taken the index starts at 24 % 2 = 0. Six zeros and six ones sum to 6, which
    // leaves m.
    const double alternating = rand_norm(5.0, 1.0);
    QCOMPARE(alternating, 5.0);
}

void Tst_generators::norm_bounds_data()
{
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("sigma");
    QTest::newRow("m 1, sigma 1") << 1.0 << 1.0;
    QTest::newRow("m 100, sigma 10") << 100.0 << 10.0;
    QTest::newRow("m 0, sigma 3") << 0.0 << 3.0;
}

void Tst_generators::norm_bounds()
{
    QFETCH(double, m);
    QFETCH(double, sigma);
    random_source::seed(7);
    bool negative = false;
    for (int i = 0; i < 20000; ++i) {
        const double v = rand_norm(m, sigma);
        QVERIFY(v >= m - 6 * sigma - 1e-9);
        QVERIFY(v <= m + 6 * sigma + 1e-9);
        negative = negative || v < 0;
    }
    // Values below zero must not be cut off. With m 1 and sigma 1 about one in six is negative;
    // with m 100 and sigma 10 the lowest possible value is 40, so nothing is asked.
    if (m < 3 * sigma)
        QVERIFY(negative);
}

void Tst_generators::norm_block_equals_single_draws()
{
    // Also after a single draw that leaves the rest of an engine word.
    random_source::seed(31);
    rand_uniform();
    std::vector<double> block(100);
    rand_norm_n(50.0, 5.0, block.data(), int(block.size()));
    // The same seed and the same single draw put the engine back where the block began; both ways
    // must then take the same integers in the same order.
    random_source::seed(31);
    rand_uniform();
    for (double value : block)
        QCOMPARE(rand_norm(50.0, 5.0), value);
}

void Tst_generators::degenerate_arguments()
{
    // U is about 0.61 and -ln(1 - U) about 0.94, so b = 1 stays below 1 and b = 100 gives 94.
    Script script({20000});
    QCOMPARE(rand_veib(2.0, 0.0), 0.0);
    // Shape 0: the exponent is infinite, so x = -b ln(1 - U) below 1 gives 0, above 1 infinity.
    QCOMPARE(rand_veib(0.0, 1.0), 0.0);
    QCOMPARE(rand_veib(0.0, 100.0), std::numeric_limits<double>::infinity());
    QCOMPARE(rand_norm(7.5, 0.0), 12 * (7.5 / 12));
    QCOMPARE(rand_norm(0.0, 0.0), 0.0);
}

void Tst_generators::log2_scaled_values()
{
    // For arguments (x, y) the result is y * ln 2 / x, and 0 for x = 0 whatever y is.
    QCOMPARE(log2_scaled(0.0, 123.0), 0.0);
    QCOMPARE(log2_scaled(0.0, -5.0), 0.0);
    QCOMPARE(log2_scaled(1.0, 1.0), std::log(2.0));
    QVERIFY(std::abs(log2_scaled(2.0, 10.0) - 10.0 * std::log(2.0) / 2.0) < 1e-12);
}

void Tst_generators::engine_repeats_with_seed()
{
    random_source::seed(12345);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(random_source::next());
    random_source::seed(12345);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(random_source::next(), first[i]);
    // Unrelated sequences agree at a given place once in 32768, so about 0.003 matches are
    // expected in 100.
    random_source::seed(12346);
    int same = 0;
    for (int i = 0; i < 100; ++i)
        same += random_source::next() == first[i];
    QVERIFY(same < 5);
}

void Tst_generators::scripted_scope_leaves_the_engine_where_it_stood()
{
    random_source::seed(77);
    const int first = random_source::next();
    const int second = random_source::next();
    random_source::seed(77);
    QCOMPARE(random_source::next(), first);
    {
        // Scripted draws must not use up engine values: the engine stands just after first and has
        // to go on with second.
        const random_source::Scripted_source script([] { return 5; });
        QVERIFY(random_source::is_scripted());
        QCOMPARE(random_source::next(), 5);
        QCOMPARE(random_source::next(), 5);
    }
    QVERIFY(!random_source::is_scripted());
    QCOMPARE(random_source::next(), second);
}

void Tst_generators::engine_covers_fifteen_bits()
{
    // Chi-square over 64 cells of the 15-bit range, and each bit about half set.
    random_source::seed(99);
    // 2^20 draws over 2^15 values give about 32 of each, so both ends are practically certain to
    // turn up.
    const int draws = 1 << 20;
    std::vector<int> cells(64, 0);
    std::vector<int> bits(15, 0);
    int lowest = 32767, highest = 0;
    for (int i = 0; i < draws; ++i) {
        const int r = random_source::next();
        QVERIFY(r >= 0 && r <= 32767);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        // 512 values share a cell: 32767 >> 9 = 63.
        ++cells[r >> 9];
        for (int b = 0; b < 15; ++b)
            bits[b] += (r >> b) & 1;
    }
    QCOMPARE(lowest, 0);
    QCOMPARE(highest, 32767);
    const double expected = draws / 64.0;
    double chi2 = 0;
    for (int c : cells)
        chi2 += (c - expected) * (c - expected) / expected;
    QVERIFY2(chi2 < 110, qPrintable(QString::number(chi2))); // 63 degrees of freedom
    // A fair bit's count has deviation sqrt(2^20 / 4) = 512, so it may stray 2560 from the half.
    for (int count : bits)
        QVERIFY(std::abs(count - draws / 2) < 5 * std::sqrt(draws / 4.0));
}

void Tst_generators::sample_means_match_laws_data()
{
    QTest::addColumn<int>("law");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");
    QTest::newRow("uniform") << -1 << 0.0 << 0.0 << 0.5 << std::sqrt(1.0 / 12);
    QTest::newRow("exp rate 1e-3") << int(DIST_EXP) << 1e-3 << 0.0 << 1000.0 << 1000.0;
    QTest::newRow("normal 100, 15") << int(DIST_NORM) << 100.0 << 15.0 << 100.0 << 15.0;
    // Shape 2, b = 100: mean b^(1/2) * Gamma(1.5).
    QTest::newRow("weibull 2, 100")
        << int(DIST_VEIB) << 2.0 << 100.0 << std::sqrt(100.0) * std::tgamma(1.5)
        << std::sqrt(100.0 * (1 - std::tgamma(1.5) * std::tgamma(1.5)));
}

void Tst_generators::sample_means_match_laws()
{
    QFETCH(int, law);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, mean);
    QFETCH(double, deviation);
    random_source::seed(2024);
    const int n = 200000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        double v;
        switch (law) {
        case DIST_EXP:
            // U = 0 gives +inf with probability 1/32768; the mean is of the finite draws.
            do
                v = rand_exp(a);
            while (std::isinf(v));
            break;
        case DIST_NORM:
            v = rand_norm(a, b);
            break;
        case DIST_VEIB:
            // Here U = 1 gives infinity. A single infinite draw would make the sum infinite and
            // the deviation not a number.
            do
                v = rand_veib(a, b);
            while (std::isinf(v));
            break;
        default:
            v = rand_uniform();
        }
        sum += v;
        sum2 += v * v;
    }
    const double sample_mean = sum / n;
    const double sample_sd = std::sqrt(sum2 / n - sample_mean * sample_mean);
    // Five standard errors of the mean: for the exponential row 5 * 1000 / 447, about 11.2.
    const double tolerance = 5 * deviation / std::sqrt(double(n));
    QVERIFY2(std::abs(sample_mean - mean) < tolerance,
             qPrintable(QString("mean %1, expected %2").arg(sample_mean).arg(mean)));
    QVERIFY2(std::abs(sample_sd - deviation) < 0.02 * deviation,
             qPrintable(QString("deviation %1, expected %2").arg(sample_sd).arg(deviation)));
}

QTEST_APPLESS_MAIN(Tst_generators)
#include "tst_generators.moc"
