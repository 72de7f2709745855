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

const std::array<Group, group_count> groups = {{
    {"ЛК7-101", 3, false, one_of_three, "logic1.png", "report14_1_img.txt"},
    {"ЛК7-102", 6, false, one_of_three_pairs, "logic2.png", "report14_2_img.txt"},
    {"ЛК7-103", 3, true, two_of_three, "logic3.png", "report14_3_img.txt"},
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

bool has_fixed_laws(std::int32_t gruppa)
{
    return group_of(gruppa).fixed_laws;
}
