#pragma once

#include <cstdint>

// The assignment the student entered: one store for the whole program.
// The main window is its only writer; everyone else reads it when needed.

struct Stage_params
{
    double niu = 0.0; // Weibull shape
    double t = 0.0; // stage 0: normal mean of group 2's last element; stage 1: group 2 repair rate
    double liambda = 0.0; // exponential rate, already scaled by 1e-5
    double sigma = 0.0;   // normal deviation
    double t1 = 0.0;      // normal mean (groups 0, 1) and Weibull scale
};

enum Dist_kind : std::int32_t { DIST_EXP = 0, DIST_NORM = 1, DIST_VEIB = 2 };

using Stage = std::int16_t;
inline constexpr Stage STAGE_BEZOTKAZ = 0; // time to failure
inline constexpr Stage STAGE_VOSST = 1;    // time to repair

// "-0" typed into a spin box or given as an option means zero. The laws tell
// the two apart: a rate of -0 gives periods of length 0, a rate of 0 periods
// that never end.
inline double without_negative_zero(double value)
{
    return value + 0.0;
}

// The parameters as the store keeps them: without negative zeros.
Stage_params stored_params(Stage_params params);
// The element count the store keeps when the group is set while it holds
// `count`: the group's own, or `count` for a group the program does not know.
std::int16_t stored_element_count(std::int32_t gruppa, std::int16_t count);

// A stage index other than 0 or 1 reads and writes stage 1. The parameters
// are stored without negative zeros.
Stage_params get_stage_params(Stage stage);
void set_stage_params(Stage stage, Stage_params params);
Dist_kind get_dist_kind(Stage stage);
void set_dist_kind(Stage stage, Dist_kind kind);
double get_test_time();
void set_test_time(double time);
std::int32_t get_gruppa();
void set_gruppa(std::int32_t gruppa);
std::int16_t get_element_count();
