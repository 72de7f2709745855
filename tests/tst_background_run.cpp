#include "fixtures/run_assignments.h"
#include "model/Random_stream.h"
#include "model/random_source.h"
#include "simulation/Background_run.h"
#include "simulation/Run_control.h"
#include "simulation/System_model.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace {

struct Run
{
    QList<Interval> elem, up, down;
    Run_result result;

    Run(const Assignment &assignment, std::uint64_t seed, std::int64_t record_budget, Run_control *control)
    {
        Random_stream stream(seed);
        System_model model;
        result = model.run(assignment, elem, up, down, record_budget, &stream, control);
    }
};

} // namespace

class Tst_background_run : public QObject
{
    Q_OBJECT

private slots:
    void controlled_run_is_the_same_run_data();
    void controlled_run_is_the_same_run();
    void cancelled_run_stops_at_its_next_check_data();
    void cancelled_run_stops_at_its_next_check();
    void run_seed_is_five_integers_of_the_sequence();
    void background_run_is_the_run_of_its_seed_data();
    void background_run_is_the_run_of_its_seed();
    void cancel_stops_a_long_run_soon();
    void a_run_destroyed_while_going_is_stopped_and_waited_for();
};

void Tst_background_run::controlled_run_is_the_same_run_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("record_budget");
    // About 400 000 events: several checks, and a budget between two of them.
    QTest::newRow("exponential") << 0 << int(DIST_EXP) << qint64(System_model::max_events);
    QTest::newRow("exponential, records cut") << 0 << int(DIST_EXP) << qint64(150'001);
    QTest::newRow("normal, records cut at a check") << 0 << int(DIST_NORM) << qint64(2 * Run_control::check_events);
    QTest::newRow("Weibull, six elements") << 1 << int(DIST_VEIB) << qint64(System_model::max_events);
    QTest::newRow("fixed laws, records cut") << 2 << int(DIST_EXP) << qint64(99'999);
    QTest::newRow("no records") << 0 << int(DIST_EXP) << qint64(0);
}

void Tst_background_run::controlled_run_is_the_same_run()
{
    QFETCH(int, gruppa);
    QFETCH(int, kind);
    QFETCH(qint64, record_budget);
    Assignment assignment = assignment_of(gruppa, Dist_kind(kind), 50, 5, 1e7 * 3 / elements_in_group(gruppa));
    if (assignment.fixed_laws()) {
        assignment.params[STAGE_BEZOTKAZ] = Stage_params{.niu = 1, .t = 50, .sigma = 10, .t1 = 50};
        assignment.params[STAGE_VOSST].t = 0.2;
    }

    const Run alone(assignment, 7, record_budget, nullptr);
    Run_control control;
    const Run followed(assignment, 7, record_budget, &control);

    QVERIFY(alone.result.events > 4 * Run_control::check_events);
    QCOMPARE(alone.result.records_cut(), record_budget < System_model::max_events);
    QCOMPARE(followed.result.stop, Run_result::Completed);
    QVERIFY(same_result(followed.result, alone.result));
    QVERIFY(same_records(followed.elem, alone.elem));
    QVERIFY(same_records(followed.up, alone.up));
    QVERIFY(same_records(followed.down, alone.down));
    // The last check saw the clock short of the test time.
    const double reached = control.reached.load();
    QVERIFY(reached > 0.5 * assignment.test_time && reached < assignment.test_time);
}

void Tst_background_run::cancelled_run_stops_at_its_next_check_data()
{
    QTest::addColumn<qint64>("record_budget");
    QTest::newRow("all records kept") << qint64(System_model::max_events);
    QTest::newRow("records cut before the check") << qint64(1000);
}

void Tst_background_run::cancelled_run_stops_at_its_next_check()
{
    QFETCH(qint64, record_budget);
    const Assignment assignment = assignment_of(0, DIST_EXP, 50, 5, 1e7);
    Run_control control;
    control.cancel = true;
    const Run cancelled(assignment, 3, record_budget, &control);

    QCOMPARE(cancelled.result.stop, Run_result::Cancelled);
    QCOMPARE(cancelled.result.events, Run_control::check_events);
    QCOMPARE(cancelled.result.recorded_events, std::min<std::int64_t>(record_budget, Run_control::check_events));
    QCOMPARE(cancelled.elem.size(), cancelled.result.recorded_events + 3);
    QCOMPARE(control.reached.load(), cancelled.result.stopped_at);
    QVERIFY(cancelled.result.stopped_at > 0 && cancelled.result.stopped_at < 1e6);
    // Up to there, it is the run that was not cancelled.
    const Run whole(assignment, 3, record_budget, nullptr);
    QCOMPARE(whole.result.stop, Run_result::Completed);
    QVERIFY(same_records(cancelled.elem, whole.elem.first(cancelled.elem.size())));
}

void Tst_background_run::run_seed_is_five_integers_of_the_sequence()
{
    random_source::seed(9);
    const std::uint64_t seed = draw_run_seed();

    Random_stream same(9);
    std::uint64_t expected = 0;
    for (int i = 0; i < 5; ++i)
        expected = expected << 15 | std::uint64_t(same.next());
    QCOMPARE(seed, expected);
    QCOMPARE(random_source::next(), same.next());
}

void Tst_background_run::background_run_is_the_run_of_its_seed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("test_time");
    QTest::newRow("exponential") << int(DIST_EXP) << 1e6;
    QTest::newRow("Weibull") << int(DIST_VEIB) << 1e6;
    // About 6.5 million events: past the record budget.
    QTest::newRow("exponential, records cut") << int(DIST_EXP) << 6e7;
}

void Tst_background_run::background_run_is_the_run_of_its_seed()
{
    QFETCH(int, kind);
    QFETCH(double, test_time);
    const Assignment assignment = assignment_of(0, Dist_kind(kind), 50, 5, test_time);
    random_source::seed(4);
    std::thread::id ran_on;
    int ended = 0;
    Background_run background(assignment, 0x1234'5678'9abc'def0, [&] {
        ran_on = std::this_thread::get_id();
        ++ended;
    });
    const Background_run::Outcome outcome = background.take();

    QCOMPARE(ended, 1);
    QVERIFY(ran_on != std::thread::id() && ran_on != std::this_thread::get_id());
    const Run same(assignment, 0x1234'5678'9abc'def0, System_model::max_events, nullptr);
    QCOMPARE(outcome.result.records_cut(), test_time > 1e7);
    QVERIFY(same_result(outcome.result, same.result));
    QVERIFY(same_records(outcome.elem, same.elem));
    QVERIFY(same_records(outcome.up, same.up));
    QVERIFY(same_records(outcome.down, same.down));
    // The program's sequence was not drawn from.
    QCOMPARE(random_source::next(), Random_stream(4).next());
}

void Tst_background_run::cancel_stops_a_long_run_soon()
{
    // About 4 * 10^10 events: hours of work.
    const Assignment assignment = assignment_of(0, DIST_EXP, 50, 5, 1e12);
    std::atomic<int> ended = 0;
    Background_run background(assignment, 5, [&] { ++ended; });
    QTRY_VERIFY(background.reached() > 0);
    background.cancel();
    const Background_run::Outcome outcome = background.take();

    QCOMPARE(ended.load(), 1);
    QCOMPARE(outcome.result.stop, Run_result::Cancelled);
    QCOMPARE(outcome.result.events % Run_control::check_events, 0);
    QVERIFY(outcome.result.stopped_at >= background.reached());
    QVERIFY(outcome.result.stopped_at < 1e-3 * assignment.test_time);
    QCOMPARE(outcome.elem.size(), outcome.result.recorded_events + 3);
}

void Tst_background_run::a_run_destroyed_while_going_is_stopped_and_waited_for()
{
    const Assignment assignment = assignment_of(0, DIST_EXP, 50, 5, 1e12);
    std::atomic<int> ended = 0;
    {
        Background_run background(assignment, 6, [&] { ++ended; });
        QTRY_VERIFY(background.reached() > 0);
        QCOMPARE(ended.load(), 0);
    }
    // Its thread made its last call before the run was gone.
    QCOMPARE(ended.load(), 1);
}

QTEST_GUILESS_MAIN(Tst_background_run)
#include "tst_background_run.moc"
