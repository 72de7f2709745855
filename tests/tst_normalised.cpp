/*
 * Checks that normalised() turns an assignment into exactly what comes back after to_store() and
 * from_store(). The data rows combine every group with every pair of laws, and given() fills the
 * assignment with values that normalising has to change, such as negative zeros, beside some it
 * has to keep. The test first checks the normalised result against fixed expectations, then writes
 * the untouched assignment to the store and compares what is read back.
 */
#include "model/Assignment.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Bit for bit, so that a negative zero differs from zero.
std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// The lists are compared field by field, so a parameter added to Stage_params goes unchecked until
// it is added here too.
QList<std::uint64_t> param_bits(const Stage_params &params)
{
    return {bits(params.niu), bits(params.t), bits(params.liambda), bits(params.sigma),
            bits(params.t1)};
}

// Laws as given, every parameter's zero negative but λ's and t1's, and an
// element count of no group.
Assignment given(std::int32_t gruppa, Dist_kind failure, Dist_kind repair)
{
    Assignment assignment;
    assignment.gruppa = gruppa;
    assignment.element_count = 5;
    assignment.kinds[STAGE_BEZOTKAZ] = failure;
    assignment.kinds[STAGE_VOSST] = repair;
    for (Stage_params &params : assignment.params)
        params = {.niu = -0.0, .t = -0.0, .liambda = 7e-5, .sigma = -0.0, .t1 = 250.0};
    // Set after the loop, so the failure stage keeps 7e-5 and shows that a value other than zero
    // passes through unchanged.
    assignment.params[STAGE_VOSST].liambda = -0.0;
    assignment.test_time = 1e6;
    return assignment;
}

} // namespace

class Tst_normalised : public QObject
{
    Q_OBJECT

private slots:
    void is_what_the_store_gives_back_data();
    void is_what_the_store_gives_back();
};

void Tst_normalised::is_what_the_store_gives_back_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("repair");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stored_repair");

    // Indexed by gruppa, so it needs an entry for each number below group_count.
    const int counts[] = {3, 6, 3};
    // Nine pairs of laws for each group. Group 2 is expected to come back with the exponential
    // repair law whichever was given; the other groups keep theirs.
    for (std::int32_t gruppa = 0; gruppa < group_count; ++gruppa)
        for (Dist_kind failure : {DIST_EXP, DIST_NORM, DIST_VEIB})
            for (Dist_kind repair : {DIST_EXP, DIST_NORM, DIST_VEIB})
                QTest::addRow("%s %s %s", qPrintable(group_caption(gruppa)), law_key(failure),
                              law_key(repair))
                    << gruppa << int(failure) << int(repair) << counts[gruppa]
                    << int(gruppa == 2 ? DIST_EXP : repair);
}

// As the batch command runs an assignment: as the desktop program would
// after writing it into the store.
void Tst_normalised::is_what_the_store_gives_back()
{
    QFETCH(int, gruppa);
    QFETCH(int, failure);
    QFETCH(int, repair);
    QFETCH(int, count);
    QFETCH(int, stored_repair);

    const Assignment assignment = given(gruppa, Dist_kind(failure), Dist_kind(repair));
    const Assignment result = normalised(assignment);
    QCOMPARE(result.gruppa, gruppa);
    QCOMPARE(int(result.element_count), count);
    QCOMPARE(int(result.kinds[STAGE_BEZOTKAZ]), failure);
    QCOMPARE(int(result.kinds[STAGE_VOSST]), stored_repair);
    // -0.0 == 0.0 is true, so only the sign bit tells them apart.
    for (const Stage_params &params : result.params)
        for (double value : {params.niu, params.t, params.liambda, params.sigma, params.t1})
            QVERIFY(!std::signbit(value));
    QCOMPARE(result.params[STAGE_BEZOTKAZ].liambda, 7e-5);
    QCOMPARE(result.params[STAGE_VOSST].t1, 250.0);
    QCOMPARE(result.test_time, 1e6);

    // The store held some other assignment before.
    given(1 - gruppa % 2, DIST_VEIB, DIST_NORM).to_store();
    // The write before this one used group 1 for gruppa 0 and 2, and group 0 for gruppa 1, so a
    // gruppa left over from it would show below.
    assignment.to_store();
    const Assignment stored = Assignment::from_store();
    QCOMPARE(stored.gruppa, result.gruppa);
    QCOMPARE(stored.element_count, result.element_count);
    for (Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        QCOMPARE(stored.kinds[stage], result.kinds[stage]);
        // Compared as bits because QCOMPARE on doubles allows a small relative difference.
        QCOMPARE(param_bits(stored.params[stage]), param_bits(result.params[stage]));
    }
    QCOMPARE(bits(stored.test_time), bits(result.test_time));
}

QTEST_GUILESS_MAIN(Tst_normalised)
#include "tst_normalised.moc"
