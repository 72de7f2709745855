#pragma once

#include "Assignment.h"

#include <array>

// The ten parameters as the main window's boxes and the batch command's
// options take them, and the test time's exponent: what each starts at and
// what range it accepts. The main window's form holds the same values (a
// test ties the two); the batch command starts from them and accepts the same.

// The member of a stage's parameters that holds the field.
constexpr double Stage_params::*stage_member(Stage_field field)
{
    switch (field) {
    case Stage_field::niu:
        return &Stage_params::niu;
    case Stage_field::t:
        return &Stage_params::t;
    case Stage_field::liambda:
        return &Stage_params::liambda;
    case Stage_field::sigma:
        return &Stage_params::sigma;
    case Stage_field::t1:
        break;
    }
    return &Stage_params::t1;
}

struct Input
{
    Stage stage;
    Stage_field field;
    // As the box shows them; the store holds the shown value times scale.
    double start;
    double min;
    double max;
    double scale;            // liambda_unit for λ, 1 otherwise
    const char *option;      // the batch command's option
    const char *description; // its help text, without the range and the default
};

// In the order of the batch command's help text.
inline constexpr std::array<Input, 10> parameter_inputs = {{
    {STAGE_BEZOTKAZ, Stage_field::liambda, 5, 0, 10000000, liambda_unit, "failure-lambda",
     "Exponential rate λ of the time to failure, in units of 10^-5 1/h"},
    {STAGE_BEZOTKAZ, Stage_field::t1, 0, 0, 1000000, 1.0, "failure-t1",
     "Normal mean t1, or Weibull parameter t1, of the time to failure"},
    {STAGE_BEZOTKAZ, Stage_field::sigma, 0, 0, 1000000, 1.0, "failure-sigma",
     "Normal deviation σ of the time to failure"},
    {STAGE_BEZOTKAZ, Stage_field::niu, 0, 0, 1000000, 1.0, "failure-nu",
     "Weibull shape ν of the time to failure"},
    {STAGE_BEZOTKAZ, Stage_field::t, 0, 0, 1000000, 1.0, "failure-t",
     "Group 2: normal mean t of the last element's time to failure"},
    {STAGE_VOSST, Stage_field::liambda, 10, 0, 1000000, liambda_unit, "repair-lambda",
     "Exponential rate λ of the time to repair, in units of 10^-5 1/h"},
    {STAGE_VOSST, Stage_field::t1, 0, 0, 1000000, 1.0, "repair-t1",
     "Normal mean t1, or Weibull parameter t1, of the time to repair"},
    {STAGE_VOSST, Stage_field::sigma, 0, 0, 1000000, 1.0, "repair-sigma",
     "Normal deviation σ of the time to repair"},
    {STAGE_VOSST, Stage_field::niu, 0, 0, 1000000, 1.0, "repair-nu",
     "Weibull shape ν of the time to repair"},
    {STAGE_VOSST, Stage_field::t, 0, 0, 1000000, 1.0, "repair-mu",
     "Group 2: exponential repair rate μ, in 1/h without scaling"},
}};

// The test time is 10^n hours for a whole n in this range.
struct Exponent_input
{
    int start;
    int min;
    int max;
};

inline constexpr Exponent_input time_exponent_input = {5, 4, 7};

// 10^exponent hours.
double test_time_of(int exponent);

// The input of a parameter at 0 that leaves a law of the assignment
// degenerate (a rate, a normal mean, a Weibull shape or scale), the first of
// the elements' laws; nullptr where every law is sound.
const Input *degenerate_input(const Assignment &assignment);
