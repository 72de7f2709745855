#pragma once

#include "Task_params.h"
#include "groups.h"
#include "laws.h"

#include <QString>

#include <cstdint>
#include <optional>

// The assignment as one value, and every rule about it: which law each
// element follows, and the units of the parameters in a group.
// The simulation, the exact values, the report and the batch command all
// take an Assignment; none keeps a copy of the store of its own.

// The main window's spin boxes show λ in units of 1e-5 1/h; the store and the
// laws hold the rate itself.
inline constexpr double liambda_unit = 0.00001;

// A stored rate in units of liambda_unit, as it was typed: the quotient
// rounded to 15 significant digits, which recovers any value typed with up to
// 15 digits (the quotient alone gives 0.8999999999999999 for 0.9).
double entered_liambda(double rate);

// The five parameters of a stage, as the main window's boxes hold them.
enum class Stage_field { niu, t, liambda, sigma, t1 };

// The name the main window gives a stage's parameter: "ν", "t", "λ", "σ",
// "t1"; the repair stage's t is "μ".
const char *field_name(Stage stage, Stage_field field);

// The unit in which a parameter's box holds it in the group, as the laws of
// the group read it: "10^-5 1/ч" (liambda_unit) for λ, "1/ч" for μ, "ч" for
// the times t, σ and t1, "" for the Weibull shape ν; none for a parameter no
// law of the group reads, whichever laws are chosen.
std::optional<QString> field_unit(std::int32_t gruppa, Stage stage, Stage_field field);

struct Element_laws
{
    Law failure;
    Law repair;
};

struct Assignment
{
    std::int32_t gruppa = 0;
    // As the store counts it: the group's count for a known group.
    std::int16_t element_count = 3;
    Dist_kind kinds[2] = {DIST_EXP, DIST_EXP};
    Stage_params params[2]; // as stored: liambda already scaled
    double test_time = 1.0;

    // The group's assignment with the stage laws and parameters as given and
    // the group's element count.
    static Assignment of_group(std::int32_t gruppa);
    static Assignment from_store();
    // Writes the whole assignment into the store, as the main window's
    // controls do (a stage whose one law the group fixes stores its kind).
    void to_store() const;

    // The laws of element 0 .. element_count - 1, as the group's recipe gives them.
    Element_laws element_laws(int element) const;
};

// Whether some element's law at the stage, as the assignment's group and laws
// give it, reads the parameter: the main window's box of it is then in use.
bool stage_reads(const Assignment &assignment, Stage stage, Stage_field field);

// What to_store() then from_store() give back, without the store: a stage
// whose one law the group fixes with that law's kind, the group's element count (a group the
// program does not know keeps the assignment's), no negative zeros.
Assignment normalised(const Assignment &assignment);
