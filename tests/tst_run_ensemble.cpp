#include "fixtures/run_assignments.h"
#include "simulation/Run_ensemble.h"
#include "simulation/replications.h"
#include "simulation/verdict.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

int cores()
{
    return int(std::max(1U, std::thread::hardware_concurrency()));
}

// Group 2's fixed laws: Weibull failures of elements 1 and 2 (ν 1, t1 `up`),
// normal ones of element 3 (mean `up`, σ an eighth of it), repairs at rate 1 / `down`.
Assignment fixed_laws(double up, double down, double test_time)
{
    Assignment a = assignment_of(2, DIST_VEIB, up, down, test_time);
    a.params[STAGE_BEZOTKAZ].t = up;
    a.params[STAGE_VOSST].t = 1 / down;
    return a;
}

// Never ends in a test's time: some 4 * 10^10 events a run.
const Assignment endless = assignment_of(0, DIST_EXP, 50, 5, 1e12);

} // namespace

Q_DECLARE_METATYPE(Assignment)

class Tst_run_ensemble : public QObject
{
    Q_OBJECT

private slots:
    void honest_runs_pass_data();
    void honest_runs_pass();
    void seed_follows_what_the_runs_read();
    void runs_are_those_of_the_seed();
    void cancel_stops_soon();
};

void Tst_run_ensemble::honest_runs_pass_data()
{
    QTest::addColumn<Assignment>("assignment");
    // Short tests, where one run's figures are biased and spread wide, and
    // long ones; rare system failures and frequent ones.
    QTest::newRow("group 0, rare failures, 10^4 h") << assignment_of(0, DIST_EXP, 2e4, 1e4, 1e4);
    QTest::newRow("group 0, rare failures, 10^5 h") << assignment_of(0, DIST_EXP, 2e4, 1e4, 1e5);
    QTest::newRow("group 0, rare failures, 10^6 h") << assignment_of(0, DIST_EXP, 2e4, 1e4, 1e6);
    QTest::newRow("group 0, Weibull, 10^4 h") << assignment_of(0, DIST_VEIB, 1000, 500, 1e4);
    QTest::newRow("group 1, frequent failures, 10^4 h")
        << assignment_of(1, DIST_EXP, 1000, 100, 1e4);
    QTest::newRow("group 1, normal, 10^5 h") << assignment_of(1, DIST_NORM, 2000, 200, 1e5);
    QTest::newRow("group 2, fixed laws, 10^4 h") << fixed_laws(1000, 10, 1e4);
    QTest::newRow("group 2, fixed laws, 10^5 h") << fixed_laws(1000, 10, 1e5);
}

void Tst_run_ensemble::honest_runs_pass()
{
    QFETCH(Assignment, assignment);
    Run_ensemble ensemble(assignment, cores(), [] {});
    const Judged_runs against = ensemble.take();
    QCOMPARE(against.runs, ensemble_runs);

    // 200 honest students: runs of the assignment from a seed of their own.
    const QList<Run_summary> students = run_replications(assignment, 20260102, 200, cores());
    std::array<int, 3> judged{}, implausible{};
    for (const Run_summary &student : students) {
        const std::array<Figure_verdict, 3> verdicts = judge_figures(
            against, printed_figures(student.figures, student.up_periods, student.down_periods));
        for (std::size_t f = 0; f < verdicts.size(); ++f) {
            QVERIFY2(verdicts[f].verdict != Verdict::Impossible, figure_table[f].symbol);
            if (verdicts[f].verdict == Verdict::No_data)
                continue;
            ++judged[f];
            implausible[f] += verdicts[f].verdict == Verdict::Implausible;
        }
    }
    for (std::size_t f = 0; f < judged.size(); ++f) {
        qInfo("%s: %d implausible of %d judged", figure_table[f].symbol, implausible[f], judged[f]);
        // About one in a hundred by chance; no more than three.
        QVERIFY2(implausible[f] <= 0.03 * judged[f], figure_table[f].symbol);
    }
    // Кг and Т0 are defined in every run that fails or not.
    QCOMPARE(judged[0], 200);
    QCOMPARE(judged[1], 200);
}

void Tst_run_ensemble::seed_follows_what_the_runs_read()
{
    const Assignment a = assignment_of(0, DIST_EXP, 1000, 100, 1e4);
    QCOMPARE(ensemble_seed(a), ensemble_seed(a));
    QVERIFY(ensemble_seed(a) < 100'000'000'000);
    // A box no law of the assignment reads: the same runs.
    Assignment unread = a;
    unread.params[STAGE_BEZOTKAZ].sigma = 12345;
    QCOMPARE(ensemble_seed(unread), ensemble_seed(a));
    // What the runs read: others.
    Assignment longer = a;
    longer.test_time = 1e5;
    QVERIFY(ensemble_seed(longer) != ensemble_seed(a));
    Assignment faster = a;
    faster.params[STAGE_VOSST].liambda *= 2;
    QVERIFY(ensemble_seed(faster) != ensemble_seed(a));
    Assignment normal = a;
    normal.kinds[STAGE_BEZOTKAZ] = DIST_NORM;
    QVERIFY(ensemble_seed(normal) != ensemble_seed(a));
    Assignment other_group = a;
    other_group.gruppa = 1;
    QVERIFY(ensemble_seed(other_group) != ensemble_seed(a));
}

void Tst_run_ensemble::runs_are_those_of_the_seed()
{
    // As the grading runs a row of the assignment with the ensemble's seed.
    const Assignment a = assignment_of(1, DIST_EXP, 1000, 100, 1e4);
    std::atomic<bool> ended{false};
    Run_ensemble ensemble(a, 3, [&] { ended = true; });
    const Judged_runs against = ensemble.take();
    QVERIFY(ended);
    QCOMPARE(ensemble.seed(), ensemble_seed(a));
    QCOMPARE(ensemble.done(), ensemble_runs);
    QCOMPARE(against.test_time, 1e4);
    const QList<Run_summary> runs = run_replications(a, ensemble_seed(a), ensemble_runs, 1);
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        QList<double> defined;
        for (const Run_summary &run : runs)
            if (figure_defined(figure_table[f], run.up_periods, run.down_periods))
                defined.append(run.figures.*figure_table[f].field);
        QCOMPARE(against.defined[f], defined);
    }
}

void Tst_run_ensemble::cancel_stops_soon()
{
    std::atomic<bool> ended{false};
    QElapsedTimer clock;
    clock.start();
    {
        Run_ensemble ensemble(endless, cores(), [&] { ended = true; });
        QTest::qWait(50);
        ensemble.cancel();
        const Judged_runs none = ensemble.take();
        QCOMPARE(none.runs, 0);
    }
    QVERIFY(ended);
    // Hours of work, stopped within a second even under sanitizers.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Destroyed under way: cancelled and waited for.
    clock.restart();
    {
        Run_ensemble ensemble(endless, cores(), [] {});
    }
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(Tst_run_ensemble)
#include "tst_run_ensemble.moc"
