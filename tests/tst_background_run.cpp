/*
 * Checks that a run on a background thread gives the same result and records as a direct run of
 * the same seed, and that cancelling or destroying a run ends it with exactly one call of its
 * callback. The direct run is made by Run, on the test's own thread. The runs to be stopped get a
 * test time of 1e12, so that they are still going when the test reaches them.
 */
#include "fixtures/run_assignments.h"
#include "model/Random_stream.h"
#include "model/random_source.h"
#include "simulation/Background_run.h"
#include "simulation/Run_control.h"
#include "simulation/System_model.h"

#include <QTest>

#include <atomic>
#include <cstdint>
#include <thread>

namespace {

// The reference run, made in the constructor from a Random_stream of its own.
struct Run
{
    QList<Interval> elem, up, down;
    Run_result result;

    Run(const Assignment &assignment, std::uint64_t seed)
    {
        Random_stream stream(seed);
        System_model model;
        result = model.run(assignment, elem, up, down, System_model::max_events, &stream);
    }
};

} // namespace

class Tst_background_run : public QObject
{
    Q_OBJECT

private slots:
    void run_seed_is_five_integers_of_the_sequence();
    void background_run_is_the_run_of_its_seed_data();
    void background_run_is_the_run_of_its_seed();
    void cancel_stops_a_long_run_soon();
    void a_run_destroyed_while_going_is_stopped_and_waited_for();
};

void Tst_background_run::run_seed_is_five_integers_of_the_sequence()
{
    random_source::seed(9);
    const std::uint64_t seed = draw_run_seed();

    Random_stream same(9);
    std::uint64_t expected = 0;
    // Each step shifts by 15 bits, so the first number ends up 60 bits higher and only its low 4
    // bits stay in the 64.
    for (int i = 0; i < 5; ++i)
        expected = expected << 15 | std::uint64_t(same.next());
    QCOMPARE(seed, expected);
    // Both sequences go on alike only if the seed took exactly five numbers.
    QCOMPARE(random_source::next(), same.next());
}

void Tst_background_run::background_run_is_the_run_of_its_seed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("test_time");
    QTest::newRow("exponential") << int(DIST_EXP) << 1e6;
    QTest::newRow("Weibull") << int(DIST_VEIB) << 1e6;
}

void Tst_background_run::background_run_is_the_run_of_its_seed()
{
    QFETCH(int, kind);
    QFETCH(double, test_time);
    const Assignment assignment = assignment_of(0, Dist_kind(kind), 50, 5, test_time);
    // Puts the shared sequence at a known place, so the last check can tell whether the run drew
    // from it.
    random_source::seed(4);
    std::thread::id ran_on;
    int ended = 0;
    // The callback writes plain variables from another thread, so they are read only after take().
    Background_run background(assignment, 0x1234'5678'9abc'def0, [&] {
        ran_on = std::this_thread::get_id();
        ++ended;
    });
    const Background_run::Outcome outcome = background.take();

    QCOMPARE(ended, 1);
    // A default id belongs to no thread: the first half shows that the callback did set ran_on.
    QVERIFY(ran_on != std::thread::id() && ran_on != std::this_thread::get_id());
    const Run same(assignment, 0x1234'5678'9abc'def0);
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
    // Waits until the clock has moved, so that cancel() meets a run under way.
    QTRY_VERIFY(background.reached() > 0);
    background.cancel();
    const Background_run::Outcome outcome = background.take();

    QCOMPARE(ended.load(), 1);
    QCOMPARE(outcome.result.stop, Run_result::Cancelled);
    QCOMPARE(outcome.result.events % Run_control::check_events, 0);
    QVERIFY(outcome.result.stopped_at >= background.reached());
    QVERIFY(outcome.result.stopped_at < 1e-3 * assignment.test_time);
    // One element record per event, plus the first periods that the three elements start before
    // any event.
    QCOMPARE(outcome.elem.size(), outcome.result.recorded_events + 3);
}

void Tst_background_run::a_run_destroyed_while_going_is_stopped_and_waited_for()
{
    const Assignment assignment = assignment_of(0, DIST_EXP, 50, 5, 1e12);
    std::atomic<int> ended = 0;
    {
        Background_run background(assignment, 6, [&] { ++ended; });
        QTRY_VERIFY(background.reached() > 0);
        // Still 0 here, so it is the end of this scope that stops the run.
        QCOMPARE(ended.load(), 0);
    }
    // Its thread made its last call before the run was gone.
    QCOMPARE(ended.load(), 1);
}

QTEST_GUILESS_MAIN(Tst_background_run)
#include "tst_background_run.moc"
