#include "groups.h"

#include <array>

namespace {

// Bitwise rather than short-circuit: the functions fill a run's table of
// system states, all of them, so there is nothing for a branch to skip.

// Up while one of three works.
bool one_of_three(const std::uint8_t *e)
{
    return (e[0] | e[1] | e[2]) != 0;
}

// Up while both of one of three pairs work.
bool one_of_three_pairs(const std::uint8_t *e)
{
    return ((e[0] & e[1]) | (e[2] & e[3]) | (e[4] & e[5])) != 0;
}

// Up while two of three work.
bool two_of_three(const std::uint8_t *e)
{
    return e[0] + e[1] + e[2] >= 2;
}

// Every element takes the laws the student chooses.
constexpr Law_recipe chosen_laws = {};

// Weibull failures (the failure stage's ν and t1) for all elements but the
// last, a normal failure (its t and σ) for the last, and exponential repair
// at the repair stage's μ (stored in t, in 1/h without the λ unit).
constexpr Stage_law fixed_repair = {false, DIST_EXP, {&Stage_params::t, "μ", "1/h"}, {}};
constexpr Law_recipe fixed_laws = {
    {{false, DIST_VEIB, {&Stage_params::niu, "ν"}, {&Stage_params::t1, "t1"}}, fixed_repair},
    {{false, DIST_NORM, {&Stage_params::t, "t", "h"}, {&Stage_params::sigma, "σ", "h"}},
     fixed_repair},
};

const std::array<Group, group_count> groups = {{
    {"ЛК7-101", 3, chosen_laws, one_of_three, "logic1.png", "report14_1_img.txt"},
    {"ЛК7-102", 6, chosen_laws, one_of_three_pairs, "logic2.png", "report14_2_img.txt"},
    {"ЛК7-103", 3, fixed_laws, two_of_three, "logic3.png", "report14_3_img.txt"},
}};

bool known(std::int32_t gruppa)
{
    return gruppa >= 0 && gruppa < group_count;
}

} // namespace

std::int32_t group_row(std::int32_t gruppa)
{
    return known(gruppa) ? gruppa : group_count - 1;
}

const Group &group_of(std::int32_t gruppa)
{
    return groups[std::size_t(group_row(gruppa))];
}

int elements_in_group(std::int32_t gruppa)
{
    return known(gruppa) ? group_of(gruppa).element_count : 0;
}

QString group_caption(std::int32_t gruppa)
{
    return known(gruppa) ? QString::fromUtf8(group_of(gruppa).caption) : QString::number(gruppa);
}

const Stage_law &stage_law(std::int32_t gruppa, int element, int element_count, Stage stage)
{
    const Law_recipe &laws = group_of(gruppa).laws;
    const std::size_t s = stage == STAGE_BEZOTKAZ ? 0 : 1;
    return element < element_count - 1 ? laws.others[s] : laws.last[s];
}

bool chooses_law(std::int32_t gruppa, Stage stage)
{
    const Law_recipe &laws = group_of(gruppa).laws;
    const std::size_t s = stage == STAGE_BEZOTKAZ ? 0 : 1;
    return laws.others[s].chosen || laws.last[s].chosen;
}

const Stage_law *one_fixed_law(std::int32_t gruppa, Stage stage)
{
    const Law_recipe &laws = group_of(gruppa).laws;
    const std::size_t s = stage == STAGE_BEZOTKAZ ? 0 : 1;
    if (chooses_law(gruppa, stage) || last_differs(gruppa, stage))
        return nullptr;
    return &laws.last[s];
}

bool last_differs(std::int32_t gruppa, Stage stage)
{
    const Law_recipe &laws = group_of(gruppa).laws;
    const std::size_t s = stage == STAGE_BEZOTKAZ ? 0 : 1;
    const Stage_law &x = laws.others[s];
    const Stage_law &y = laws.last[s];
    if (x.chosen || y.chosen)
        return x.chosen != y.chosen;
    return x.kind != y.kind || x.a.field != y.a.field || x.b.field != y.b.field;
}

bool laws_differ_by_element(std::int32_t gruppa)
{
    return last_differs(gruppa, STAGE_BEZOTKAZ) || last_differs(gruppa, STAGE_VOSST);
}
