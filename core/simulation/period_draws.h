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
};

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

// Every period a Weibull law's draws can give, by the integer r behind U: the
// same transform of the same U, hence the same doubles. r = max_value (U = 1)
// is drawn again, and its entry never read.
using Period_table = std::array<double, random_source::max_value + 1>;
void fill_period_table(const Drawn_law &drawn, Period_table &table);

// draw_period(), from the law's table where it has one: the same integers
// drawn, the same periods.
template <typename Source> double draw_tabled_period(const Drawn_law &drawn, Source &source)
{
    if (!drawn.periods)
        return draw_period(drawn, source);
    int r;
    do
        r = rand_integer(source);
    while (r == random_source::max_value);
    return drawn.periods[r];
}

// Uniform draws taken ahead in blocks, with their logarithms, for runs whose
// laws are all exponential: the logarithms of a block do not wait for one
// another, while each event of a run waits for the one before it. The draws
// keep the order of the sequence.
class Log_uniforms
{
public:
    // From the program's sequence, or from the given stream.
    explicit Log_uniforms(Random_stream *stream = nullptr) : stream(stream) {}

    void next(double &u, double &log_u)
    {
        if (pos == block) [[unlikely]]
            refill();
        u = values[pos];
        log_u = logs[pos];
        ++pos;
    }

private:
    // Out of line: its calls of log() would otherwise make the caller's
    // loop keep its values on the stack at every event.
    void refill();

    Random_stream *stream;
    static constexpr int block = 256;
    double values[block];
    double logs[block];
    int pos = block;
};

// draw_period() of an exponential law, from the block.
inline double draw_exp_period(const Drawn_law &drawn, Log_uniforms &uniforms)
{
    double u, log_u;
    do
        uniforms.next(u, log_u);
    while (u == 0.0 && drawn.law.a > 0);
    return period_draws_detail::checked_period(exp_from_log(log_u, drawn.factor));
}

// The sums of rand_norm's twelve uniforms taken ahead in blocks, for runs
// whose laws are all normal: like Log_uniforms, the sums of a block do not
// wait for one another. The sums keep the order of the source, and those
// taken ahead but not used are given back: when the object goes, the source
// stands where the same draws one at a time would have left it.
class Normal_sums
{
public:
    explicit Normal_sums(Random_stream &source) : source(source), at_block(source) {}
    ~Normal_sums();

    Normal_sums(const Normal_sums &) = delete;
    Normal_sums &operator=(const Normal_sums &) = delete;

    double next()
    {
        if (pos == filled) [[unlikely]]
            refill();
        return sums[pos++];
    }

private:
    // Out of line, as Log_uniforms::refill.
    void refill();

    Random_stream &source;
    Random_stream at_block; // the source before the block was drawn
    static constexpr int block = 256;
    double sums[block];
    int pos = 0;
    int filled = 0;
};

// draw_period() of a normal law, from the block.
inline double draw_normal_period(const Drawn_law &drawn, Normal_sums &sums)
{
    return period_draws_detail::checked_period(
        normal_from_sum(drawn.law.a, drawn.law.b, sums.next()));
}
