/*
 * Tests the program's store of task parameters through its get and set functions. The store is
 * shared by all the tests and none of them puts it back, so each test first writes the values it
 * relies on. Only the start values cannot be set up that way; initTestCase copies them into
 * at_start before anything is written, and start_values checks that copy.
 */
#include "model/Task_params.h"

#include <QTest>

#include <cmath>

class Tst_task_params : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void start_values();
    void element_count_follows_group_data();
    void element_count_follows_group();
    void stages_are_independent();
    void returned_record_is_a_copy();
    void negative_zeros_are_stored_as_zeros();

private:
    // The store as the program starts with it, read before any test writes it,
    // whichever tests run and in whatever order.
    struct Store
    {
        // These defaults differ from the expected start values, 0 against 1.0 here and -1 against
        // 0 for gruppa, so a copy that was never filled fails the test.
        double test_time = 0;
        std::int16_t element_count = 0;
        std::int32_t gruppa = -1;
        // Indexed by Stage, as is params, so the two stages must have the values 0 and 1.
        Dist_kind kinds[2] = {};
        Stage_params params[2];
    };
    Store at_start;
};

// Qt Test runs a slot of this name once before the first test, also when only some tests are asked
// for.
void Tst_task_params::initTestCase()
{
    at_start.test_time = get_test_time();
    at_start.element_count = get_element_count();
    at_start.gruppa = get_gruppa();
    for (Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        at_start.kinds[stage] = get_dist_kind(stage);
        at_start.params[stage] = get_stage_params(stage);
    }
}

void Tst_task_params::start_values()
{
    QCOMPARE(at_start.test_time, 1.0);
    // Six elements are expected although the group is 0, for which set_gruppa gives 3: the start
    // count does not follow from the start group.
    QCOMPARE(at_start.element_count, std::int16_t(6));
    QCOMPARE(at_start.gruppa, 0);
    QCOMPARE(at_start.kinds[STAGE_BEZOTKAZ], DIST_EXP);
    QCOMPARE(at_start.kinds[STAGE_VOSST], DIST_EXP);
    for (Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        const Stage_params &p = at_start.params[stage];
        QCOMPARE(p.niu, 0.0);
        QCOMPARE(p.t, 0.0);
        QCOMPARE(p.liambda, 0.0);
        QCOMPARE(p.sigma, 0.0);
        QCOMPARE(p.t1, 0.0);
    }
}

// before is chosen so that the outcome can be told apart. Group 0 must turn a 6 into 3, while the
// unknown group 5 comes after group 1 and must leave its 6 alone.
void Tst_task_params::element_count_follows_group_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("count");
    QTest::newRow("group 1 gives 6") << 0 << 1 << 6;
    QTest::newRow("group 0 gives 3") << 1 << 0 << 3;
    QTest::newRow("group 2 gives 3") << 1 << 2 << 3;
    QTest::newRow("unknown group keeps 6") << 1 << 5 << 6;
    QTest::newRow("unknown group keeps 3") << 0 << -1 << 3;
}

void Tst_task_params::element_count_follows_group()
{
    QFETCH(int, before);
    QFETCH(int, gruppa);
    QFETCH(int, count);
    set_gruppa(before);
    set_gruppa(gruppa);
    // An unknown group is still stored as given; only the count stays as it was.
    QCOMPARE(get_gruppa(), gruppa);
    QCOMPARE(int(get_element_count()), count);
}

void Tst_task_params::stages_are_independent()
{
    // Ten different numbers, and both stages are written before either is read, so a mixed-up
    // field or stage shows. The values follow the order niu, t, liambda, sigma, t1.
    const Stage_params failure{1, 2, 3, 4, 5};
    const Stage_params repair{6, 7, 8, 9, 10};
    set_stage_params(STAGE_BEZOTKAZ, failure);
    set_stage_params(STAGE_VOSST, repair);
    set_dist_kind(STAGE_BEZOTKAZ, DIST_VEIB);
    set_dist_kind(STAGE_VOSST, DIST_NORM);

    const Stage_params a = get_stage_params(STAGE_BEZOTKAZ);
    const Stage_params b = get_stage_params(STAGE_VOSST);
    QCOMPARE(a.niu, 1.0);
    QCOMPARE(a.t, 2.0);
    QCOMPARE(a.liambda, 3.0);
    QCOMPARE(a.sigma, 4.0);
    QCOMPARE(a.t1, 5.0);
    QCOMPARE(b.niu, 6.0);
    QCOMPARE(b.t, 7.0);
    QCOMPARE(b.liambda, 8.0);
    QCOMPARE(b.sigma, 9.0);
    QCOMPARE(b.t1, 10.0);
    QCOMPARE(get_dist_kind(STAGE_BEZOTKAZ), DIST_VEIB);
    QCOMPARE(get_dist_kind(STAGE_VOSST), DIST_NORM);

    set_test_time(1e7);
    QCOMPARE(get_test_time(), 1e7);
}

void Tst_task_params::returned_record_is_a_copy()
{
    // Clears what an earlier test may have left, so that the 0.0 expected below comes from here.
    set_stage_params(STAGE_VOSST, Stage_params{});
    // Bound as it is returned: a reference into the store would change the store here.
    auto &&record = get_stage_params(STAGE_VOSST);
    record.sigma = 42;
    QCOMPARE(get_stage_params(STAGE_VOSST).sigma, 0.0);
}

void Tst_task_params::negative_zeros_are_stored_as_zeros()
{
    set_stage_params(STAGE_VOSST, Stage_params{-0.0, -0.0, -0.0, -0.0, -0.0});
    const Stage_params p = get_stage_params(STAGE_VOSST);
    for (double value : {p.niu, p.t, p.liambda, p.sigma, p.t1}) {
        QCOMPARE(value, 0.0);
        // Needed besides the comparison, because -0.0 == 0.0 holds and only the sign bit tells
        // them apart.
        QVERIFY(!std::signbit(value));
    }
    // Only zeros lose their sign: a negative value such as -1.5 is stored unchanged.
    set_stage_params(STAGE_VOSST, Stage_params{-1.5, 2, 3, 4, 5});
    QCOMPARE(get_stage_params(STAGE_VOSST).niu, -1.5);
}

QTEST_APPLESS_MAIN(Tst_task_params)
#include "tst_task_params.moc"
