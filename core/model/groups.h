#pragma once

#include "laws.h"

#include <QString>

#include <cstdint>

// What the program knows of each study group, one row a group: the core's
// facts here, the structure picture's geometry in reporting/. A new group is
// one row in each.

// A group's structure function over its element states (1 works).
using Structure_function = bool (*)(const std::uint8_t *states);

// The law one stage of an element takes: the one the student chooses for the
// stage, with that law's parameters, or a law the group fixes, with the boxes
// of the stage it reads its parameters from.
struct Stage_law
{
    bool chosen = true;
    Dist_kind kind = DIST_EXP; // of a fixed law
    Law_parameter a;           // a fixed law's parameters, as Law_facts has them
    Law_parameter b;
};

// Which law each stage of each element takes, by stage: one recipe for every
// element but the last, one for the last.
struct Law_recipe
{
    Stage_law others[2];
    Stage_law last[2];
};

struct Group
{
    const char *caption; // UTF-8: "ЛК7-101"
    int element_count;
    Law_recipe laws;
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

// The law of the element's stage in the group, of element_count elements.
const Stage_law &stage_law(std::int32_t gruppa, int element, int element_count, Stage stage);
// Whether some element of the group takes the student's law at the stage:
// the stage's law buttons are then in use.
bool chooses_law(std::int32_t gruppa, Stage stage);
// The law every element of the group takes at the stage where the group fixes
// one law for all; nullptr where it does not.
const Stage_law *one_fixed_law(std::int32_t gruppa, Stage stage);
// Whether the group's last element takes another law at the stage than the others.
bool last_differs(std::int32_t gruppa, Stage stage);
// Whether the elements take other laws at some stage, whatever the student chooses.
bool laws_differ_by_element(std::int32_t gruppa);

// Whether the structure of the group is up in the element states.
inline bool structure_up(std::int32_t gruppa, const std::uint8_t *states)
{
    return group_of(gruppa).structure_up(states);
}
