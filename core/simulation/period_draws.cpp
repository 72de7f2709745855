/*
 * Prepares a law's constant once for many draws and tables the period of each integer up to and
 * including max_value.
 */
#include "period_draws.h"

Drawn_law drawn_law(const Law &law)
{
    const Law_facts &facts = law_facts(law.kind);
    // The table pointer starts null, so draws use the transform until one is attached.
    return {law, facts.draw_factor(law.a), nullptr, &facts, facts.redrawn(law)};
}

void fill_period_table(const Drawn_law &drawn, Period_table &table)
{
    for (int r = 0; r <= random_source::max_value; ++r)
        table[r] =
            period_draws_detail::checked_period(drawn.facts->period_of(drawn.law, drawn.factor, r));
    if (drawn.redrawn >= 0)
        table[drawn.redrawn] = std::numeric_limits<double>::quiet_NaN();
}
