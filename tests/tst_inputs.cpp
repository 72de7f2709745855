/*
 * Looks up the spin boxes of a real main window by object name and compares their values and
 * limits with the input tables. The box_names table links a stage and a field to the name of a
 * box. The last test compares the assignment in the store with the starting one; it relies on
 * init, which builds a new window before each test and data row and thereby fills the store from
 * the form.
 */
#include "Glavnoe_okno.h"
#include "model/inputs.h"
#include "simulation/Batch_options.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

namespace {

// The form's name of each parameter box.
struct Box_name
{
    Stage stage;
    Stage_field field;
    const char *name;
};

// The names do not follow from the fields: in the second stage t belongs to a box ending in miu
// and t1 to one ending in T. They are therefore listed one by one and must match the form letter
// for letter.
constexpr Box_name box_names[] = {
    {STAGE_BEZOTKAZ, Stage_field::liambda, "doubleSpinBox1_liambda"},
    {STAGE_BEZOTKAZ, Stage_field::t, "doubleSpinBox1_t"},
    {STAGE_BEZOTKAZ, Stage_field::niu, "doubleSpinBox1_niu"},
    {STAGE_BEZOTKAZ, Stage_field::sigma, "doubleSpinBox1_sigma"},
    {STAGE_BEZOTKAZ, Stage_field::t1, "doubleSpinBox1_t1"},
    {STAGE_VOSST, Stage_field::liambda, "doubleSpinBox2_liambda"},
    {STAGE_VOSST, Stage_field::t, "doubleSpinBox2_miu"},
    {STAGE_VOSST, Stage_field::niu, "doubleSpinBox2_niu"},
    {STAGE_VOSST, Stage_field::sigma, "doubleSpinBox2_sigma"},
    {STAGE_VOSST, Stage_field::t1, "doubleSpinBox2_T"},
};

QString box_name(const Input &input)
{
    for (const Box_name &box : box_names)
        if (box.stage == input.stage && box.field == input.field)
            return box.name;
    // An empty name means that the table has no box for the input, and the test of that input
    // fails on it with its own message.
    return {};
}

// Bit for bit, so that a negative zero differs from zero.
std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

} // namespace

// The main window's form and the table of its inputs, which the batch
// command reads, say the same.
class Tst_inputs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parameter_box_is_as_its_input_data();
    void parameter_box_is_as_its_input();
    void every_parameter_box_has_one_input();
    void time_box_is_as_the_exponent();
    void window_stores_the_batch_starting_assignment();

private:
    std::unique_ptr<Glavnoe_okno> window;
};

void Tst_inputs::init()
{
    window = std::make_unique<Glavnoe_okno>();
}

void Tst_inputs::cleanup()
{
    window.reset();
}

void Tst_inputs::parameter_box_is_as_its_input_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // Each input becomes a row named after its option, so a failure tells which option disagrees
    // with the form.
    for (const Input &input : parameter_inputs)
        QTest::newRow(input.option) << box_name(input) << input.start << input.min << input.max;
}

void Tst_inputs::parameter_box_is_as_its_input()
{
    QFETCH(QString, box);
    QFETCH(double, start);
    QFETCH(double, min);
    QFETCH(double, max);
    QVERIFY2(!box.isEmpty(), "the input has no box on the form");
    const QDoubleSpinBox *spin_box = window->findChild<QDoubleSpinBox *>(box);
    QVERIFY2(spin_box, qPrintable(box));
    QCOMPARE(spin_box->value(), start);
    QCOMPARE(spin_box->minimum(), min);
    QCOMPARE(spin_box->maximum(), max);
}

void Tst_inputs::every_parameter_box_has_one_input()
{
    // Comparing whole lists finds a box without an input, an input without a box and two inputs
    // that share one box. A new QDoubleSpinBox in the window needs an input as well, or this test
    // fails.
    QStringList of_inputs;
    for (const Input &input : parameter_inputs)
        of_inputs.append(box_name(input));
    QStringList on_form;
    for (const QDoubleSpinBox *box : window->findChildren<QDoubleSpinBox *>())
        on_form.append(box->objectName());
    // The two lists come in different orders, so both are sorted first; duplicates stay and still
    // count.
    std::ranges::sort(of_inputs);
    std::ranges::sort(on_form);
    QCOMPARE(of_inputs, on_form);
}

void Tst_inputs::time_box_is_as_the_exponent()
{
    const QSpinBox *box = window->findChild<QSpinBox *>("spinBox_time");
    QVERIFY(box);
    QCOMPARE(box->value(), time_exponent_input.start);
    QCOMPARE(box->minimum(), time_exponent_input.min);
    QCOMPARE(box->maximum(), time_exponent_input.max);
}

// What the window stores from its form is what the batch command starts from.
void Tst_inputs::window_stores_the_batch_starting_assignment()
{
    const Assignment stored = Assignment::from_store();
    // The starting assignment is normalised before the comparison, while the stored one is taken
    // as it is.
    const Assignment start = normalised(starting_assignment());
    QCOMPARE(stored.gruppa, start.gruppa);
    QCOMPARE(stored.element_count, start.element_count);
    for (Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        QCOMPARE(stored.kinds[stage], start.kinds[stage]);
        for (Stage_field field : {Stage_field::niu, Stage_field::t, Stage_field::liambda,
                                  Stage_field::sigma, Stage_field::t1}) {
            // A pointer to the member lets one loop go through the five fields. Their bits are
            // compared because QCOMPARE on doubles lets a tiny relative difference pass.
            const double Stage_params::*member = stage_member(field);
            QCOMPARE(bits(stored.params[stage].*member), bits(start.params[stage].*member));
        }
    }
    QCOMPARE(stored.test_time, start.test_time);
}

QTEST_MAIN(Tst_inputs)
#include "tst_inputs.moc"
