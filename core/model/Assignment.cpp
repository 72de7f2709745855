#include "Assignment.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Whether some element's law at the stage reads the parameter of that name,
// whichever laws the group lets the student choose.
bool read_by_group(std::int32_t gruppa, Stage stage, const char *name)
{
    Assignment a = Assignment::of_group(gruppa);
    for (const Law_facts &law : law_table) {
        a.kinds[stage == STAGE_BEZOTKAZ ? STAGE_BEZOTKAZ : STAGE_VOSST] = law.kind;
        for (int element = 0; element < a.element_count; ++element) {
            const Element_laws laws = a.element_laws(element);
            const Law &read = stage == STAGE_BEZOTKAZ ? laws.failure : laws.repair;
            if (qstrcmp(read.a_name, name) == 0 || qstrcmp(read.b_name, name) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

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
    if (!read_by_group(gruppa, stage, field_name(stage, field)))
        return std::nullopt;
    switch (field) {
    case Stage_field::niu:
        return QString();
    case Stage_field::liambda:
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
    set_gruppa(stored.gruppa);
    set_stage_params(STAGE_BEZOTKAZ, stored.params[STAGE_BEZOTKAZ]);
    set_stage_params(STAGE_VOSST, stored.params[STAGE_VOSST]);
    set_test_time(stored.test_time);
}

Element_laws Assignment::element_laws(int element) const
{
    const Stage_params &failure = params[STAGE_BEZOTKAZ];
    const Stage_params &repair = params[STAGE_VOSST];
    if (fixed_laws()) {
        const Law repair_law{DIST_EXP, repair.t, 0.0, "μ", ""};
        if (element < element_count - 1)
            return {chosen_law(DIST_VEIB, failure), repair_law};
        return {{DIST_NORM, failure.t, failure.sigma, "t", "σ"}, repair_law};
    }
    return {chosen_law(kinds[STAGE_BEZOTKAZ], failure), chosen_law(kinds[STAGE_VOSST], repair)};
}

Assignment normalised(const Assignment &assignment)
{
    Assignment stored = assignment;
    // The main window checks the exponential repair law for fixed laws.
    if (stored.fixed_laws())
        stored.kinds[STAGE_VOSST] = DIST_EXP;
    stored.element_count = stored_element_count(stored.gruppa, stored.element_count);
    for (Stage_params &params : stored.params)
        params = stored_params(params);
    return stored;
}
