/*
 * Holds the assignment in file-level variables behind getters and setters that pass values by
 * copy. Two rules are applied on writing: set_stage_params removes negative zeros, and set_gruppa
 * brings the element count in line with the group.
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

Stage_params stored_params(Stage_params params)
{
    // A field added to Stage_params must join this list, or its negative zero would reach the
    // laws.
    for (double Stage_params::*field :
         {&Stage_params::niu, &Stage_params::t, &Stage_params::liambda, &Stage_params::sigma,
          &Stage_params::t1})
        params.*field = without_negative_zero(params.*field);
    return params;
}

std::int16_t stored_element_count(std::int32_t gruppa, std::int16_t count)
{
    if (const int own = elements_in_group(gruppa))
        return static_cast<std::int16_t>(own);
    return count;
}

void set_stage_params(Stage stage, Stage_params params)
{
    stage_table[slot(stage)] = stored_params(params);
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
    // The old count goes in as the fallback: it stays when elements_in_group gives 0 for g.
    element_count = stored_element_count(g, element_count);
}

std::int16_t get_element_count()
{
    return element_count;
}
