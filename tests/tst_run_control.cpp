/*
 * Checks that following a run through a Run_control leaves its outcome unchanged, and that a
 * cancelled run stops at its first check. Both tests set a run with a control beside one without,
 * from the same assignment, seed and record budget, so the control is the one difference between
 * them.
 */
#include "fixtures/run_assignments.h"
#include "model/Random_stream.h"
#include "simulation/Run_control.h"
#include "simulation/System_model.h"

#include <QTest>

#include <algorithm>
#include <cstdint>

namespace {

struct Run
{
    QList<Interval> elem, up, down;
    Run_result result;

    Run(const Assignment &assignment, std::uint64_t seed, std::int64_t record_budget,
        Run_control *control)
    {
        // Model and stream are made anew for each Run, so the seed alone decides the draws and
        // nothing carries over from an earlier one.
        Random_stream stream(seed);
        System_model model;
        result = model.run(assignment, elem, up, down, record_budget, &stream, control);
    }
};

} // namespace

class Tst_run_control : public QObject
{
    Q_OBJECT

private slots:
    void controlled_run_is_the_same_run_data();
    void controlled_run_is_the_same_run();
    void cancelled_run_stops_at_its_next_check_data();
    void cancelled_run_stops_at_its_next_check();
};

void Tst_run_control::controlled_run_is_the_same_run_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("record_budget");
    // About 400 000 events: several checks, and a budget between two of them.
    QTest::newRow("exponential") << 0 << int(DIST_EXP) << qint64(System_model::max_events);
    QTest::newRow("exponential, records cut") << 0 << int(DIST_EXP) << qint64(150'001);
    QTest::newRow("normal, records cut at a check")
        << 0 << int(DIST_NORM) << qint64(2 * Run_control::check_events);
    QTest::newRow("Weibull, six elements")
        << 1 << int(DIST_VEIB) << qint64(System_model::max_events);
    QTest::newRow("fixed laws, records cut") << 2 << int(DIST_EXP) << qint64(99'999);
    QTest::newRow("no records") << 0 << int(DIST_EXP) << qint64(0);
}

void Tst_run_control::controlled_run_is_the_same_run()
{
    QFETCH(int, gruppa);
    QFETCH(int, kind);
    QFETCH(qint64, record_budget);
    // The test time shrinks as the group grows, which keeps the number of events similar: three
    // elements get 1e7, six get 5e6.
    Assignment assignment =
        assignment_of(gruppa, Dist_kind(kind), 50, 5, 1e7 * 3 / elements_in_group(gruppa));
    if (!chooses_law(assignment.gruppa, STAGE_BEZOTKAZ)) {
        assignment.params[STAGE_BEZOTKAZ] = Stage_params{.niu = 1, .t = 50, .sigma = 10, .t1 = 50};
        // Here `t` is a rate: 0.2 = 1 / 5, in keeping with the 5 passed to assignment_of().
        assignment.params[STAGE_VOSST].t = 0.2;
    }

    const Run alone(assignment, 7, record_budget, nullptr);
    Run_control control;
    const Run followed(assignment, 7, record_budget, &control);

    // Makes sure that several checks took place; a shorter run would show little about their
    // effect.
    QVERIFY(alone.result.events > 4 * Run_control::check_events);
    QCOMPARE(alone.result.records_cut(), record_budget < System_model::max_events);
    QCOMPARE(followed.result.stop, Run_result::Completed);
    QVERIFY(same_result(followed.result, alone.result));
    QVERIFY(same_records(followed.elem, alone.elem));
    QVERIFY(same_records(followed.up, alone.up));
    QVERIFY(same_records(followed.down, alone.down));
    // The last check saw the clock short of the test time.
    const double reached = control.reached.load();
    // Checks come at a fixed spacing in events, so after more than four of them less than one
    // spacing is left, well past half of the time.
    QVERIFY(reached > 0.5 * assignment.test_time && reached < assignment.test_time);
}

void Tst_run_control::cancelled_run_stops_at_its_next_check_data()
{
    QTest::addColumn<qint64>("record_budget");
    QTest::newRow("all records kept") << qint64(System_model::max_events);
    QTest::newRow("records cut before the check") << qint64(1000);
}

void Tst_run_control::cancelled_run_stops_at_its_next_check()
{
    QFETCH(qint64, record_budget);
    const Assignment assignment = assignment_of(0, DIST_EXP, 50, 5, 1e7);
    Run_control control;
    // Set before the run starts, so the first check already sees it and the stopping point is
    // exact without a second thread.
    control.cancel = true;
    const Run cancelled(assignment, 3, record_budget, &control);

    QCOMPARE(cancelled.result.stop, Run_result::Cancelled);
    QCOMPARE(cancelled.result.events, Run_control::check_events);
    QCOMPARE(cancelled.result.recorded_events,
             std::min<std::int64_t>(record_budget, Run_control::check_events));
    // Three records come on top of one per recorded event: a budget of 1000 gives 1003.
    QCOMPARE(cancelled.elem.size(), cancelled.result.recorded_events + 3);
    QCOMPARE(control.reached.load(), cancelled.result.stopped_at);
    QVERIFY(cancelled.result.stopped_at > 0 && cancelled.result.stopped_at < 1e6);
    // Up to there, it is the run that was not cancelled.
    const Run whole(assignment, 3, record_budget, nullptr);
    QCOMPARE(whole.result.stop, Run_result::Completed);
    // The same seed gives the same draws, so the cancelled run's records must be the opening
    // stretch of the whole run's.
    QVERIFY(same_records(cancelled.elem, whole.elem.first(cancelled.elem.size())));
}

QTEST_GUILESS_MAIN(Tst_run_control)
#include "tst_run_control.moc"
