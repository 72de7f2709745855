/*
 * Checks two estimates that belong together: how many events a simulation is expected to process,
 * and which run mode the resulting time calls for. The mode rows multiply an event count by the
 * seconds for one event and pin both sides of the limits at 0.2 s and 2 s. The event rows state
 * their expected counts as formulas, and the same assignment is then simulated, so the estimate is
 * held against a real run as well.
 */
#include "fixtures/run_assignments.h"
#include "model/Random_stream.h"
#include "simulation/System_model.h"
#include "simulation/expected_events.h"
#include "simulation/run_mode.h"

#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(Run_mode)

class Tst_run_mode : public QObject
{
    Q_OBJECT

private slots:
    void mode_by_expected_time_data();
    void mode_by_expected_time();
    void expected_events_data();
    void expected_events();
};

void Tst_run_mode::mode_by_expected_time_data()
{
    QTest::addColumn<double>("events");
    QTest::addColumn<double>("seconds_per_event");
    QTest::addColumn<Run_mode>("mode");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("nothing to do") << 0.0 << 80e-9 << Run_mode::Immediate;
    QTest::newRow("a million events, 80 ms") << 1e6 << 80e-9 << Run_mode::Immediate;
    QTest::newRow("just under 0.2 s") << 2'499'999.0 << 80e-9 << Run_mode::Immediate;
    // 0.4 * 0.5 halves exactly in binary and gives the double nearest 0.2, so this row hits the
    // limit itself. A limit belongs to the slower mode, while 2,499,999 * 80 ns = 0.19999992 s is
    // still below it.
    QTest::newRow("0.2 s exactly") << 0.4 << 0.5 << Run_mode::Wait_cursor;
    QTest::newRow("ten million events, 0.8 s") << 1e7 << 80e-9 << Run_mode::Wait_cursor;
    QTest::newRow("just under 2 s") << 1.99e7 << 100e-9 << Run_mode::Wait_cursor;
    QTest::newRow("2 s exactly") << 4.0 << 0.5 << Run_mode::Background;
    QTest::newRow("a billion events") << 1e9 << 30e-9 << Run_mode::Background;
    QTest::newRow("a costly event") << 10.0 << 1.0 << Run_mode::Background;
    QTest::newRow("endless") << inf << 80e-9 << Run_mode::Background;
    // NaN compares false with every limit, so an unknown duration must still end in the background
    // and not in the mode for short work.
    QTest::newRow("not known") << std::nan("") << 80e-9 << Run_mode::Background;
}

void Tst_run_mode::mode_by_expected_time()
{
    QFETCH(double, events);
    QFETCH(double, seconds_per_event);
    QFETCH(Run_mode, mode);
    QCOMPARE(run_mode(events, seconds_per_event), mode);
}

void Tst_run_mode::expected_events_data()
{
    QTest::addColumn<Assignment>("assignment");
    QTest::addColumn<double>("events");
    // Two events per 55 h cycle of each of 3 elements over 10^7 h, and the first periods.
    QTest::newRow("exponential") << assignment_of(0, DIST_EXP, 50, 5, 1e7) << 3 * (2e7 / 55 + 1);
    QTest::newRow("normal") << assignment_of(0, DIST_NORM, 50, 5, 1e7) << 3 * (2e7 / 55 + 1);
    // A cycle of 40 + 10 h gives 2e6 / 50 + 1 = 40001 events for an element, 240006 for six.
    QTest::newRow("Weibull, six elements")
        << assignment_of(1, DIST_VEIB, 40, 10, 1e6) << 6 * (2e6 / 50 + 1);
    Assignment fixed = Assignment::of_group(2);
    fixed.params[STAGE_BEZOTKAZ] = Stage_params{.niu = 1, .t = 30, .sigma = 5, .t1 = 20};
    fixed.params[STAGE_VOSST].t = 0.1;
    fixed.test_time = 1e6;
    // Two elements count with a 30 h cycle and one with a 40 h cycle: 2 * 66667.7 + 50001, about
    // 183336 events.
    QTest::newRow("fixed laws") << fixed << 2 * (2e6 / 30 + 1) + (2e6 / 40 + 1);
    Assignment never_repaired = assignment_of(0, DIST_EXP, 50, 5, 1e7);
    // A repair that never ends makes the cycle endless, so the term 2 * time / cycle falls to 0
    // and only the 3 first periods remain.
    never_repaired.params[STAGE_VOSST].liambda = 0;
    QTest::newRow("never repaired") << never_repaired << 3.0;
    // Zero-length periods: the clock stalls at 0.
    QTest::newRow("periods of length 0")
        << assignment_of(0, DIST_VEIB, 0, 0, 1e7) << double(System_model::max_stalled_passes);
}

void Tst_run_mode::expected_events()
{
    QFETCH(Assignment, assignment);
    QFETCH(double, events);
    // The slot has the same name as the function under test and hides it, hence the leading
    // colons.
    QCOMPARE(::expected_events(assignment), events);

    // A run processes about as many: its count grows by the element count's first periods.
    Random_stream stream(11);
    System_model model;
    const Run_result run = model.run(assignment, &stream);
    const double processed = double(run.events + assignment.element_count);
    // The 2 percent absorb the randomness of long runs, and the 3 leaves room where a percentage
    // is worth nothing, as with the 3 events of the row without repair.
    QVERIFY2(std::abs(processed - events) <= 0.02 * events + 3,
             qPrintable(QString("%1 events processed, %2 expected").arg(processed).arg(events)));
}

QTEST_GUILESS_MAIN(Tst_run_mode)
#include "tst_run_mode.moc"
