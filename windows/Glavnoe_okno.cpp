/*
 * Keeps the settings the simulation works from in step with a form of radio buttons and spin
 * boxes, and opens the windows that use them. A toggled button or an edited number runs a slot
 * that reads the controls afresh and stores what it finds through set_gruppa(), set_dist_kind(),
 * set_stage_params() or set_test_time(). The failure and repair stages share one path through
 * Stage_controls, which maps a field or a law to its widget. The group decides which laws can be
 * chosen, and group and law together decide which boxes are enabled.
 */
#include "Glavnoe_okno.h"

#include "ui_Glavnoe_okno.h"

#include "Form_generators.h"
#include "Form_grafiki.h"
#include "button_keys.h"
#include "model/Assignment.h"
#include "screen_fit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScrollArea>
#include <QShowEvent>

#include <iterator>
#include <optional>

namespace {

// Neither of the first two buttons checked means the third law, so the third button needs no test
// of its own: (false, true) gives DIST_NORM and (false, false) gives DIST_VEIB.
Dist_kind checked_law(bool first, bool second)
{
    if (first)
        return DIST_EXP;
    if (second)
        return DIST_NORM;
    return DIST_VEIB;
}

// Only t and liambda change their role with the stage: t is a mean for failures but a rate for
// repairs, where it shares its wording with liambda. The other three differ just in the ending
// that names the stage.
QString field_meaning(Stage stage, Stage_field field)
{
    const QString of_stage = stage == STAGE_BEZOTKAZ ? QStringLiteral("наработки до отказа")
                                                     : QStringLiteral("времени восстановления");
    switch (field) {
    case Stage_field::niu:
        return QStringLiteral("параметр формы закона Вейбулла ") + of_stage;
    case Stage_field::t:
        if (stage == STAGE_BEZOTKAZ)
            return QStringLiteral(
                "среднее нормального закона наработки до отказа последнего элемента");
        return QStringLiteral("интенсивность восстановления экспоненциального закона");
    case Stage_field::liambda:
        if (stage == STAGE_BEZOTKAZ)
            return QStringLiteral("интенсивность отказов экспоненциального закона");
        return QStringLiteral("интенсивность восстановления экспоненциального закона");
    case Stage_field::sigma:
        return QStringLiteral("среднеквадратическое отклонение нормального закона ") + of_stage;
    case Stage_field::t1:
        return QStringLiteral("среднее нормального закона или масштаб закона Вейбулла ") + of_stage;
    }
    // The switch has no default, so a value it does not name ends here with an empty text.
    return {};
}

// "10^-5 1/ч", "безразмерный", or that the group does not use the parameter.
QString unit_phrase(std::int32_t gruppa, Stage stage, Stage_field field)
{
    // The answer has three states: unset when the group does not read the field, empty when the
    // field has no dimension, and otherwise the unit itself.
    const std::optional<QString> unit = field_unit(gruppa, stage, field);
    if (!unit)
        return QStringLiteral("не используется в варианте ") + group_caption(gruppa);
    if (unit->isEmpty())
        return QStringLiteral("безразмерный");
    return *unit;
}

// "λ — интенсивность отказов экспоненциального закона. Единица: 10^-5 1/ч."
QString parameter_tooltip(std::int32_t gruppa, Stage stage, Stage_field field)
{
    const QString text = QString::fromUtf8(field_name(stage, field)) + QStringLiteral(" — ")
                         + field_meaning(stage, field) + QStringLiteral(". ");
    const std::optional<QString> unit = field_unit(gruppa, stage, field);
    if (unit && !unit->isEmpty())
        return text + QStringLiteral("Единица: ") + *unit + QLatin1Char('.');
    // Only the two fixed phrases of unit_phrase() can arrive here, the real unit having returned
    // above, so the text is not empty and its first letter can be raised to start a sentence.
    QString phrase = unit_phrase(gruppa, stage, field);
    phrase[0] = phrase[0].toUpper();
    return text + phrase + QLatin1Char('.');
}

} // namespace

Glavnoe_okno::Glavnoe_okno(QWidget *parent) :
    QWidget(parent), ui(std::make_unique<Ui_Glavnoe_okno>())
{
    ui->setupUi(this);
    area = scrolled_content(*this, ui->gridLayout);

    // The laws and the group are set as constants here, not read from the buttons, so the form has
    // to open with the matching buttons checked. Only the numbers come from the controls, through
    // setParameters().
    set_dist_kind(STAGE_BEZOTKAZ, DIST_EXP);
    set_dist_kind(STAGE_VOSST, DIST_EXP);
    set_gruppa(0);
    setParameters();
    describe_parameters(checked_gruppa());

    // One results window without a parent serves the whole session; start_analiz() just redraws
    // and shows it.
    grafiki_window = std::make_unique<Form_grafiki>();

    connect(ui->pushButton_generators, &QPushButton::clicked, this,
            &Glavnoe_okno::show_generators_window);
    connect(ui->pushButton_grafiki, &QPushButton::clicked, this, &Glavnoe_okno::start_analiz);
    connect(ui->pushButton_exit, &QPushButton::clicked, this, &Glavnoe_okno::_exit);
    // Choosing another button of an exclusive set toggles two of them, so the slot runs twice for
    // one choice. It reads the buttons afresh each time, so the second run only repeats the first.
    for (QRadioButton *button : {ui->radioButton_1_1, ui->radioButton_1_2, ui->radioButton_1_3})
        connect(button, &QRadioButton::toggled, this, &Glavnoe_okno::change_bezotkaz_radio);
    for (QRadioButton *button : {ui->radioButton_2_1, ui->radioButton_2_2, ui->radioButton_2_3})
        connect(button, &QRadioButton::toggled, this, &Glavnoe_okno::change_vosst_radio);
    for (QRadioButton *button : {ui->radioButton_g1, ui->radioButton_g2, ui->radioButton_g3})
        connect(button, &QRadioButton::toggled, this, &Glavnoe_okno::change_gruppa);
    // The slot takes no argument and reads all the boxes again, so it does not matter which one
    // changed.
    connect(ui->spinBox_time, &QSpinBox::valueChanged, this, &Glavnoe_okno::setParameters);
    for (QDoubleSpinBox *box : parameter_boxes())
        connect(box, &QDoubleSpinBox::valueChanged, this, &Glavnoe_okno::setParameters);

    press_buttons_by_enter(*this);
    // Down the form's columns, as it is read: the failure law and its
    // parameters, the repair law and its, then the group, the test time and
    // the buttons. The toolkit's own order follows the form's file instead.
    QWidget *const order[] = {
        ui->radioButton_1_1,      ui->radioButton_1_2,        ui->radioButton_1_3,
        ui->doubleSpinBox1_niu,   ui->doubleSpinBox1_t1,      ui->doubleSpinBox1_liambda,
        ui->doubleSpinBox1_t,     ui->doubleSpinBox1_sigma,   ui->radioButton_2_1,
        ui->radioButton_2_2,      ui->radioButton_2_3,        ui->doubleSpinBox2_niu,
        ui->doubleSpinBox2_miu,   ui->doubleSpinBox2_liambda, ui->doubleSpinBox2_T,
        ui->doubleSpinBox2_sigma, ui->radioButton_g1,         ui->radioButton_g2,
        ui->radioButton_g3,       ui->spinBox_time,           ui->pushButton_generators,
        ui->pushButton_grafiki,   ui->pushButton_exit};
    // Each call places a widget right after the one before it, so the chain has to be linked from
    // front to back.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The form starts where it is read.
    for (QRadioButton *button : bezotkaz_controls().laws)
        if (button->isChecked())
            button->setFocus();
}

// The test windows have no parent, so nothing else frees those still open. The pointer of a closed
// one is null, and deleting null does nothing.
Glavnoe_okno::~Glavnoe_okno()
{
    for (const QPointer<Form_generators> &window : generators_windows)
        delete window.data();
}

std::array<QDoubleSpinBox *, parameter_inputs.size()> Glavnoe_okno::parameter_boxes() const
{
    // The array is indexed by Stage, which relies on STAGE_BEZOTKAZ being 0 and STAGE_VOSST being
    // 1.
    const Stage_controls stages[] = {bezotkaz_controls(), vosst_controls()};
    std::array<QDoubleSpinBox *, parameter_inputs.size()> boxes{};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = stages[parameter_inputs[i].stage].box(parameter_inputs[i].field);
    return boxes;
}

// Ends the event loop even while the results window or test windows are still open; closing this
// window alone would leave the program running behind them.
void Glavnoe_okno::closeEvent(QCloseEvent *event)
{
    QCoreApplication::exit(0);
    event->accept();
}

// A spontaneous event comes from the window system, for example when a minimised window is
// restored, and the size the user gave the window is then left alone.
void Glavnoe_okno::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // As small as the controls let it be, where the screen has room.
    if (!event->spontaneous())
        fit_to_screen(*this, *area, size(), area->widget()->minimumSizeHint());
}

void Glavnoe_okno::show_generators_window()
{
    setParameters();
    // Pointers of windows closed since the last click are null by now and are dropped, so the list
    // does not grow with each opening.
    generators_windows.removeAll(nullptr);
    // A new window on every click, so several can be open together. It is the receiver of the
    // connections below, so Qt cuts them when it is deleted.
    auto *window = new Form_generators();
    window->setAttribute(Qt::WA_DeleteOnClose);
    generators_windows.append(window);
    window->show();
    window->change_generator();
    // After the connections to setParameters(), so the store is current when
    // the window rebuilds its title.
    for (QDoubleSpinBox *box : parameter_boxes())
        connect(box, &QDoubleSpinBox::valueChanged, window, &Form_generators::change_generator);
}

// Relies on the slots having stored each change already; the controls are not read again here.
void Glavnoe_okno::start_analiz()
{
    grafiki_window->drawGrafiki();
    grafiki_window->show();
}

// The initialisers are positional and must follow the members of Stage_controls: stage, laws,
// liambda, t, niu, sigma, t1. The boxes share one type, so two of them swapped would still compile
// and would feed the wrong parameter.
Glavnoe_okno::Stage_controls Glavnoe_okno::bezotkaz_controls() const
{
    return {STAGE_BEZOTKAZ,
            {ui->radioButton_1_1, ui->radioButton_1_2, ui->radioButton_1_3},
            ui->doubleSpinBox1_liambda,
            ui->doubleSpinBox1_t,
            ui->doubleSpinBox1_niu,
            ui->doubleSpinBox1_sigma,
            ui->doubleSpinBox1_t1};
}

// The repair widgets are named differently from their fields: the miu box serves t, and the T box
// serves t1.
Glavnoe_okno::Stage_controls Glavnoe_okno::vosst_controls() const
{
    return {STAGE_VOSST,
            {ui->radioButton_2_1, ui->radioButton_2_2, ui->radioButton_2_3},
            ui->doubleSpinBox2_liambda,
            ui->doubleSpinBox2_miu,
            ui->doubleSpinBox2_niu,
            ui->doubleSpinBox2_sigma,
            ui->doubleSpinBox2_T};
}

QDoubleSpinBox *Glavnoe_okno::Stage_controls::box(Stage_field field) const
{
    switch (field) {
    case Stage_field::niu:
        return niu;
    case Stage_field::t:
        return t;
    case Stage_field::liambda:
        return liambda;
    case Stage_field::sigma:
        return sigma;
    case Stage_field::t1:
        break;
    }
    return t1;
}

// The inverse of checked_law(), so both must keep the same order of buttons. A kind other than the
// first two gives the third button.
QRadioButton *Glavnoe_okno::Stage_controls::law_button(Dist_kind kind) const
{
    switch (kind) {
    case DIST_EXP:
        return laws[0];
    case DIST_NORM:
        return laws[1];
    default:
        return laws[2];
    }
}

// Stores the checked law of one stage and enables just the boxes that the group reads under it.
void Glavnoe_okno::change_law(const Stage_controls &controls)
{
    // A scratch assignment for asking stage_reads(). Only this stage's law is put into it, since
    // only this stage's fields are asked about.
    Assignment shown = Assignment::of_group(checked_gruppa());
    const Dist_kind kind =
        checked_law(controls.laws[0]->isChecked(), controls.laws[1]->isChecked());
    set_dist_kind(controls.stage, kind);
    shown.kinds[controls.stage] = kind;
    for (const Input &input : parameter_inputs)
        if (input.stage == controls.stage)
            controls.box(input.field)->setEnabled(stage_reads(shown, input.stage, input.field));
}

void Glavnoe_okno::change_bezotkaz_radio()
{
    change_law(bezotkaz_controls());
}

void Glavnoe_okno::change_vosst_radio()
{
    change_law(vosst_controls());
}

void Glavnoe_okno::change_gruppa()
{
    const std::int32_t gruppa = checked_gruppa();
    set_gruppa(gruppa);
    // The generator test samples the laws the student chooses.
    ui->pushButton_generators->setEnabled(chooses_law(gruppa, STAGE_BEZOTKAZ)
                                          || chooses_law(gruppa, STAGE_VOSST));
    for (const Stage_controls &controls : {bezotkaz_controls(), vosst_controls()}) {
        // The button of a law the group fixes for the whole stage is checked,
        // which runs change_law(); the stage's other buttons are of no use.
        const bool chosen = chooses_law(gruppa, controls.stage);
        // Null when the group has no single law for the stage. If it fixes DIST_VEIB, for example,
        // the third button is checked and is the only one left enabled.
        const Stage_law *fixed = one_fixed_law(gruppa, controls.stage);
        QRadioButton *fixed_button = fixed ? controls.law_button(fixed->kind) : nullptr;
        if (fixed_button)
            fixed_button->setChecked(true);
        for (QRadioButton *button : controls.laws)
            button->setEnabled(chosen || button == fixed_button);
        // Needed although setChecked() may have led here already: when the fixed button was
        // checked before, or no law is fixed, no signal comes, yet the new group can read other
        // parameters.
        change_law(controls);
    }
    describe_parameters(gruppa);
}

// Groups count from 0, so the buttons g1, g2 and g3 give 0, 1 and 2; with none checked the answer
// is 0.
std::int32_t Glavnoe_okno::checked_gruppa() const
{
    if (ui->radioButton_g3->isChecked())
        return 2;
    return ui->radioButton_g2->isChecked() ? 1 : 0;
}

// Has to run again on each change of group, because a field's unit, and whether it is used at all,
// depends on the group.
void Glavnoe_okno::describe_parameters(std::int32_t gruppa)
{
    const std::array boxes = parameter_boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Stage stage = parameter_inputs[i].stage;
        const Stage_field field = parameter_inputs[i].field;
        // The two stages have fields of the same names, so the title of the group box goes in
        // front to tell them apart when a screen reader speaks the name.
        const QString stage_title =
            (stage == STAGE_BEZOTKAZ ? ui->groupBox : ui->groupBox_2)->title();
        boxes[i]->setAccessibleName(stage_title + QStringLiteral(": ")
                                    + QString::fromUtf8(field_name(stage, field))
                                    + QStringLiteral(", ") + unit_phrase(gruppa, stage, field));
        const QString tooltip = parameter_tooltip(gruppa, stage, field);
        boxes[i]->setAccessibleDescription(tooltip);
        boxes[i]->setToolTip(tooltip);
    }
}

// Builds both stages anew from all the boxes, disabled ones included, so the store never holds a
// mixture of old and new numbers.
void Glavnoe_okno::setParameters()
{
    Stage_params params[2];
    const std::array boxes = parameter_boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Input &input = parameter_inputs[i];
        // The box shows the number in its display unit and scale turns it into the stored one: 2
        // in a box with a scale of 1e-5 is stored as 2e-5.
        params[input.stage].*stage_member(input.field) = boxes[i]->value() * input.scale;
    }
    set_stage_params(STAGE_BEZOTKAZ, params[STAGE_BEZOTKAZ]);
    set_stage_params(STAGE_VOSST, params[STAGE_VOSST]);
    set_test_time(test_time_of(ui->spinBox_time->value()));
}

void Glavnoe_okno::_exit()
{
    QCoreApplication::exit(0);
}
