#pragma once

#include <QString>

#include <cstdint>

// What the program knows of each study group, one row a group: the core's
// facts here, the structure picture's geometry in reporting/. A new group is
// one row in each.

// A group's structure function over its element states (1 works).
using Structure_function = bool (*)(const std::uint8_t *states);

struct Group
{
    const char *caption; // UTF-8: "ЛК7-101"
    int element_count;
    // Weibull failures (the failure stage's ν and t1) for all elements but
    // the last, a normal failure (its t and σ) for the last, and exponential
    // repair at the repair stage's μ (stored in t, in 1/h without the λ unit).
    bool fixed_laws;
    Structure_function structure_up;
    const char *structure_picture;  // the picture's file name in the report folder
    const char *structure_fragment; // the report's fragment that describes the structure
};

// Study groups 0 .. group_count - 1.
inline constexpr std::int32_t group_count = 3;

// The row of the group; a group the program does not know follows the last
// row's rules.
std::int32_t group_row(std::int32_t gruppa);
const Group &group_of(std::int32_t gruppa);

// The group's count; 0 for a group the program does not know.
int elements_in_group(std::int32_t gruppa);

// "ЛК7-101", "ЛК7-102", "ЛК7-103"; the number itself for any other group.
QString group_caption(std::int32_t gruppa);

bool has_fixed_laws(std::int32_t gruppa);

// Whether the structure of the group is up in the element states.
inline bool structure_up(std::int32_t gruppa, const std::uint8_t *states)
{
    return group_of(gruppa).structure_up(states);
}
