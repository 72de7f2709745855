/*
 * Simulates repairable systems of three or six elements and checks the element records, the system
 * periods and the figures made from them. Expected values come from hand-worked times, from exact
 * availabilities and from constants kept from earlier runs. The assignment and the random source
 * are shared state: a test stores its laws and, where the draws matter, seeds or scripts the
 * source before it constructs Run, which simulates at once. Shared helpers then verify that the
 * records join without gaps and that the system periods alternate.
 */
#include "model/Task_params.h"
#include "model/groups.h"
#include "model/random_source.h"
#include "simulation/Figures.h"
#include "simulation/System_model.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// The parameter is a rate and not a mean: exponential(1e-2) stands for periods of 100 h on
// average.
Stage_params exponential(double rate)
{
    Stage_params p;
    p.liambda = rate;
    return p;
}

Stage_params normal(double mean, double sigma)
{
    Stage_params p;
    p.t1 = mean;
    p.sigma = sigma;
    return p;
}

// Writes the assignment into the shared store, from which a Run takes it. The values stay there
// after a test, so each test that simulates sets its own first.
void set_assignment(int gruppa, Dist_kind failure_kind, Stage_params failure, Dist_kind repair_kind,
                    Stage_params repair, double test_time)
{
    set_gruppa(gruppa);
    set_dist_kind(STAGE_BEZOTKAZ, failure_kind);
    set_dist_kind(STAGE_VOSST, repair_kind);
    set_stage_params(STAGE_BEZOTKAZ, failure);
    set_stage_params(STAGE_VOSST, repair);
    set_test_time(test_time);
}

// Constructing a Run performs the simulation, so the laws and the random source must be ready
// before the object is declared.
struct Run
{
    // An element record carries the index of its element as the row, and a system period the
    // element count. Three elements thus use rows 0 to 2, and the system row 3.
    QList<Interval> elem, up, down;
    Run_result result;

    // The budget limits the events that are recorded, not those that are processed. The first
    // period of each element comes on top: a budget of 10 with three elements leaves 13 element
    // records.
    explicit Run(std::int64_t record_budget = System_model::max_events)
    {
        System_model model;
        result = model.run(elem, up, down, record_budget);
    }

    // System periods in the order they were closed: they alternate, so the
    // two lists interleave, starting with the list that holds time 0.
    QList<Interval> system() const
    {
        // If both lists start at 0, the up period comes first, since it then had length 0 and the
        // elements start out working.
        const bool up_first = !up.isEmpty() && (down.isEmpty() || up.first().start == 0.0);
        const QList<Interval> &first = up_first ? up : down;
        const QList<Interval> &second = up_first ? down : up;
        // QVERIFY returns without a value, which a function returning a list cannot do, so it
        // stands in a lambda. A failure is recorded and the merging goes on.
        [&] { QVERIFY(first.size() == second.size() || first.size() == second.size() + 1); }();
        QList<Interval> all;
        // Three up and two down periods become up, down, up, down, up. The list that starts is
        // never the shorter one, so running over it reaches each period of the other.
        for (qsizetype i = 0; i < first.size(); ++i) {
            all.append(first[i]);
            if (i < second.size())
                all.append(second[i]);
        }
        return all;
    }
};

// Each element's records chain from 0 to `end`, alternating work and repair.
void verify_chains(const QList<Interval> &elem, int n, double end)
{
    // The first n records are the opening periods, one for each element in index order. A failed
    // check here leaves only this function, and the calling test goes on.
    for (int i = 0; i < n; ++i) {
        QCOMPARE(elem[i].row, i);
        QCOMPARE(elem[i].start, 0.0);
        QVERIFY(elem[i].state);
    }
    // What the next record of each element has to look like. Records of different elements are
    // interleaved, so each element is followed by itself.
    QList<double> next_start(n, 0.0);
    QList<bool> next_state(n, true);
    for (const Interval &r : elem) {
        QVERIFY(r.row >= 0 && r.row < n);
        QCOMPARE(r.start, next_start[r.row]);
        QCOMPARE(r.state, next_state[r.row]);
        QVERIFY(r.end >= r.start);
        // A record may reach beyond the end only if it began before it.
        QVERIFY(r.end <= end || r.start < end);
        next_start[r.row] = r.end;
        next_state[r.row] = !r.state;
    }
    // Without this an element whose records break off early would pass, as the loop above sees
    // only records that exist.
    for (int i = 0; i < n; ++i)
        QVERIFY2(next_start[i] >= end,
                 qPrintable(QString("element %1 ends at %2").arg(i).arg(next_start[i])));
}

// System periods alternate and cover [0, end] without gaps.
void verify_system_cover(const Run &run, int n, double end)
{
    const QList<Interval> system = run.system();
    // Comes before first() and last(), which need a list that is not empty.
    QVERIFY(!system.isEmpty());
    QCOMPARE(system.first().start, 0.0);
    QCOMPARE(system.last().end, end);
    for (qsizetype i = 0; i < system.size(); ++i) {
        // The system has the row after those of the elements.
        QCOMPARE(system[i].row, n);
        QVERIFY(system[i].end >= system[i].start);
        if (i > 0) {
            // A period starts where the one before ended, and the next line rules out two
            // neighbours in the same state, which should have been one period.
            QCOMPARE(system[i].start, system[i - 1].end);
            QVERIFY(system[i].state != system[i - 1].state);
        }
    }
}

// QCOMPARE of doubles allows a relative difference of 1e-12; figures
// summed in the same order must agree in every bit.
quint64 bits(double value)
{
    return std::bit_cast<quint64>(value);
}

// FNV-1a over every field of every record, element records first: equal
// for two runs exactly when they kept the same records in the same order.
std::uint64_t records_hash(const Run &run)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Takes the fields one at a time: hashing a whole Interval would include padding bytes, whose
    // values are not defined. The raw bytes tie the expected constants to the byte order and to
    // the sizes of the fields, so changing the type of one changes every hash.
    const auto fold = [&hash](const void *data, std::size_t size) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    };
    for (const QList<Interval> *list : {&run.elem, &run.up, &run.down})
        for (const Interval &r : *list) {
            const unsigned char state = r.state;
            fold(&r.row, sizeof r.row);
            fold(&r.start, sizeof r.start);
            fold(&r.end, sizeof r.end);
            fold(&state, 1);
        }
    return hash;
}

// The chains_and_cover laws, with a Weibull failure scale that gives a mean near 89 h.
void set_varied_laws(int gruppa, Dist_kind failure_kind, Dist_kind repair_kind, double test_time)
{
    // Parameters for every law are filled in, and each kind uses its own. The seeded rows depend
    // on these numbers, so changing one invalidates their hashes and figures.
    Stage_params failure;
    failure.liambda = 1e-2;
    failure.t1 = failure_kind == DIST_VEIB ? 10000 : 100;
    failure.sigma = 10;
    failure.niu = 2;
    failure.t = 100;
    Stage_params repair;
    repair.liambda = 0.1;
    repair.t1 = 20;
    repair.sigma = 3;
    repair.niu = 1;
    repair.t = 0.05;
    set_assignment(gruppa, failure_kind, failure, repair_kind, repair, test_time);
}

double up_time(const QList<Interval> &up)
{
    // Adds in list order. The result is compared bit for bit with the sum made during the run, and
    // another order could round differently.
    double sum = 0;
    for (const Interval &r : up)
        sum += r.end - r.start;
    return sum;
}

} // namespace

class Tst_system_model : public QObject
{
    Q_OBJECT

private slots:
    void structure_functions_data();
    void structure_functions();

    void chains_and_cover_data();
    void chains_and_cover();
    void never_failing_system_has_one_up_period();
    void ties_go_to_the_lower_index();
    void exact_times_at_the_end_are_not_processed();

    void stalled_clock_ends_the_run();
    void record_budget_ends_the_records_not_the_run();
    void stalled_clock_past_the_budget_ends_the_run();
    void negative_normal_draws_count_as_zero();
    void undefined_period_at_rate_zero_never_ends();
    void uniform_ends_are_drawn_again_data();
    void uniform_ends_are_drawn_again();

    void seeded_runs_keep_their_records_and_figures_data();
    void seeded_runs_keep_their_records_and_figures();
    void seeded_runs_past_the_budget_keep_their_figures_data();
    void seeded_runs_past_the_budget_keep_their_figures();

    void availability_matches_exact_value_data();
    void availability_matches_exact_value();
};

void Tst_system_model::structure_functions_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("states"); // bit i: element i works
    QTest::addColumn<bool>("up");
    // All 8 combinations of three elements: group 0 works with at least one of them, group 2 with
    // at least two.
    for (int s = 0; s < 8; ++s) {
        const int works = (s & 1) + ((s >> 1) & 1) + ((s >> 2) & 1);
        QTest::addRow("group 0, states %d", s) << 0 << s << (works >= 1);
        QTest::addRow("group 2, states %d", s) << 2 << s << (works >= 2);
    }
    for (int s = 0; s < 64; ++s) {
        // Six elements form the pairs 0 and 1, 2 and 3, 4 and 5, and one whole pair is enough.
        // States 12 has elements 2 and 3 working and is up; states 21 has one of each pair and is
        // down.
        const bool up = (s & 3) == 3 || (s & 12) == 12 || (s & 48) == 48;
        QTest::addRow("group 1, states %d", s) << 1 << s << up;
    }
}

void Tst_system_model::structure_functions()
{
    QFETCH(int, gruppa);
    QFETCH(int, states);
    QFETCH(bool, up);
    // Sized for the largest group. With three elements the states stay below 8, and the last three
    // entries are 0.
    std::uint8_t e[6];
    for (int i = 0; i < 6; ++i)
        e[i] = (states >> i) & 1;
    QCOMPARE(structure_up(gruppa, e), up);
}

void Tst_system_model::chains_and_cover_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("failure_kind");
    QTest::addColumn<int>("repair_kind");
    QTest::newRow("group 0, exp/exp") << 0 << int(DIST_EXP) << int(DIST_EXP);
    QTest::newRow("group 1, normal/weibull") << 1 << int(DIST_NORM) << int(DIST_VEIB);
    QTest::newRow("group 1, weibull/normal") << 1 << int(DIST_VEIB) << int(DIST_NORM);
    QTest::newRow("group 2, fixed laws") << 2 << int(DIST_EXP) << int(DIST_EXP);
}

void Tst_system_model::chains_and_cover()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure_kind);
    QFETCH(int, repair_kind);
    Stage_params failure;
    failure.liambda = 1e-2;
    failure.t1 = 100;
    failure.sigma = 10;
    failure.niu = 2;
    failure.t = 100;
    Stage_params repair;
    repair.liambda = 0.1;
    repair.t1 = 20;
    repair.sigma = 3;
    repair.niu = 1;
    repair.t = 0.05;
    // For the normal law t1 is the mean, for Weibull the divisor of x^2. Left at 100 it would give
    // a mean of about 8.9 h instead of 89 h.
    if (failure_kind == DIST_VEIB)
        failure.t1 = 10000; // scale of x^2: mean about 89
    random_source::seed(5);
    set_assignment(gruppa, Dist_kind(failure_kind), failure, Dist_kind(repair_kind), repair, 1e5);
    const Run run;
    const int n = get_element_count();
    QCOMPARE(run.result.stop, Run_result::Completed);
    QCOMPARE(run.result.stopped_at, 1e5);
    QVERIFY(run.elem.size() > 100);
    // The seed's run has down periods, so the cover below alternates.
    QVERIFY(!run.down.isEmpty());
    // An event ends one period of an element and opens its next one, so the records are the n
    // opening periods plus one for each event.
    QCOMPARE(run.result.events, run.elem.size() - n);
    verify_chains(run.elem, n, 1e5);
    verify_system_cover(run, n, 1e5);
    QVERIFY(run.up.first().start == 0.0);
}

void Tst_system_model::never_failing_system_has_one_up_period()
{
    // A period ends within the test only at U = 1 exactly; none of seed 1's first draws is.
    random_source::seed(1);
    // With U = 32766 / 32767, the largest below 1, the period is already 3.05e-5 / 1e-12, about 3
    // * 10^7 h, far beyond the 10^4 h of the test.
    set_assignment(0, DIST_EXP, exponential(1e-12), DIST_EXP, exponential(1.0), 1e4);
    const Run run;
    // One unfinished period for each element, cut at the end of the test.
    QCOMPARE(run.elem.size(), 3);
    for (const Interval &r : run.elem)
        QCOMPARE(r.end, 1e4);
    QCOMPARE(run.up.size(), 1);
    QCOMPARE(run.up[0].row, 3);
    QCOMPARE(run.up[0].start, 0.0);
    QCOMPARE(run.up[0].end, 1e4);
    QVERIFY(run.down.isEmpty());
}

void Tst_system_model::ties_go_to_the_lower_index()
{
    // Deviation 0: every element fails at 100 and is repaired at 150, all together.
    set_assignment(0, DIST_NORM, normal(100, 0), DIST_NORM, normal(50, 0), 1000);
    const Run run;
    // The six cycles end at 900, and the next failure would come at exactly 1000, the end, where
    // it is no longer processed. That makes 6 * 2 + 1 = 13 records for an element.
    QCOMPARE(run.elem.size(), 3 * 13); // 6 cycles of 150 h, then work to 1000
    // Records 0 to 2 are the opening periods, so 3 to 5 are the repairs begun at 100. Their order
    // shows that simultaneous failures are taken by index.
    for (int i = 3; i < 6; ++i) {
        QCOMPARE(run.elem[i].row, i - 3);
        QCOMPARE(run.elem[i].start, 100.0);
        QVERIFY(!run.elem[i].state);
    }
    // Down only once the last of the three has failed, at that same instant.
    QCOMPARE(run.up.size(), 7);
    QCOMPARE(run.down.size(), 6);
    QCOMPARE(run.up[0].end, 100.0);
    QCOMPARE(run.down[0].start, 100.0);
    // The first repair finished at 150 already brings the system up, as group 0 needs only one
    // working element.
    QCOMPARE(run.down[0].end, 150.0);
    verify_system_cover(run, 3, 1000);
}

void Tst_system_model::exact_times_at_the_end_are_not_processed()
{
    // Failures at 500 and repairs ending at exactly 1000: the end of the test.
    set_assignment(1, DIST_NORM, normal(500, 0), DIST_NORM, normal(500, 0), 1000);
    const Run run;
    // Six elements with one period of work and one of repair. The repairs finish on the end of the
    // test itself, so no third period is opened.
    QCOMPARE(run.elem.size(), 12);
    for (int i = 6; i < 12; ++i) {
        QCOMPARE(run.elem[i].start, 500.0);
        QCOMPARE(run.elem[i].end, 1000.0);
    }
    QCOMPARE(run.up.size(), 1);
    QCOMPARE(run.down.size(), 1);
    QCOMPARE(run.down[0].end, 1000.0);
}

void Tst_system_model::stalled_clock_ends_the_run()
{
    // Both laws give periods of length 0: the clock can never leave 0.
    set_assignment(0, DIST_NORM, normal(0, 0), DIST_VEIB, Stage_params{}, 1e5);
    const Run run;
    // Without a limit on passes that leave the clock where it is, this run would never return. The
    // limit ends it and reports the time at which it stood.
    QCOMPARE(run.result.stop, Run_result::Clock_stalled);
    QCOMPARE(run.result.stopped_at, 0.0);
    QVERIFY(run.elem.size() <= System_model::max_stalled_passes + 3);
    // However often the elements switch at time 0, the lists hold a single system period.
    QCOMPARE(run.up.size() + run.down.size(), 1);
}

void Tst_system_model::record_budget_ends_the_records_not_the_run()
{
    // Rates of 100 and 10 per hour over 1.2 * 10^5 hours: about 6.5 million events.
    random_source::seed(3);
    // A cycle is 0.01 + 0.1 = 0.11 h, so three elements make 3 * 2 * 1.2e5 / 0.11, about 6.5
    // million events.
    set_assignment(0, DIST_EXP, exponential(100), DIST_EXP, exponential(10), 1.2e5);
    const Run run;
    QCOMPARE(run.result.stop, Run_result::Completed);
    QCOMPARE(run.result.stopped_at, 1.2e5);
    QVERIFY(run.result.events > System_model::max_events + 2'000'000);
    QVERIFY(run.result.records_cut());
    QCOMPARE(run.result.recorded_events, System_model::max_events);
    // The kept records are those the run made before it went on past them,
    // when it stopped at the budget: taken from the program as it was then.
    QCOMPARE(records_hash(run), quint64(0xd0155a4f75ecfba9ull));
    // About 73308 h of the 120000: the records stop there while the run goes on to the end.
    QCOMPARE(bits(run.result.records_end), bits(0x1.1e5c3ac6469d8p+16));
    QCOMPARE(run.elem.size(), System_model::max_events + 3);
    // An event switches the system at most once, and one period is open from the start.
    QVERIFY(run.up.size() + run.down.size() <= System_model::max_events + 1);
    // The records must be closed at the time they reach and not at the end of the test, or the
    // last periods would claim hours whose events were never recorded.
    verify_chains(run.elem, 3, run.result.records_end);
    verify_system_cover(run, 3, run.result.records_end);
    // The whole test is in the figures: up and down time add up to it.
    const Period_totals &periods = run.result.periods;
    // The totals count on after the lists have stopped, which is why the figures need no complete
    // lists.
    QVERIFY(periods.up_periods > run.up.size());
    QVERIFY(std::abs(periods.up_time + periods.down_time - 1.2e5) < 1e-6);
    // Lists hold no unused growth: a run keeps at most its budget, whatever its length.
    QCOMPARE(run.elem.capacity(), run.elem.size());
    // The system lists may keep an eighth of their size and 16 entries unused: 800 periods may
    // occupy room for 916.
    QVERIFY(run.up.capacity() <= run.up.size() + run.up.size() / 8 + 16);
    QVERIFY(run.down.capacity() <= run.down.size() + run.down.size() / 8 + 16);
}

void Tst_system_model::stalled_clock_past_the_budget_ends_the_run()
{
    set_assignment(0, DIST_NORM, normal(0, 0), DIST_VEIB, Stage_params{}, 1e5);
    // Uses up the record budget long before the stall limit, so the limit has to work in the part
    // of the run that records nothing.
    const Run run(10);
    QCOMPARE(run.result.stop, Run_result::Clock_stalled);
    QCOMPARE(run.result.stopped_at, 0.0);
    QCOMPARE(run.result.recorded_events, 10);
    QCOMPARE(run.elem.size(), 13);
    // Processing goes on past the 10 recorded events until the stall limit, give or take the few
    // events around the last pass.
    QVERIFY(run.result.events >= System_model::max_stalled_passes - 1);
    QVERIFY(run.result.events <= System_model::max_stalled_passes + 3);
}

void Tst_system_model::negative_normal_draws_count_as_zero()
{
    random_source::seed(11);
    // With the mean only one deviation above 0, or half of one, negative draws are frequent.
    set_assignment(0, DIST_NORM, normal(1, 1), DIST_NORM, normal(0.5, 1), 1e3);
    const Run run;
    QCOMPARE(run.result.stop, Run_result::Completed);
    bool zero = false;
    for (const Interval &r : run.elem + run.up + run.down) {
        QVERIFY(r.end >= r.start);
        zero = zero || r.end == r.start;
    }
    // Shows that the seed did produce a period of length 0; otherwise the checks around it would
    // say nothing about negative draws.
    QVERIFY(zero);
    verify_chains(run.elem, 3, 1e3);
    verify_system_cover(run, 3, 1e3);
}

void Tst_system_model::undefined_period_at_rate_zero_never_ends()
{
    // U = 1 at rate 0 gives 0 * infinity: counted as a period that never ends.
    const random_source::Scripted_source script([] { return 32767; });
    // Failures have rate 0, so no element ever fails and the repair law is not reached.
    set_assignment(0, DIST_EXP, exponential(0), DIST_EXP, exponential(1), 1e4);
    const Run run;
    QCOMPARE(run.elem.size(), 3);
    for (const Interval &r : run.elem) {
        QCOMPARE(r.start, 0.0);
        QCOMPARE(r.end, 1e4);
    }
    QCOMPARE(run.up.size(), 1);
    QCOMPARE(run.up[0].end, 1e4);
}

void Tst_system_model::uniform_ends_are_drawn_again_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("end_value");
    QTest::newRow("exponential, U = 0") << int(DIST_EXP) << 0;
    QTest::newRow("weibull, U = 1") << int(DIST_VEIB) << 32767;
}

void Tst_system_model::uniform_ends_are_drawn_again()
{
    QFETCH(int, kind);
    QFETCH(int, end_value);
    // Every first draw is the end of [0, 1] that would make the period infinite.
    int calls = 0;
    // Calls alternate: the excluded end first, then 16384. Taking the first value would give an
    // endless period, so a finite one proves that a second value was drawn.
    const random_source::Scripted_source script(
        [&] { return calls++ % 2 == 0 ? end_value : 16384; });
    Stage_params p;
    p.liambda = 1e-2;
    p.niu = 1;
    p.t1 = 100;
    set_assignment(0, Dist_kind(kind), p, Dist_kind(kind), p, 1e4);
    const Run run;
    const double u = 16384 / 32767.0;
    // The exponential law uses ln U, infinite at U = 0, and the Weibull law ln(1 - U), infinite at
    // U = 1. With U = 0.500015 the periods are about 69.31 h and 69.32 h.
    const double finite = kind == DIST_EXP ? -std::log(u) * 100 : 100 * -std::log(1 - u);
    QCOMPARE(run.elem[0].end, finite);
    QVERIFY(run.elem.size() > 3);
    // The elements share the same draw pattern and so fail together, which takes even group 0
    // down.
    QVERIFY(!run.down.isEmpty());
}

void Tst_system_model::seeded_runs_keep_their_records_and_figures_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("failure_kind");
    QTest::addColumn<int>("repair_kind");
    QTest::addColumn<double>("test_time");
    QTest::addColumn<int>("seed");
    QTest::addColumn<qint64>("events");
    QTest::addColumn<qsizetype>("up_periods");
    QTest::addColumn<qsizetype>("down_periods");
    // The figures are written as hexadecimal floating literals, which state each bit. In the first
    // row 37 up periods of about 2698.59 h and 36 down periods of about 4.225 h fill the 10^5 h,
    // and kg is 2698.59 / 2702.82 = 0.99844.
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("tv");
    QTest::addColumn<double>("kg");
    QTest::addColumn<double>("max_up");
    QTest::addColumn<double>("max_down");
    QTest::addColumn<quint64>("hash");
    // Taken from the runs as the program made them before the figures were
    // summed during the run: a seed's run keeps its records and figures.
    QTest::newRow("group 0, exp/exp")
        << 0 << int(DIST_EXP) << int(DIST_EXP) << 1e5 << 5 << qint64(5470) << qsizetype(37)
        << qsizetype(36) << 0x1.5152ed0fd173ep+11 << 0x1.0e6e0a26caae4p+2 << 0x1.ff33167633becp-1
        << 0x1.291f7ec17466p+13 << 0x1.055a8093a8p+4 << quint64(0x18648db0fd0324d8ull);
    QTest::newRow("group 1, normal/weibull")
        << 1 << int(DIST_NORM) << int(DIST_VEIB) << 1e5 << 5 << qint64(9959) << qsizetype(403)
        << qsizetype(402) << 0x1.e1853982aef4dp+7 << 0x1.d96a39e481014p+2 << 0x1.f0bcfcb632df9p-1
        << 0x1.85a80281331cp+10 << 0x1.394993fdd4ap+5 << quint64(0x4f81a1bef979275cull);
    QTest::newRow("group 1, weibull/normal")
        << 1 << int(DIST_VEIB) << int(DIST_NORM) << 1e5 << 5 << qint64(11062) << qsizetype(525)
        << qsizetype(524) << 0x1.6ee0a01cb1084p+7 << 0x1.c341eeba31f7cp+2 << 0x1.ed0c6bc100e3dp-1
        << 0x1.0e36c522db04p+10 << 0x1.70222044408p+4 << quint64(0xeada687bdda0cc7eull);
    QTest::newRow("group 2, fixed laws")
        << 2 << int(DIST_EXP) << int(DIST_EXP) << 1e5 << 5 << qint64(15521) << qsizetype(4748)
        << qsizetype(4747) << 0x1.30a1e9b98bebp+3 << 0x1.7169cf33a5aacp+3 << 0x1.cecafff34563p-2
        << 0x1.aa59057df48p+5 << 0x1.9983caf7284p+6 << quint64(0xc6c8745e14f652f8ull);
    QTest::newRow("group 1, exp/exp, 10^6 h")
        << 1 << int(DIST_EXP) << int(DIST_EXP) << 1e6 << 7 << qint64(108844) << qsizetype(1462)
        << qsizetype(1461) << 0x1.5445a01bf29dcp+9 << 0x1.b9f9fa1c76547p+1 << 0x1.fd6a5319b90a1p-1
        << 0x1.5165b0fbbb9ap+12 << 0x1.81cf5914dp+4 << quint64(0x0a4eda8352d2951full);
    QTest::newRow("group 0, weibull/weibull, 10^6 h")
        << 0 << int(DIST_VEIB) << int(DIST_VEIB) << 1e6 << 9 << qint64(55454) << qsizetype(863)
        << qsizetype(862) << 0x1.1fd6e7252a34cp+10 << 0x1.d98d99289a817p+2 << 0x1.fcbb097bdfbb9p-1
        << 0x1.0aa8515638fap+13 << 0x1.8c2272014cp+5 << quint64(0x4df947b634325a88ull);
    QTest::newRow("group 1, normal/normal, 10^6 h")
        << 1 << int(DIST_NORM) << int(DIST_NORM) << 1e6 << 13 << qint64(99946) << qsizetype(3991)
        << qsizetype(3990) << 0x1.e67b93831d7f5p+7 << 0x1.d4c06957c3b97p+2 << 0x1.f108a7a910ae1p-1
        << 0x1.194291452288p+12 << 0x1.ac0c781a58p+4 << quint64(0x9b7faecea1bc7f6dull);
}

void Tst_system_model::seeded_runs_keep_their_records_and_figures()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure_kind);
    QFETCH(int, repair_kind);
    QFETCH(double, test_time);
    QFETCH(int, seed);
    QFETCH(qint64, events);
    QFETCH(qsizetype, up_periods);
    QFETCH(qsizetype, down_periods);
    QFETCH(double, t0);
    QFETCH(double, tv);
    QFETCH(double, kg);
    QFETCH(double, max_up);
    QFETCH(double, max_down);
    QFETCH(quint64, hash);
    // The seed must be set right before the run: one extra draw in between would shift all later
    // values and change the hash.
    random_source::seed(seed);
    set_varied_laws(gruppa, Dist_kind(failure_kind), Dist_kind(repair_kind), test_time);
    const Run run;
    QCOMPARE(run.result.stop, Run_result::Completed);
    QCOMPARE(run.result.stopped_at, test_time);
    QCOMPARE(run.result.events, events);
    QCOMPARE(run.up.size(), up_periods);
    QCOMPARE(run.down.size(), down_periods);
    QCOMPARE(records_hash(run), hash);
    // Bit for bit: the same sums in the same order.
    const Figures f = compute_figures(run.up, run.down);
    QCOMPARE(bits(f.t0), bits(t0));
    QCOMPARE(bits(f.tv), bits(tv));
    QCOMPARE(bits(f.kg), bits(kg));
    QCOMPARE(bits(f.max_up), bits(max_up));
    QCOMPARE(bits(f.max_down), bits(max_down));
    // The run's own sums are those of its lists.
    const Figures running = run.result.figures();
    QCOMPARE(bits(running.t0), bits(t0));
    QCOMPARE(bits(running.tv), bits(tv));
    QCOMPARE(bits(running.kg), bits(kg));
    QCOMPARE(bits(running.max_up), bits(max_up));
    QCOMPARE(bits(running.max_down), bits(max_down));
    QCOMPARE(run.result.periods.up_periods, up_periods);
    QCOMPARE(run.result.periods.down_periods, down_periods);
    // Both sums must add the up periods in the order they were closed.
    QCOMPARE(bits(run.result.periods.up_time), bits(up_time(run.up)));
    QVERIFY(!run.result.records_cut());
    QCOMPARE(run.result.recorded_events, events);
    QCOMPARE(run.result.records_end, test_time);
}

void Tst_system_model::seeded_runs_past_the_budget_keep_their_figures_data()
{
    // Takes over the same rows, so one set of expected figures has to hold with full lists, cut
    // lists and none.
    seeded_runs_keep_their_records_and_figures_data();
}

void Tst_system_model::seeded_runs_past_the_budget_keep_their_figures()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure_kind);
    QFETCH(int, repair_kind);
    QFETCH(double, test_time);
    QFETCH(int, seed);
    QFETCH(qint64, events);
    QFETCH(qsizetype, up_periods);
    QFETCH(qsizetype, down_periods);
    QFETCH(double, t0);
    QFETCH(double, tv);
    QFETCH(double, kg);
    QFETCH(double, max_up);
    QFETCH(double, max_down);
    set_varied_laws(gruppa, Dist_kind(failure_kind), Dist_kind(repair_kind), test_time);
    const int n = get_element_count();
    // A budget of a third of the events, of none, and a run without lists:
    // the same draws, so the same figures as the whole run's lists give.
    for (const qint64 budget : {events / 3, qint64(0), qint64(-1)}) {
        // Set again in each pass, since the pass before has advanced the source.
        random_source::seed(seed);
        // Run simulates when constructed, so it is held in an optional that stays empty for the
        // run without lists.
        std::optional<Run> run;
        Run_result result;
        if (budget >= 0) {
            run.emplace(budget);
            result = run->result;
        } else {
            System_model model;
            // Reads back the assignment stored above. No stream is passed, and the figures agree
            // only if the draws come from the source seeded at the start of this pass.
            result = model.run(Assignment::from_store());
        }
        const QString which = QString("budget %1").arg(budget);
        QVERIFY2(result.stop == Run_result::Completed, qPrintable(which));
        QCOMPARE(result.stopped_at, test_time);
        QCOMPARE(result.events, events);
        // A run without lists also counts as cut, as none of its events were recorded.
        QVERIFY(result.records_cut());
        QCOMPARE(result.periods.up_periods, up_periods);
        QCOMPARE(result.periods.down_periods, down_periods);
        const Figures f = result.figures();
        QCOMPARE(bits(f.t0), bits(t0));
        QCOMPARE(bits(f.tv), bits(tv));
        QCOMPARE(bits(f.kg), bits(kg));
        QCOMPARE(bits(f.max_up), bits(max_up));
        QCOMPARE(bits(f.max_down), bits(max_down));
        if (!run) {
            QCOMPARE(result.recorded_events, 0);
            continue;
        }
        // The records stop at the budget, cleanly at the time they reach.
        QCOMPARE(result.recorded_events, budget);
        // A third of the 5470 events in the first row is 1823, which leaves 1826 element records.
        // With budget 0 only the n opening periods remain.
        QCOMPARE(run->elem.size(), budget + n);
        // Even with budget 0 the records reach past time 0, as the opening periods run on until
        // the first event.
        QVERIFY(result.records_end > 0 && result.records_end < test_time);
        verify_chains(run->elem, n, result.records_end);
        verify_system_cover(*run, n, result.records_end);
    }
}

void Tst_system_model::availability_matches_exact_value_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<double>("exact");
    QTest::addColumn<double>("tolerance");
    // MTTF 1000 h, MTTR 100 h: element availability A = 10/11.
    const double a = 10.0 / 11.0;
    // Down only if all three elements are: 1 - (1/11)^3 = 0.999249.
    QTest::newRow("group 0") << 0 << 1 - std::pow(1 - a, 3) << 2.5e-4;
    // A pair works with probability A * A = 0.826446, and three pairs side by side give 1 -
    // 0.173554^3 = 0.994772.
    QTest::newRow("group 1") << 1 << 1 - std::pow(1 - a * a, 3) << 1.5e-3;
    // At least two of three working: 3 * A^2 - 2 * A^3 = 0.976709.
    QTest::newRow("group 2") << 2 << 3 * a * a - 2 * a * a * a << 2e-3;
}

void Tst_system_model::availability_matches_exact_value()
{
    QFETCH(int, gruppa);
    QFETCH(double, exact);
    QFETCH(double, tolerance);
    random_source::seed(20261220);
    // Group 2 has its laws fixed; a Weibull shape of 1 with scale 1000 is
    // exponential with mean 1000, and the availability depends only on the means.
    Stage_params failure = exponential(1e-3);
    failure.niu = 1;
    failure.t1 = 1000;
    failure.t = 1000;
    failure.sigma = 100;
    Stage_params repair = exponential(1e-2);
    // For repair t is a rate, and 1 / 0.01 gives the mean of 100 h; for failures, above, t is the
    // mean itself.
    repair.t = 1e-2;
    // 10^7 h hold about 9090 cycles of 1100 h for each element, enough for the random error to
    // stay within the tolerances.
    set_assignment(gruppa, DIST_EXP, failure, DIST_EXP, repair, 1e7);
    const Run run;
    QCOMPARE(run.result.stop, Run_result::Completed);
    const double availability = up_time(run.up) / 1e7;
    QVERIFY2(
        std::abs(availability - exact) < tolerance,
        qPrintable(
            QString("simulated %1, exact %2").arg(availability, 0, 'g', 8).arg(exact, 0, 'g', 8)));
}

QTEST_APPLESS_MAIN(Tst_system_model)
#include "tst_system_model.moc"
