/*
 * Checks the bin probabilities of the test chart's value axis against what the generator gives.
 * The expected numbers come from three sides: the generator run once over each integer it can
 * draw, the continuous distribution functions, and large seeded samples judged by Pearson's test.
 * Where values are counted, the counting and the probabilities get the same axis end, since bins
 * compare only on one axis. Bin probabilities are conditioned on the value landing on the axis, so
 * checks of plain mass multiply by on_axis first. The last test holds a cache to the direct
 * computation.
 */
#include "Sampled_bins_cache.h"
#include "Test_chart_layout.h"
#include "model/chi_square.h"
#include "model/generators.h"
#include "model/random_source.h"
#include "raster/Bin_index.h"
#include "sampled_bins.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr int bin_count = Bin_index::bin_count;
// The 32768 uniforms r / 32767.
constexpr double uniforms = random_source::max_value + 1;

// Each law reads only some of these: the exponential liambda, the Weibull niu and t1, the normal
// sigma and, as its mean, t1. The data rows leave the others 0.
Stage_params law(double niu, double liambda, double sigma, double t1)
{
    Stage_params p;
    p.niu = niu;
    p.liambda = liambda;
    p.sigma = sigma;
    p.t1 = t1;
    return p;
}

// P(X < x) of the law as a continuous one.
double continuous_cdf(Dist_kind kind, const Stage_params &p, double x)
{
    if (kind == DIST_EXP)
        return x <= 0 ? 0.0 : 1 - std::exp(-p.liambda * x);
    // Any kind but the exponential ends here, so the normal must not be passed in. t1 divides the
    // power of x and is not a scale under it: with niu = 2 and t1 = 100, x = 10 gives 1 - exp(-100
    // / 100) = 0.632.
    return x <= 0 ? 0.0 : 1 - std::exp(-std::pow(x, p.niu) / p.t1);
}

// P(S < s) for S the sum of twelve continuous uniforms on [0, 1] (Irwin-Hall),
// from its lower half, where the alternating sum loses little.
double irwin_hall_cdf(double s)
{
    if (s <= 0)
        return 0.0;
    if (s >= 12)
        return 1.0;
    // The law is symmetric about 6, so F(9) is 1 - F(3). The mirrored argument is below 6, which
    // ends the recursion after one step.
    if (s > 6)
        return 1 - irwin_hall_cdf(12 - s);
    double sum = 0.0;
    double binomial = 1.0;
    for (int k = 0; k <= int(s); ++k) {
        sum += (k % 2 == 0 ? 1 : -1) * binomial * std::pow(s - k, 12);
        // Steps from C(12, k) to C(12, k + 1): 1, then 1 * 12 / 1 = 12, then 12 * 11 / 2 = 66. The
        // division comes last so that the values stay whole.
        binomial = binomial * (12 - k) / (k + 1);
    }
    // tgamma(13) is 12!, the divisor of the Irwin-Hall sum.
    return sum / std::tgamma(13.0);
}

// Each r of 0..32767 once through the generator, counted into its bin.
Bin_counts counted_over_every_r(const std::function<double()> &draw, double x_max)
{
    int r = 0;
    // Draw number k gets r = k only while one value takes exactly one integer. A law that takes
    // more, as the normal does with its twelve, would run past 32767.
    random_source::Scripted_source script([&r] { return r++; });
    const Bin_index bin_of(x_max);
    Bin_counts counts{};
    for (int k = 0; k < int(uniforms); ++k) {
        const int bin = bin_of(draw());
        // A negative index stands for a value off the axis. It is dropped, so the counts can add
        // up to less than 32768, and the shortfall is what on_axis measures.
        if (bin >= 0)
            ++counts[bin];
    }
    return counts;
}

// Draws n values from the running sequence, which init() has seeded, so the counts repeat from run
// to run. Values off the axis are left out here too.
Bin_counts sample_counts(const std::function<double()> &draw, double x_max, int n)
{
    const Bin_index bin_of(x_max);
    Bin_counts counts{};
    for (int k = 0; k < n; ++k) {
        const int bin = bin_of(draw());
        if (bin >= 0)
            ++counts[bin];
    }
    return counts;
}

// Laws whose values are functions of one uniform.
void one_uniform_laws()
{
    // The kind travels as an int and is cast back to Dist_kind after QFETCH. Both one-uniform
    // tests share these rows.
    QTest::addColumn<int>("kind");
    QTest::addColumn<Stage_params>("params");
    QTest::newRow("exponential, rate 0.25") << int(DIST_EXP) << law(0, 0.25, 0, 0);
    QTest::newRow("exponential, rate 2e-5") << int(DIST_EXP) << law(0, 2e-5, 0, 0);
    QTest::newRow("Weibull 2, 100") << int(DIST_VEIB) << law(2, 0, 0, 100);
    QTest::newRow("Weibull 0.5, 3") << int(DIST_VEIB) << law(0.5, 0, 0, 3);
    QTest::newRow("Weibull 5, 1e6") << int(DIST_VEIB) << law(5, 0, 0, 1e6);
}

} // namespace

class Tst_sampled_bins : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each data row as well, so no row depends on how many integers an
    // earlier one took.
    void init() { random_source::seed(5); }

    void one_uniform_laws_count_every_r_data() { one_uniform_laws(); }

    // Every r counted as the generator itself turns it into a value.
    void one_uniform_laws_count_every_r()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        const double x_max = test_x_max(Dist_kind(kind), params);
        const Sampled_bins bins = sampled_bins(Dist_kind(kind), params, x_max);
        const Bin_counts counts = counted_over_every_r(
            [&] {
                return kind == DIST_EXP ? rand_exp(params.liambda)
                                        : rand_veib(params.niu, params.t1);
            },
            x_max);
        int counted = 0;
        for (const int count : counts)
            counted += count;
        // uniforms is a double, so this is no integer division. The share is of all 32768
        // integers, including those whose values fell off the axis.
        QCOMPARE(bins.on_axis, counted / uniforms);
        // The probabilities are shares of the values on the axis, so multiplying by counted, not
        // by 32768, gives the counts back. QCOMPARE allows doubles a tiny relative error only, so
        // a bin with count 0 needs a probability of exactly 0.
        for (int i = 0; i < bin_count; ++i)
            QCOMPARE(bins.probability[i] * counted, double(counts[i]));
    }

    void one_uniform_laws_follow_the_continuous_law_data() { one_uniform_laws(); }

    // Within a few r of the continuous law: each bin holds the r of one
    // interval of U, whose ends the grid of 32768 uniforms misses by less than one step.
    void one_uniform_laws_follow_the_continuous_law()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        const double x_max = test_x_max(Dist_kind(kind), params);
        const Sampled_bins bins = sampled_bins(Dist_kind(kind), params, x_max);
        // Three steps of the grid, 3 / 32768 or about 9.2e-5: an interval of U can gain or lose an
        // integer at either end.
        const double within = 3 / uniforms;
        const double total = continuous_cdf(Dist_kind(kind), params, x_max);
        QVERIFY2(std::abs(bins.on_axis - total) < within,
                 qPrintable(QString::number(bins.on_axis)));
        for (int i = 0; i < bin_count; ++i) {
            const double low = continuous_cdf(Dist_kind(kind), params, i * x_max / bin_count);
            const double high =
                continuous_cdf(Dist_kind(kind), params, (i + 1) * x_max / bin_count);
            // on_axis turns the conditioned probability back into plain mass, which is what the
            // difference of the two distribution values is.
            QVERIFY2(std::abs(bins.probability[i] * bins.on_axis - (high - low)) < within,
                     qPrintable(QString("bin %1: %2 against %3")
                                    .arg(i)
                                    .arg(bins.probability[i])
                                    .arg(high - low)));
        }
    }

    void normal_follows_the_sum_of_twelve_uniforms_data()
    {
        QTest::addColumn<Stage_params>("params");
        QTest::newRow("10, 5: negative values in bin 0") << law(0, 0, 5, 10);
        QTest::newRow("100, 10") << law(0, 0, 10, 100);
        QTest::newRow("30, 5") << law(0, 0, 5, 30);
        QTest::newRow("0, 1000") << law(0, 0, 1000, 0);
    }

    // m - 6 sigma + sigma S: the sum of twelve uniforms on the grid of
    // 32768 differs from the continuous Irwin-Hall law by some 10^-5 in its
    // distribution function (its variance is 1 + 2/32767 times as large).
    void normal_follows_the_sum_of_twelve_uniforms()
    {
        QFETCH(Stage_params, params);
        const double x_max = test_x_max(DIST_NORM, params);
        const Sampled_bins bins = sampled_bins(DIST_NORM, params, x_max);
        const auto cdf = [&](double x) {
            // Solves x = m - 6 sigma + sigma S for S. With m = 10 and sigma = 5, x = 10 gives (10
            // + 20) / 5 = 6, the middle of the sum's range, and x = 30 gives 10.
            return irwin_hall_cdf((x - (params.t1 - 6 * params.sigma)) / params.sigma);
        };
        const double width = x_max / bin_count;
        // Bin 0 takes the values down to -width, as the index truncates toward 0.
        QVERIFY(std::abs(bins.on_axis - (cdf(x_max) - cdf(-width))) < 5e-5);
        for (int i = 0; i < bin_count; ++i) {
            // Only bin 0 is wider than the rest. On an axis to 30 a bin is 30 / 126 = 0.238 wide,
            // and -0.2 truncates to index 0 just as 0.2 does.
            const double low = cdf(i == 0 ? -width : i * width);
            const double high = cdf((i + 1) * width);
            QVERIFY2(std::abs(bins.probability[i] * bins.on_axis - (high - low)) < 3e-5,
                     qPrintable(QString("bin %1: %2 against %3")
                                    .arg(i)
                                    .arg(bins.probability[i])
                                    .arg(high - low)));
        }
    }

    void probabilities_are_conditioned_on_the_axis_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::newRow("normal") << int(DIST_NORM) << law(0, 0, 5, 10);
        QTest::newRow("exponential") << int(DIST_EXP) << law(0, 0.25, 0, 0);
        QTest::newRow("Weibull") << int(DIST_VEIB) << law(0.5, 0, 0, 3);
    }

    void probabilities_are_conditioned_on_the_axis()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        const Sampled_bins bins =
            sampled_bins(Dist_kind(kind), params, test_x_max(Dist_kind(kind), params));
        double total = 0.0;
        for (const double p : bins.probability)
            total += p;
        // Each of these laws can give values past its axis end. Without that, a sum of 1 would not
        // show that the probabilities are conditioned.
        QVERIFY(bins.on_axis < 1);
        QVERIFY(std::abs(total - 1) < 1e-12);
    }

    void a_law_without_values_on_the_axis_has_no_bins_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        // Infinite or undefined values.
        QTest::newRow("exponential, rate 0") << int(DIST_EXP) << law(0, 0, 0, 0);
        // An axis of length 0.
        QTest::newRow("Weibull, shape 0") << int(DIST_VEIB) << law(0, 0, 0, 100);
        QTest::newRow("normal at 0, no deviation") << int(DIST_NORM) << law(0, 0, 0, 0);
    }

    void a_law_without_values_on_the_axis_has_no_bins()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        const Sampled_bins bins =
            sampled_bins(Dist_kind(kind), params, test_x_max(Dist_kind(kind), params));
        // With nothing on the axis there is no mass to divide by. The bins must come out as plain
        // zeros and not as the undefined 0 / 0.
        QCOMPARE(bins.on_axis, 0.0);
        for (const double p : bins.probability)
            QCOMPARE(p, 0.0);
    }

    void a_normal_without_deviation_fills_one_bin()
    {
        // m = 10 on an axis to 20: every value in the middle bin.
        const Sampled_bins bins = sampled_bins(DIST_NORM, law(0, 0, 0, 10), 20);
        // With sigma = 0 each sum of twelve uniforms gives m itself, so nothing falls off the
        // axis.
        QCOMPARE(bins.on_axis, 1.0);
        // 10 / 20 * 126 = 63 exactly: the value stands on the lower edge of bin 63 and belongs to
        // it, not to bin 62.
        QCOMPARE(bins.probability[63], 1.0);
    }

    void a_sample_of_the_law_fits_it_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Stage_params>("params");
        QTest::newRow("normal") << int(DIST_NORM) << law(0, 0, 5, 10);
        QTest::newRow("exponential") << int(DIST_EXP) << law(0, 0.25, 0, 0);
        QTest::newRow("Weibull") << int(DIST_VEIB) << law(2, 0, 0, 100);
    }

    // 2^22 values: the law as drawn, not the continuous one, or the normal's
    // 10^-5 would show.
    void a_sample_of_the_law_fits_it()
    {
        QFETCH(int, kind);
        QFETCH(Stage_params, params);
        const double x_max = test_x_max(Dist_kind(kind), params);
        const Bin_counts counts = sample_counts(
            [&] {
                switch (kind) {
                case DIST_NORM:
                    return rand_norm(params.t1, params.sigma);
                case DIST_VEIB:
                    return rand_veib(params.niu, params.t1);
                default:
                    return rand_exp(params.liambda);
                }
            },
            x_max, 1 << 22);
        const std::optional<Pearson_fit> fit =
            pearson_fit(counts, sampled_bins(Dist_kind(kind), params, x_max).probability);
        QVERIFY(fit);
        // The seed is fixed, so the p-value is the same in each run. A change to the seed, the
        // sample size or the order of draws gives another sample and another p-value.
        QVERIFY2(fit->p_value > 0.001, qPrintable(QString::number(fit->p_value)));
        // Guards against a fit judged on a handful of bins, which would say little about the shape
        // of the law.
        QVERIFY(fit->degrees_of_freedom > 30);
    }

    void exponential_values_do_not_fit_a_normal_law()
    {
        // Mean 10 both, on the normal's axis to 30.
        const Stage_params normal = law(0, 0, 5, 10);
        const double x_max = test_x_max(DIST_NORM, normal);
        // Rate 0.1 gives the mean 1 / 0.1 = 10. About exp(-3), or 5 %, of the values lie past 30
        // and are not counted.
        const Bin_counts counts = sample_counts([] { return rand_exp(0.1); }, x_max, 4096);
        const std::optional<Pearson_fit> fit =
            pearson_fit(counts, sampled_bins(DIST_NORM, normal, x_max).probability);
        QVERIFY(fit);
        QVERIFY2(fit->p_value < 1e-100, qPrintable(QString::number(fit->p_value)));
    }

    void the_cache_follows_every_change_of_law()
    {
        Sampled_bins_cache cache;
        // Compares with ==, without a tolerance: the cached bins must be the very numbers the
        // direct computation gives.
        const auto same = [](const Sampled_bins &a, const Sampled_bins &b) {
            return a.on_axis == b.on_axis && a.probability == b.probability;
        };
        // A failing QVERIFY returns from this lambda only, so the checks after it still run.
        const auto check = [&](Dist_kind kind, const Stage_params &params, double x_max) {
            QVERIFY(same(cache.bins(kind, params, x_max), sampled_bins(kind, params, x_max)));
        };
        check(DIST_EXP, law(0, 0.25, 0, 0), 24);
        // The cache hands out a reference. Asking again for an unchanged law must give the same
        // object, so the addresses are compared.
        const Sampled_bins *first = &cache.bins(DIST_EXP, law(0, 0.25, 0, 0), 24);
        QCOMPARE(&cache.bins(DIST_EXP, law(0, 0.25, 0, 0), 24), first);
        // From here on most calls change one input: the rate, then the axis end, then after the
        // switch to Weibull niu, t1, the kind alone and sigma. An input the cache forgot to
        // compare would return the bins of the call before.
        check(DIST_EXP, law(0, 0.5, 0, 0), 24);
        check(DIST_EXP, law(0, 0.5, 0, 0), 12);
        check(DIST_VEIB, law(2, 0, 0, 100), 12);
        check(DIST_VEIB, law(3, 0, 0, 100), 12);
        check(DIST_VEIB, law(3, 0, 0, 50), 12);
        check(DIST_NORM, law(3, 0, 0, 50), 12);
        check(DIST_NORM, law(3, 0, 4, 50), 12);
        // Back to the first law after others have been asked for, so bins left from any of them
        // would show.
        check(DIST_EXP, law(0, 0.25, 0, 0), 24);
    }
};

QTEST_MAIN(Tst_sampled_bins)
#include "tst_sampled_bins.moc"
