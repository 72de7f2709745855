/*
 * Turns a group, two chosen laws and two sets of parameters into the failure and repair law of
 * each element, and answers from those laws which parameters are in use. element_laws is the base:
 * stage_reads asks it element by element, and field_unit asks stage_reads once per law in
 * law_table until one reads the field. from_store and to_store copy the value from and to the
 * store in Task_params, and to_store passes it through normalised first.
 */
#include "Assignment.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Whether some element's law at the stage reads the parameter, whichever
// laws the group lets the student choose.
bool read_by_group(std::int32_t gruppa, Stage stage, Stage_field field)
{
    // The parameters stay at their defaults, since only the names in the laws matter here, and the
    // other stage's kind is left alone because stage_reads looks at one stage.
    Assignment a = Assignment::of_group(gruppa);
    for (const Law_facts &law : law_table) {
        a.kinds[stage == STAGE_BEZOTKAZ ? STAGE_BEZOTKAZ : STAGE_VOSST] = law.kind;
        if (stage_reads(a, stage, field))
            return true;
    }
    return false;
}

} // namespace

// The text is also a key: stage_reads compares it with the names in the laws, so a spelling
// changed here alone would make a parameter look unread.
const char *field_name(Stage stage, Stage_field field)
{
    switch (field) {
    case Stage_field::niu:
        return "ν";
    case Stage_field::t:
        return stage == STAGE_BEZOTKAZ ? "t" : "μ";
    case Stage_field::liambda:
        return "λ";
    case Stage_field::sigma:
        return "σ";
    case Stage_field::t1:
        return "t1";
    }
    return "";
}

std::optional<QString> field_unit(std::int32_t gruppa, Stage stage, Stage_field field)
{
    if (!read_by_group(gruppa, stage, field))
        return std::nullopt;
    switch (field) {
    case Stage_field::niu:
        return QString();
    case Stage_field::liambda:
        // log10 may land just beside the whole number, so it is rounded: 0.00001 gives -5 and the
        // text 10^-5 1/ч.
        return u"10^%1 1/ч"_s.arg(std::lround(std::log10(liambda_unit)));
    case Stage_field::t:
        if (stage != STAGE_BEZOTKAZ)
            return u"1/ч"_s;
        break;
    case Stage_field::sigma:
    case Stage_field::t1:
        break;
    }
    return u"ч"_s;
}

bool stage_reads(const Assignment &assignment, Stage stage, Stage_field field)
{
    const char *name = field_name(stage, field);
    for (int element = 0; element < assignment.element_count; ++element) {
        const Element_laws laws = assignment.element_laws(element);
        const Law &read = stage == STAGE_BEZOTKAZ ? laws.failure : laws.repair;
        if (qstrcmp(read.a_name, name) == 0 || qstrcmp(read.b_name, name) == 0)
            return true;
    }
    return false;
}

double entered_liambda(double rate)
{
    const double quotient = rate / liambda_unit;
    if (!std::isfinite(quotient))
        return quotient;
    return QString::number(quotient, 'g', 15).toDouble();
}

Assignment Assignment::of_group(std::int32_t gruppa)
{
    Assignment a;
    a.gruppa = gruppa;
    a.element_count = static_cast<std::int16_t>(elements_in_group(gruppa));
    return a;
}

Assignment Assignment::from_store()
{
    Assignment a;
    a.gruppa = get_gruppa();
    a.element_count = get_element_count();
    a.kinds[STAGE_BEZOTKAZ] = get_dist_kind(STAGE_BEZOTKAZ);
    a.kinds[STAGE_VOSST] = get_dist_kind(STAGE_VOSST);
    a.params[STAGE_BEZOTKAZ] = get_stage_params(STAGE_BEZOTKAZ);
    a.params[STAGE_VOSST] = get_stage_params(STAGE_VOSST);
    a.test_time = get_test_time();
    return a;
}

void Assignment::to_store() const
{
    const Assignment stored = normalised(*this);
    set_dist_kind(STAGE_BEZOTKAZ, stored.kinds[STAGE_BEZOTKAZ]);
    set_dist_kind(STAGE_VOSST, stored.kinds[STAGE_VOSST]);
    // The element count is not written by itself: set_gruppa derives it from the group.
    set_gruppa(stored.gruppa);
    set_stage_params(STAGE_BEZOTKAZ, stored.params[STAGE_BEZOTKAZ]);
    set_stage_params(STAGE_VOSST, stored.params[STAGE_VOSST]);
    set_test_time(stored.test_time);
}

Element_laws Assignment::element_laws(int element) const
{
    const auto law_of = [&](Stage stage) -> Law {
        const Stage_params &stage_params = params[stage];
        const Stage_law &recipe = stage_law(gruppa, element, element_count, stage);
        if (recipe.chosen)
            return chosen_law(kinds[stage], stage_params);
        // A fixed recipe must name a field for a, which is read without a check; b may have none
        // and then counts as 0.
        const double b = recipe.b.field ? stage_params.*recipe.b.field : 0.0;
        return {recipe.kind, stage_params.*recipe.a.field, b, recipe.a.name, recipe.b.name};
    };
    return {law_of(STAGE_BEZOTKAZ), law_of(STAGE_VOSST)};
}

Assignment normalised(const Assignment &assignment)
{
    Assignment stored = assignment;
    // The main window checks the button of a law the group fixes for a stage.
    for (const Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST})
        if (const Stage_law *fixed = one_fixed_law(stored.gruppa, stage))
            stored.kinds[stage] = fixed->kind;
    // For a group with a count of its own, that count replaces whatever the assignment held.
    stored.element_count = stored_element_count(stored.gruppa, stored.element_count);
    for (Stage_params &params : stored.params)
        params = stored_params(params);
    return stored;
}
