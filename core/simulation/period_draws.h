#pragma once

#include "model/Assignment.h"
#include "model/generators.h"

#include <array>
#include <cmath>
#include <limits>

// The periods a run draws for its elements, one per event: inline, since the
// simulation and its benchmarks call them at every event.

// A law with the constant its draws need (Law_facts::draw_factor).
struct Drawn_law
{
    Law law;
    double factor = 0.0;
    // A Weibull law's periods by the integer drawn (Period_table), where the
    // run tabled them; nullptr: drawn by the law's transform.
    const double *periods = nullptr;
    // The law's row, found once per run for the draws one by one.
    const Law_facts *facts = nullptr;
    // The integer the law draws again (Law_facts::redrawn), -1 for none.
    int redrawn = -1;
};

// Whether a long run tables the law's periods (Law_facts::tabled_per_law).
inline bool tabled_per_law(const Drawn_law &drawn)
{
    return drawn.facts->tabled_per_law;
}

// The constant of a law's draws, computed once per run.
Drawn_law drawn_law(const Law &law);

namespace period_draws_detail {

// A period undefined at rate 0 never ends, like every other draw at that
// rate; a negative one (a normal law near 0) must not move the clock back.
inline double checked_period(double d)
{
    if (std::isnan(d))
        return std::numeric_limits<double>::infinity();
    return d < 0 ? 0.0 : d;
}

} // namespace period_draws_detail

// One period of a law of any kind, by its row, from a run's own Random_stream
// or from the program's sequence (Program_sequence).
inline double draw_period(const Drawn_law &drawn, Random_stream &stream)
{
    return period_draws_detail::checked_period(drawn.facts->draw(drawn.law, drawn.factor, stream));
}

inline double draw_period(const Drawn_law &drawn, Program_sequence program)
{
    return period_draws_detail::checked_period(
        drawn.facts->draw_from_program(drawn.law, drawn.factor, program));
}

inline double draw_period(const Drawn_law &drawn)
{
    return draw_period(drawn, Program_sequence{});
}

// Every period a law drawn from one integer can give (Law_facts::period_of), by that
// integer r: the same transform of the same r, hence the same doubles. The
// entry of the integer drawn again is never read.
using Period_table = std::array<double, random_source::max_value + 1>;
void fill_period_table(const Drawn_law &drawn, Period_table &table);

// draw_period() of a normal law, its sum drawn inline: the sum's twelve
// additions overlap the event loop's own wait, where sums taken ahead in
// blocks would wait for one another (floor_event_loop_tabled/1).
inline double draw_normal_period(const Drawn_law &drawn, Random_stream &stream)
{
    return period_draws_detail::checked_period(
        normal_from_sum(drawn.law.a, drawn.law.b, rand_norm_sum(stream)));
}

// The integer behind a period of a law drawn from one integer, the integer
// it draws again drawn again.
template <typename Source> int draw_integer(const Drawn_law &drawn, Source &source)
{
    const int again = drawn.redrawn;
    int r;
    do
        r = rand_integer(source);
    while (r == again);
    return r;
}

// The normal sum inline from a stream, or from the program's sequence while
// it is not scripted; else drawn by the law's row.
inline double draw_normal_inline(const Drawn_law &drawn, Random_stream &stream)
{
    return draw_normal_period(drawn, stream);
}

inline double draw_normal_inline(const Drawn_law &drawn, Program_sequence program)
{
    return random_source::is_scripted()
               ? draw_period(drawn, program)
               : draw_normal_period(drawn, random_source::program_stream());
}

// draw_period() inline: from the law's table where the run made one, an
// exponential law from the table of ln U, a normal one's sum inline, any
// other by its row. The same integers drawn, the same periods.
template <typename Source> double draw_fast_period(const Drawn_law &drawn, Source &source)
{
    if (drawn.periods)
        return drawn.periods[draw_integer(drawn, source)];
    if (drawn.law.kind == DIST_EXP)
        return period_draws_detail::checked_period(
            exp_of_integer(draw_integer(drawn, source), drawn.factor));
    if (drawn.law.kind == DIST_NORM)
        return draw_normal_inline(drawn, source);
    return draw_period(drawn, source);
}
