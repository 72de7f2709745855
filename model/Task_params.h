#pragma once

#include <cstdint>

// The assignment the student entered: one store for the whole program.
// The main window is its only writer; everyone else reads it when needed.

struct Stage_params
{
    double niu = 0.0;     // Weibull shape
    double t = 0.0;       // stage 0: normal mean of group 2's last element; stage 1: group 2 repair rate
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
