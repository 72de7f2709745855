/*
 * Checks judge_reported and verdict_text against fixed expectations. Table rows give it a list of
 * simulated values, a run count and a reported number that may be absent, and verdicts() compares
 * the verdict and share that come back. Two further tests cover the z score and the Russian
 * wording of the four verdicts.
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
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<double>("share");
        using R = std::optional<double>;
        // |x - 500.5| >= 499.5: 1 and 1000.
        QTest::newRow("at the edge")
            << one_to(1000) << 1000 << R(1000) << Verdict::Implausible << 0.002;
        // -5 lies 505.5 from the median, farther than the largest distance among the values,
        // 499.5, so the share is 0.
        QTest::newRow("beyond") << one_to(1000) << 1000 << R(-5) << Verdict::Implausible << 0.0;
        // |x - 500.5| >= 494.5: 1..6 and 995..1000.
        QTest::newRow("just inside")
            << one_to(1000) << 1000 << R(995) << Verdict::Plausible << 0.012;
        QTest::newRow("at the median")
            << one_to(1000) << 1000 << R(500.5) << Verdict::Plausible << 1.0;
        // This row and the next fix the boundary: a report beyond all values is Implausible with
        // 200 runs but undecided with 199.
        QTest::newRow("below the runs' share")
            << one_to(199) << 199 << R(1000) << Verdict::Too_few_runs << 0.0;
        QTest::newRow("200 runs") << one_to(200) << 200 << R(1000) << Verdict::Implausible << 0.0;
        QTest::newRow("nothing reported")
            << one_to(1000) << 1000 << R() << Verdict::No_data << qQNaN();
        // 499 values from 1000 runs are under half, so even a present report gets no verdict; 500
        // values, in the next row, are enough.
        QTest::newRow("undefined in most runs")
            << one_to(499) << 1000 << R(3) << Verdict::No_data << qQNaN();
        QTest::newRow("defined in half")
            << one_to(500) << 1000 << R(250.5) << Verdict::Plausible << 1.0;
    }
    void verdicts()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, runs);
        QFETCH(std::optional<double>, reported);
        QFETCH(Verdict, verdict);
        QFETCH(double, share);
        const Figure_verdict judged = judge_reported(values, runs, reported);
        QCOMPARE(judged.verdict, verdict);
        if (std::isnan(share))
            QVERIFY(std::isnan(judged.share));
        else
            QCOMPARE(judged.share, share);
    }

    void z_against_mean_and_deviation()
    {
        // Mean 3, sample deviation sqrt(2.5).
        const Figure_verdict judged = judge_reported({1, 2, 3, 4, 5}, 5, 3 + 2 * std::sqrt(2.5));
        // The squared deviations add up to 10, and 10 / 4 = 2.5. Dividing by 5 instead would give
        // z of about 2.236.
        QCOMPARE(judged.z, 2.0);
        QCOMPARE(judge_reported({1, 2, 3, 4, 5}, 5, 3).z, 0.0);
    }

    void texts()
    {
        // QString reads these literals as UTF-8, so the source must stay in that encoding.
        QCOMPARE(verdict_text(Verdict::Plausible), QString("правдоподобно"));
        QCOMPARE(verdict_text(Verdict::Implausible), QString("неправдоподобно"));
        QCOMPARE(verdict_text(Verdict::Too_few_runs), QString("мало прогонов"));
        QCOMPARE(verdict_text(Verdict::No_data), QString("нет данных"));
    }
};

QTEST_GUILESS_MAIN(Tst_verdict)
#include "tst_verdict.moc"
