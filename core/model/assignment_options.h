#pragma once

#include "Assignment.h"
#include "inputs.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// An assignment as the batch command's options name it: the group, the laws,
// the parameters (inputs.h) and the test time's exponent. A table of
// variants names its columns so, and a report's run.json its assignment.

inline constexpr const char *group_option = "group";
inline constexpr std::array<const char *, 2> law_options = {"failure-law", "repair-law"};
inline constexpr const char *time_option = "time";

// Each reads an option's value into the assignment; false for a value the
// option does not take. The group by number or caption, the law by key,
// any case.
bool read_group(const QString &value, Assignment &assignment);
bool read_law(const QString &value, Dist_kind &kind);
// A number in the input's range, in the box's units.
bool read_parameter(const QString &value, const Input &input, Stage_params &params);

// One option, by its name without the dashes, and its value.
struct Option_value
{
    QString name;
    QString value;
};

// Reads one of the options above onto the assignment, the time by its
// exponent; false for a name that is none of them or a value it does not take.
bool read_assignment_option(const Option_value &option, Assignment &assignment);

// The options that give the assignment: its group, the laws it lets be
// chosen, the parameters its laws read and the test time's exponent, each
// value as short as reads back to the same number.
QList<Option_value> assignment_options(const Assignment &assignment);

// "homework-batch --group ЛК7-102 … --time 5 --seed 7": the command that
// repeats a run of the assignment drawn from the seed's stream.
QString batch_command(const Assignment &assignment, std::uint64_t seed);
