/*
 * Checks how a reported figure is judged against the values that simulated runs gave. The share is
 * the part of the defined values that lie at least as far from their median as the reported one,
 * and a small share makes the figure implausible. Impossible figures, missing data and too few
 * runs have verdicts of their own, and the rows fix which of them wins when several apply. Later
 * tests cover the z score, the bounds of the three figures, judging them together, and the Russian
 * texts.
 */
#include "simulation/verdict.h"

#include <QTest>

#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// 1, 2, ..., n: median (n + 1) / 2.
QList<double> one_to(int n)
{
    QList<double> values;
    for (int i = 1; i <= n; ++i)
        values.append(i);
    return values;
}

} // namespace

class Tst_verdict : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("runs");
        QTest::addColumn<std::optional<double>>("reported");
        QTest::addColumn<double>("largest");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<double>("share");
        using R = std::optional<double>;
        // Larger than any value reported in the rows, so the bound decides nothing where it is
        // used.
        const double no_bound = 1e9;
        // |x - 500.5| >= 499.5: 1 and 1000.
        QTest::newRow("at the edge")
            << one_to(1000) << 1000 << R(1000) << no_bound << Verdict::Implausible << 0.002;
        // 2000 lies 1499.5 from the median and no run lies beyond 499.5, hence a share of 0.
        QTest::newRow("beyond") << one_to(1000) << 1000 << R(2000) << no_bound
                                << Verdict::Implausible << 0.0;
        // |x - 500.5| >= 494.5: 1..6 and 995..1000.
        QTest::newRow("just inside")
            << one_to(1000) << 1000 << R(995) << no_bound << Verdict::Plausible << 0.012;
        // At distance 0 every run is at least as far away, which makes the share 1.
        QTest::newRow("at the median")
            << one_to(1000) << 1000 << R(500.5) << no_bound << Verdict::Plausible << 1.0;
        // Together with the next row this pins the limit: a share of 0 from 199 runs is no verdict
        // yet, from 200 runs it is.
        QTest::newRow("below the runs' share")
            << one_to(199) << 199 << R(1000) << no_bound << Verdict::Too_few_runs << 0.0;
        QTest::newRow("200 runs") << one_to(200) << 200 << R(1000) << no_bound
                                  << Verdict::Implausible << 0.0;
        QTest::newRow("nothing reported")
            << one_to(1000) << 1000 << R() << no_bound << Verdict::No_data << qQNaN();
        // 499 values from 1000 runs is under half, so there is no share even though a figure was
        // reported.
        QTest::newRow("undefined in most runs")
            << one_to(499) << 1000 << R(3) << no_bound << Verdict::No_data << qQNaN();
        // Exactly half is enough. The share of 1 also shows that it is taken of the 500 defined
        // values, not of the 1000 runs.
        QTest::newRow("defined in half")
            << one_to(500) << 1000 << R(250.5) << no_bound << Verdict::Plausible << 1.0;
        // Beyond what any run gives, however near the runs' median.
        QTest::newRow("above the largest")
            << one_to(1000) << 1000 << R(500.5) << 500.0 << Verdict::Impossible << 1.0;
        // The bound itself is still possible. 500 lies 0.5 from the median, as near as the nearest
        // runs, 500 and 501, so the share is 1.
        QTest::newRow("at the largest")
            << one_to(1000) << 1000 << R(500) << 500.0 << Verdict::Plausible << 1.0;
        QTest::newRow("negative") << one_to(1000) << 1000 << R(-0.001) << no_bound
                                  << Verdict::Impossible << 0.0;
        // This row and the next show that Impossible goes before Too_few_runs and before No_data,
        // while the share is still worked out as it would be without the bound.
        QTest::newRow("above the largest, few runs")
            << one_to(199) << 199 << R(300) << 200.0 << Verdict::Impossible << 0.0;
        QTest::newRow("above the largest, undefined in most runs")
            << one_to(499) << 1000 << R(600) << 500.0 << Verdict::Impossible << qQNaN();
        QTest::newRow("a bound that is not a number")
            << one_to(1000) << 1000 << R(500.5) << qQNaN() << Verdict::Impossible << 1.0;
    }
    void verdicts()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, runs);
        QFETCH(std::optional<double>, reported);
        QFETCH(double, largest);
        QFETCH(Verdict, verdict);
        QFETCH(double, share);
        const Figure_verdict judged = judge_reported(values, runs, reported, largest);
        QCOMPARE(judged.verdict, verdict);
        // NaN in the column asks for no share: nothing was reported, or under half of the runs
        // defined the figure.
        if (std::isnan(share))
            QVERIFY(std::isnan(judged.share));
        else
            QCOMPARE(judged.share, share);
    }

    void z_against_mean_and_deviation()
    {
        // Mean 3, sample deviation sqrt(2.5).
        const Figure_verdict judged =
            judge_reported({1, 2, 3, 4, 5}, 5, 3 + 2 * std::sqrt(2.5), 10);
        // The squared deviations 4, 1, 0, 1 and 4 add up to 10, and 10 / (5 - 1) = 2.5. The
        // reported value was put two deviations above the mean.
        QCOMPARE(judged.z, 2.0);
        QCOMPARE(judge_reported({1, 2, 3, 4, 5}, 5, 3, 10).z, 0.0);
    }

    // Кг is a share of the test time; no mean period outlasts the test.
    void largest_by_figure()
    {
        QCOMPARE(largest_possible(figure_table[0], 1e4), 1.0);
        QCOMPARE(largest_possible(figure_table[1], 1e4), 1e4);
        QCOMPARE(largest_possible(figure_table[2], 1e4), 1e4);
        Judged_runs against;
        against.runs = 200;
        against.test_time = 1000;
        for (QList<double> &values : against.defined)
            values = one_to(200);
        // 1.2 is over the bound of 1 and 1001 over the test time of 1000. 1000 is just at its
        // bound, so the runs decide: none of 1..200 lies that far from 100.5.
        const std::array<Figure_verdict, 3> judged = judge_figures(against, {1.2, 1000.0, 1001.0});
        QCOMPARE(judged[0].verdict, Verdict::Impossible);
        QCOMPARE(judged[1].verdict, Verdict::Implausible);
        QCOMPARE(judged[2].verdict, Verdict::Impossible);
        // At the bounds: judged by the share alone.
        const std::array<Figure_verdict, 3> within =
            judge_figures(against, {1.0, std::nullopt, 0.0});
        // 1.0 lies 99.5 from the median 100.5, as do 1 and 200: 2 of 200 runs, a share of 0.01.
        // The 0.0 further down lies 100.5 away, farther than any run.
        QCOMPARE(within[0].verdict, Verdict::Plausible);
        QCOMPARE(within[0].share, 0.01);
        QCOMPARE(within[1].verdict, Verdict::No_data);
        QCOMPARE(within[2].verdict, Verdict::Implausible);
    }

    void texts()
    {
        QCOMPARE(verdict_text(Verdict::Plausible), QString("правдоподобно"));
        QCOMPARE(verdict_text(Verdict::Implausible), QString("неправдоподобно"));
        QCOMPARE(verdict_text(Verdict::Impossible), QString("невозможно"));
        QCOMPARE(verdict_text(Verdict::Too_few_runs), QString("мало прогонов"));
        QCOMPARE(verdict_text(Verdict::No_data), QString("нет данных"));
    }
};

QTEST_GUILESS_MAIN(Tst_verdict)
#include "tst_verdict.moc"
