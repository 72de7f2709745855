/*
 * Turns the time exponent into hours and finds the input behind a law that cannot work. Elements
 * are checked in order, failure before repair and parameter a before b, and the first zero where
 * the law needs a nonzero value is traced back to its box.
 */
#include "inputs.h"

#include <cmath>

double test_time_of(int exponent)
{
    return std::pow(10.0, double(exponent));
}

const Input *degenerate_input(const Assignment &assignment)
{
    // The input of the stage whose parameter has the law's name for it.
    const auto input_of = [](Stage stage, const char *name) -> const Input * {
        // The stage must match as well as the name, since both stages have a box for each field.
        for (const Input &input : parameter_inputs)
            if (input.stage == stage && qstrcmp(field_name(stage, input.field), name) == 0)
                return &input;
        return nullptr;
    };
    for (int element = 0; element < assignment.element_count; ++element) {
        const Element_laws laws = assignment.element_laws(element);
        for (const Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
            const Law &law = stage == STAGE_BEZOTKAZ ? laws.failure : laws.repair;
            const Law_facts &facts = law_facts(law.kind);
            if (facts.a_nonzero && law.a == 0.0)
                return input_of(stage, law.a_name);
            if (facts.b_nonzero && law.b == 0.0)
                return input_of(stage, law.b_name);
        }
    }
    return nullptr;
}
