/*
 * Checks that periods looked up in a table leave no trace in the results compared with periods
 * computed one by one. One test goes through the integers of the source for single laws. The
 * others run two models over the same assignment and seed, and compare the results, the records
 * and the integers that come next from the sequence. Equality is of bits throughout for times, so
 * both ways must start from the same state of the sequence.
 */
#include "model/Assignment.h"
#include "model/Random_stream.h"
#include "model/generators.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"
#include "simulation/period_draws.h"

#include <QTest>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself.
bool same_bits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// A group's assignment with both stages' laws chosen: mean periods near 50 h
// working and 5 h in repair.
Assignment assignment_of(int gruppa, Dist_kind failure, Dist_kind repair, double test_time)
{
    Assignment a = Assignment::of_group(gruppa);
    a.kinds[STAGE_BEZOTKAZ] = failure;
    a.kinds[STAGE_VOSST] = repair;
    Stage_params &up = a.params[STAGE_BEZOTKAZ];
    Stage_params &down = a.params[STAGE_VOSST];
    up.liambda = 0.02;
    up.niu = 2;
    // The Weibull t1 divides the power of the time, so for shape 2 the mean is sqrt(3183.1) *
    // 0.886 = 56.4 * 0.886 = 50. For the normal t1 is the mean itself, and the exponential gets
    // its 50 from 1 / 0.02.
    up.t1 = failure == DIST_VEIB ? 3183.1 : 50;
    up.sigma = 15;
    up.t = 40;
    down.liambda = 0.2;
    down.niu = 0.7;
    down.t1 = repair == DIST_VEIB ? 3.9 : 5;
    down.sigma = 3; // normal repairs below 0 occur, and are periods of 0
    down.t = 0.2;
    a.test_time = test_time;
    return normalised(a);
}

// Both runs alike to the bit: the result, every record of the three lists,
// and where the stream stands after them.
void compare_runs(const Run_result &fast, const Run_result &plain, const QList<Interval> (&f)[3],
                  const QList<Interval> (&p)[3])
{
    // A failed QCOMPARE returns from this function only. Callers that go on have to ask
    // QTest::currentTestFailed().
    QCOMPARE(fast.stop, plain.stop);
    QCOMPARE(fast.events, plain.events);
    QCOMPARE(fast.recorded_events, plain.recorded_events);
    QVERIFY(same_bits(fast.stopped_at, plain.stopped_at));
    QVERIFY(same_bits(fast.records_end, plain.records_end));
    QCOMPARE(fast.periods.up_periods, plain.periods.up_periods);
    QCOMPARE(fast.periods.down_periods, plain.periods.down_periods);
    QVERIFY(same_bits(fast.periods.up_time, plain.periods.up_time));
    QVERIFY(same_bits(fast.periods.down_time, plain.periods.down_time));
    QVERIFY(same_bits(fast.periods.max_up, plain.periods.max_up));
    QVERIFY(same_bits(fast.periods.max_down, plain.periods.max_down));
    for (int list = 0; list < 3; ++list) {
        // Must come before the loop: it returns on unequal sizes, so the index below is in range
        // for both lists.
        QCOMPARE(f[list].size(), p[list].size());
        for (qsizetype i = 0; i < f[list].size(); ++i) {
            const Interval &x = f[list][i];
            const Interval &y = p[list][i];
            if (x.row != y.row || x.state != y.state || !same_bits(x.start, y.start)
                || !same_bits(x.end, y.end))
                QFAIL(qPrintable(QString("list %1 differs at record %2").arg(list).arg(i)));
        }
    }
}

// One run of the assignment each way, from a stream of the seed or from the
// program's sequence seeded with it; then the integers that follow it.
void compare_ways(System_model &fast, System_model &plain, const Assignment &a, std::uint64_t seed,
                  bool program, std::int64_t record_budget = System_model::max_events)
{
    QList<Interval> records[2][3];
    Run_result results[2];
    // Nine integers read after each run. If one way had taken a single integer more or less, its
    // nine would be shifted against the other's.
    std::array<int, 9> after[2];
    System_model *models[2] = {&fast, &plain};
    for (int way = 0; way < 2; ++way) {
        Random_stream stream(seed);
        // Both sources start over for each way, whichever of them the run then uses. Otherwise the
        // second run would begin where the first one stopped.
        random_source::seed(seed);
        QList<Interval>(&lists)[3] = records[way];
        // A null stream makes the model draw from the program's own sequence, the one seeded just
        // above.
        results[way] = models[way]->run(a, lists[0], lists[1], lists[2], record_budget,
                                        program ? nullptr : &stream);
        for (int &r : after[way])
            r = program ? random_source::next() : stream.next();
    }
    compare_runs(results[0], results[1], records[0], records[1]);
    QCOMPARE(after[0], after[1]);
}

} // namespace

class Tst_tabled_draws : public QObject
{
    Q_OBJECT

private slots:
    void table_holds_each_integers_period_data();
    void table_holds_each_integers_period();
    void short_runs_as_plain_data();
    void short_runs_as_plain();
    void long_runs_as_plain_data();
    void long_runs_as_plain();
};

void Tst_tabled_draws::table_holds_each_integers_period_data()
{
    // For the Weibull a is the shape and b the scale; the exponential takes its rate from a and
    // leaves b at 0. redrawn is the integer for which the law draws again, or -1 if there is none.
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("redrawn");
    // r = 32767 is U = 1, the integer the Weibull rows expect to be drawn again, even with a shape
    // or scale of 0. For the exponential it is r = 0, where -ln(U) is infinite.
    const int top = random_source::max_value;
    QTest::newRow("Weibull, shape 2") << int(DIST_VEIB) << 2.0 << 3183.1 << top;
    QTest::newRow("Weibull, shape 0.7") << int(DIST_VEIB) << 0.7 << 3.9 << top;
    QTest::newRow("Weibull, shape 1") << int(DIST_VEIB) << 1.0 << 1.0 << top;
    QTest::newRow("Weibull, scale 0") << int(DIST_VEIB) << 2.0 << 0.0 << top;
    QTest::newRow("Weibull, shape 0") << int(DIST_VEIB) << 0.0 << 5.0 << top;
    QTest::newRow("Weibull, scale -0") << int(DIST_VEIB) << 3.0 << -0.0 << top;
    QTest::newRow("exponential, rate 0.02") << int(DIST_EXP) << 0.02 << 0.0 << 0;
    QTest::newRow("exponential, rate 3") << int(DIST_EXP) << 3.0 << 0.0 << 0;
    // No U is drawn again: every period is infinite, undefined or negative.
    QTest::newRow("exponential, rate 0") << int(DIST_EXP) << 0.0 << 0.0 << -1;
    QTest::newRow("exponential, rate -1") << int(DIST_EXP) << -1.0 << 0.0 << -1;
}

// Every integer the source can give, drawn through the law's transform and
// looked up: the same double, and the integer drawn again drawn again.
void Tst_tabled_draws::table_holds_each_integers_period()
{
    QFETCH(int, kind);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, redrawn);
    Drawn_law drawn = drawn_law(Law{Dist_kind(kind), a, b, "a", "b"});
    QCOMPARE(drawn.redrawn, redrawn);
    const auto table = std::make_unique<Period_table>();
    fill_period_table(drawn, *table);
    Drawn_law tabled = drawn;
    // Only this copy looks periods up. It points into the table without owning it, so the table
    // must outlive it.
    tabled.periods = table->data();
    // The first integer the scripts give: one the law draws again, else 0.
    const int first = redrawn >= 0 ? redrawn : 0;
    for (int r = 0; r <= random_source::max_value; ++r) {
        // The script below gives the same r at each call, so a law that draws this r again would
        // never get a usable one.
        if (r == redrawn)
            continue;
        int plain_taken = 0;
        double plain;
        {
            // The comma counts the call and then returns r, so plain_taken tells how many integers
            // one period took.
            const random_source::Scripted_source script([&] { return ++plain_taken, r; });
            plain = draw_period(drawn);
        }
        int taken = 0;
        double looked_up;
        {
            // The first call gives the integer to be drawn again, the later ones r. In the rows
            // with redrawn = -1 the lookup takes just the first, a 0, so they pass only because
            // there all r give one and the same period.
            const random_source::Scripted_source script([&] { return taken++ == 0 ? first : r; });
            Program_sequence program;
            looked_up = draw_fast_period(tabled, program);
        }
        const double expected = kind == DIST_EXP
                                    ? exp_from_uniform(uniform_of(r), exp_factor(a))
                                    : veib_from_uniform(uniform_of(r), b, veib_exponent(a));
        // Puts the bare transform through the rules for periods: an undefined value counts as
        // infinite and a negative one as 0.
        const double checked = std::isnan(expected) ? std::numeric_limits<double>::infinity()
                               : expected < 0       ? 0.0
                                                    : expected;
        if (!same_bits(plain, looked_up) || !same_bits(plain, checked))
            QFAIL(qPrintable(QString("r = %1: %2, tabled %3, by the transform %4")
                                 .arg(r)
                                 .arg(plain)
                                 .arg(looked_up)
                                 .arg(checked)));
        QCOMPARE(plain_taken, 1);
        // Two integers where the first was rejected, one where the law rejects none. Both ways
        // must use up the sequence alike, or runs would drift apart after a redraw.
        QCOMPARE(taken, redrawn >= 0 ? 2 : 1);
    }
}

void Tst_tabled_draws::short_runs_as_plain_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("repair");
    const struct
    {
        int gruppa;
        Dist_kind failure, repair;
    } rows[] = {{0, DIST_VEIB, DIST_VEIB}, {0, DIST_NORM, DIST_NORM}, {0, DIST_VEIB, DIST_EXP},
                {0, DIST_NORM, DIST_VEIB}, {1, DIST_VEIB, DIST_VEIB}, {1, DIST_NORM, DIST_NORM},
                {1, DIST_EXP, DIST_VEIB},  {1, DIST_VEIB, DIST_NORM}, {2, DIST_EXP, DIST_EXP}};
    for (const auto &row : rows) {
        const QString name = QString("group %1, %2 / %3")
                                 .arg(row.gruppa)
                                 .arg(law_key(row.failure), law_key(row.repair));
        QTest::newRow(qPrintable(name)) << row.gruppa << int(row.failure) << int(row.repair);
    }
}

// 1,000 seeds of runs of some hundred events, drawn fast and plainly.
void Tst_tabled_draws::short_runs_as_plain()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure);
    QFETCH(int, repair);
    const Assignment a = assignment_of(gruppa, Dist_kind(failure), Dist_kind(repair), 1000);
    // The same two models serve all the seeds, so anything a run leaves behind in them must not
    // change the next one.
    System_model fast, plain;
    // Draws::Fast is forced here, as runs this short might otherwise be drawn plainly.
    fast.set_draws(System_model::Draws::Fast);
    plain.set_draws(System_model::Draws::Plain);
    for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
        // Seeds 10, 20 and so on use the program's sequence, the other nine tenths a stream of
        // their own.
        compare_ways(fast, plain, a, seed, seed % 10 == 0);
        // A failure inside compare_ways() does not end this loop. Stopping here names the first
        // seed that differs.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("seed %1").arg(seed)));
    }
}

void Tst_tabled_draws::long_runs_as_plain_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("repair");
    QTest::addColumn<bool>("program");
    QTest::addColumn<qint64>("record_budget");
    QTest::newRow("group 1, Weibull, stream")
        << 1 << int(DIST_VEIB) << int(DIST_VEIB) << false << qint64(System_model::max_events);
    QTest::newRow("group 0, normal, program's sequence")
        << 0 << int(DIST_NORM) << int(DIST_NORM) << true << qint64(System_model::max_events);
    // A budget of 50'000 is meant to run out before the events do, so the run goes on without
    // recording. Both ways must cut their lists at the same record.
    QTest::newRow("group 1, Weibull / normal, records cut")
        << 1 << int(DIST_VEIB) << int(DIST_NORM) << false << qint64(50'000);
    QTest::newRow("group 0, exponential / Weibull, program's sequence")
        << 0 << int(DIST_EXP) << int(DIST_VEIB) << true << qint64(System_model::max_events);
    QTest::newRow("group 1, exponential, stream")
        << 1 << int(DIST_EXP) << int(DIST_EXP) << false << qint64(System_model::max_events);
    QTest::newRow("group 1, Weibull / exponential, records cut")
        << 1 << int(DIST_VEIB) << int(DIST_EXP) << false << qint64(50'000);
    QTest::newRow("group 2, stream")
        << 2 << int(DIST_EXP) << int(DIST_EXP) << false << qint64(System_model::max_events);
    QTest::newRow("group 2, program's sequence, records cut")
        << 2 << int(DIST_EXP) << int(DIST_EXP) << true << qint64(50'000);
}

// Runs of some 10^5 events, which the rule draws fast.
void Tst_tabled_draws::long_runs_as_plain()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure);
    QFETCH(int, repair);
    QFETCH(bool, program);
    QFETCH(qint64, record_budget);
    // At about 55 h a cycle, 4e6 / 3 h make some 24,000 cycles, each with one failure and one
    // repair, for a single element.
    const Assignment a = assignment_of(gruppa, Dist_kind(failure), Dist_kind(repair), 4e6 / 3);
    // chosen keeps the model's default setting, so this also covers the rule by which it picks a
    // way of drawing. Only plain is forced.
    System_model chosen, plain;
    plain.set_draws(System_model::Draws::Plain);
    compare_ways(chosen, plain, a, 77, program, record_budget);
}

QTEST_APPLESS_MAIN(Tst_tabled_draws)
#include "tst_tabled_draws.moc"
