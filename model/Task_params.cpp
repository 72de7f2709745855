/*
 * Holds the assignment in file-local variables that callers read and replace by value. Data kept
 * per stage sits in two-entry arrays reached through slot(), and the element count has no setter,
 * since it follows the group. Nothing is locked, so a write must not overlap a read on another
 * thread.
 */
#include "Task_params.h"

#include "groups.h"

namespace {

Stage_params stage_table[2];
Dist_kind dist_kinds[2] = {DIST_EXP, DIST_EXP};
std::int32_t gruppa = 0;
std::int16_t element_count = 6;
double test_time = 1.0;

int slot(Stage stage)
{
    return stage == STAGE_BEZOTKAZ ? 0 : 1;
}

} // namespace

Stage_params get_stage_params(Stage stage)
{
    return stage_table[slot(stage)];
}

void set_stage_params(Stage stage, Stage_params params)
{
    // A field added to Stage_params must join this list, or it keeps its negative zero.
    for (double Stage_params::*field :
         {&Stage_params::niu, &Stage_params::t, &Stage_params::liambda, &Stage_params::sigma,
          &Stage_params::t1})
        params.*field = without_negative_zero(params.*field);
    stage_table[slot(stage)] = params;
}

Dist_kind get_dist_kind(Stage stage)
{
    return dist_kinds[slot(stage)];
}

void set_dist_kind(Stage stage, Dist_kind kind)
{
    dist_kinds[slot(stage)] = kind;
}

double get_test_time()
{
    return test_time;
}

void set_test_time(double time)
{
    test_time = time;
}

std::int32_t get_gruppa()
{
    return gruppa;
}

void set_gruppa(std::int32_t g)
{
    gruppa = g;
    // Any other group keeps the count it had.
    if (const int count = elements_in_group(g))
        element_count = static_cast<std::int16_t>(count);
}

std::int16_t get_element_count()
{
    return element_count;
}
