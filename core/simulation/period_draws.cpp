#include "period_draws.h"

Drawn_law drawn_law(const Law &law)
{
    const Law_facts &facts = law_facts(law.kind);
    return {law, facts.draw_factor(law.a), nullptr, &facts};
}

void Log_uniforms::refill()
{
    if (stream) {
        for (int i = 0; i < block; ++i)
            values[i] = rand_uniform(*stream);
    } else {
        for (int i = 0; i < block; ++i)
            values[i] = rand_uniform();
    }
    for (int i = 0; i < block; ++i)
        logs[i] = std::log(values[i]);
    pos = 0;
}

void fill_period_table(const Drawn_law &drawn, Period_table &table)
{
    for (int r = 0; r < random_source::max_value; ++r)
        table[r] = period_draws_detail::checked_period(
            veib_from_uniform(uniform_of(r), drawn.law.b, drawn.factor));
    table[random_source::max_value] = std::numeric_limits<double>::quiet_NaN();
}

Normal_sums::~Normal_sums()
{
    if (pos == filled)
        return;
    // Each sum takes three whole words, as rand_norm takes them.
    source = at_block;
    for (int i = 0; i < 3 * pos; ++i)
        source.next_word();
}

void Normal_sums::refill()
{
    at_block = source;
    rand_norm_sums(source, sums, block);
    filled = block;
    pos = 0;
}
