#include "model/Assignment.h"
#include "model/Random_stream.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Short runs of group 0 (λ = μ = 33 ×10^-5 1/h over 10^4 h): a few periods
// each, so what a stream's first draws share shows in the figures.
Assignment short_run()
{
    Assignment a = Assignment::of_group(0);
    a.params[STAGE_BEZOTKAZ].liambda = 33 * liambda_unit;
    a.params[STAGE_VOSST].liambda = 33 * liambda_unit;
    a.test_time = 1e4;
    return a;
}

Figures run_figures(System_model &model)
{
    QList<Interval> elem, up, down;
    model.run(short_run(), elem, up, down);
    return compute_figures(up, down);
}

double correlation(const std::vector<double> &x, const std::vector<double> &y)
{
    const double n = double(x.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}

std::vector<int> first_integers(Random_stream stream, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(stream.next());
    return values;
}

} // namespace

class Tst_random_stream : public QObject
{
    Q_OBJECT

private slots:
    void a_seed_repeats_its_stream();
    void a_seed_gives_the_same_stream_on_every_build();
    void replication_zero_is_the_seeds_own_stream();
    void streams_are_values();
    void a_run_on_its_own_stream_data();
    void a_run_on_its_own_stream();
    void related_seeds_give_unrelated_runs_data();
    void related_seeds_give_unrelated_runs();
};

void Tst_random_stream::a_seed_repeats_its_stream()
{
    QCOMPARE(first_integers(Random_stream(12345), 64), first_integers(Random_stream(12345), 64));
    QVERIFY(first_integers(Random_stream(12345), 64) != first_integers(Random_stream(12346), 64));
    random_source::seed(12345);
    std::vector<int> program;
    for (int i = 0; i < 64; ++i)
        program.push_back(random_source::next());
    QCOMPARE(program, first_integers(Random_stream(12345), 64));
}

// A seed handed out by a teacher repeats the run on every compiler and
// processor: these are the first integers of seed 1 with any 128-bit multiply.
void Tst_random_stream::a_seed_gives_the_same_stream_on_every_build()
{
    QCOMPARE(first_integers(Random_stream(1), 8),
             std::vector<int>({19519, 8076, 16274, 22325, 16712, 28120, 22919, 17012}));
}

void Tst_random_stream::replication_zero_is_the_seeds_own_stream()
{
    QCOMPARE(first_integers(Random_stream::replication(77, 0), 32),
             first_integers(Random_stream(77), 32));
    QCOMPARE(first_integers(Random_stream::replication(77, 5), 32),
             first_integers(Random_stream::replication(77, 5), 32));
    QVERIFY(first_integers(Random_stream::replication(77, 1), 32)
            != first_integers(Random_stream(77), 32));
    QVERIFY(first_integers(Random_stream::replication(77, 1), 32)
            != first_integers(Random_stream::replication(77, 2), 32));
    // Replication 1 of seed 77 is none of the plain seeds next to it.
    for (std::uint64_t s = 70; s < 90; ++s)
        QVERIFY(first_integers(Random_stream::replication(77, 1), 8)
                != first_integers(Random_stream(s), 8));

    random_source::seed_replication(77, 3);
    std::vector<int> program;
    for (int i = 0; i < 32; ++i)
        program.push_back(random_source::next());
    QCOMPARE(program, first_integers(Random_stream::replication(77, 3), 32));
}

void Tst_random_stream::streams_are_values()
{
    Random_stream a(5);
    a.next();
    Random_stream b = a; // a copy goes on where the original stands
    QCOMPARE(first_integers(b, 16), first_integers(a, 16));
    QCOMPARE(Random_stream::chunk(0x7fffULL << 49, 0), 0x7fff);
    QCOMPARE(Random_stream::chunk(0x7fffULL << 4, 3), 0x7fff);
    QCOMPARE(Random_stream::chunk(0xfULL, 3), 0);
}

void Tst_random_stream::a_run_on_its_own_stream_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("repair");
    QTest::newRow("exponential, drawn in blocks") << 0 << int(DIST_EXP) << int(DIST_EXP);
    QTest::newRow("normal failures") << 1 << int(DIST_NORM) << int(DIST_EXP);
    QTest::newRow("Weibull repairs") << 0 << int(DIST_EXP) << int(DIST_VEIB);
    QTest::newRow("fixed laws") << 2 << int(DIST_EXP) << int(DIST_EXP);
}

// A run drawing from a stream of its own draws what the program's sequence
// seeded alike would, and leaves the program's sequence where it stood.
void Tst_random_stream::a_run_on_its_own_stream()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure);
    QFETCH(int, repair);
    Assignment a = Assignment::of_group(gruppa);
    a.kinds[STAGE_BEZOTKAZ] = Dist_kind(failure);
    a.kinds[STAGE_VOSST] = Dist_kind(repair);
    a.params[STAGE_BEZOTKAZ] = {2.0, 400.0, 300 * liambda_unit, 100.0, 500.0};
    a.params[STAGE_VOSST] = {1.5, 0.02, 2000 * liambda_unit, 10.0, 40.0};
    a.test_time = 1e5;

    System_model model;
    random_source::seed(99);
    QList<Interval> elem, up, down;
    model.run(a, elem, up, down);
    const Figures from_sequence = compute_figures(up, down);
    QVERIFY(elem.size() > 100 && !up.isEmpty());

    random_source::seed(5);
    Random_stream own(99);
    QList<Interval> own_elem, own_up, own_down;
    const Run_result result =
        model.run(a, own_elem, own_up, own_down, System_model::max_events, &own);
    QCOMPARE(own_elem.size(), elem.size());
    QVERIFY(std::equal(
        own_elem.begin(), own_elem.end(), elem.begin(), [](const Interval &x, const Interval &y) {
            return x.row == y.row && x.start == y.start && x.end == y.end && x.state == y.state;
        }));
    QCOMPARE(result.figures().t0, from_sequence.t0);
    QCOMPARE(result.figures().kg, from_sequence.kg);
    QCOMPARE(random_source::next(), first_integers(Random_stream(5), 1).front());

    Random_stream without_records(99);
    QCOMPARE(model.run(a, &without_records).figures().tv, from_sequence.tv);
}

// Over many pairs of runs from related streams (small seeds one or three
// apart, as a teacher hands out 1, 2, 3 ..., or consecutive replications of
// one seed) the figures of the two runs of a pair must not be correlated:
// |r| below 4 / sqrt(pairs). Unmixed seeds give r = +0.09 in t0 at lag 3.
void Tst_random_stream::related_seeds_give_unrelated_runs_data()
{
    QTest::addColumn<int>("lag");
    QTest::addColumn<bool>("replications");
    QTest::newRow("seeds one apart") << 1 << false;
    QTest::newRow("seeds three apart") << 3 << false;
    QTest::newRow("consecutive replications") << 1 << true;
}

void Tst_random_stream::related_seeds_give_unrelated_runs()
{
    QFETCH(int, lag);
    QFETCH(bool, replications);
    constexpr int pairs = 6000;
    System_model model;
    std::vector<double> kg[2], t0[2];
    for (int k = 1; k <= pairs; ++k) {
        const std::uint64_t first = std::uint64_t(k);
        for (int side = 0; side < 2; ++side) {
            if (replications)
                random_source::seed_replication(first, std::uint64_t(k % 50 + side));
            else
                random_source::seed(first + std::uint64_t(side * lag));
            const Figures f = run_figures(model);
            kg[side].push_back(f.kg);
            t0[side].push_back(f.t0);
        }
    }
    const double bound = 4 / std::sqrt(double(pairs));
    const double r_kg = correlation(kg[0], kg[1]);
    const double r_t0 = correlation(t0[0], t0[1]);
    QVERIFY2(std::abs(r_kg) < bound, qPrintable(QString("kg: r = %1").arg(r_kg)));
    QVERIFY2(std::abs(r_t0) < bound, qPrintable(QString("t0: r = %1").arg(r_t0)));
}

QTEST_GUILESS_MAIN(Tst_random_stream)
#include "tst_random_stream.moc"
