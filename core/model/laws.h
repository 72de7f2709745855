#pragma once

#include "Task_params.h"

#include <QList>
#include <QString>

#include <array>

// What the program knows of each law, one row a law, in the order of the
// main window's law buttons: its names, its parameters, and its behaviour
// wherever it differs by law. A new law is one row here.

class Random_stream;
struct Law;
struct Program_sequence;

enum class Exactness { Exact, Approximate, Not_applicable };

// Mean length of the periods of one law.
struct Law_mean
{
    double mean = 0.0;
    Exactness exactness = Exactness::Exact;
    const char *why = ""; // why no value applies, e.g. "its periods never end"
};

// Where a stage's boxes hold one of a law's parameters, its name, and its
// unit as the batch command's text gives it with the box's value.
struct Law_parameter
{
    double Stage_params::*field = nullptr; // nullptr: the law has no such parameter
    const char *name = "";
    const char *unit = ""; // "h", "1/h", "×10^-5 1/h"; "" for none
};

struct Law_facts
{
    Dist_kind kind;
    const char *key;     // the batch command's option value and JSON key: "exp"
    const char *name;    // "exponential"
    const char *name_ru; // as the report names it: "Экспоненциалъный"
    const char *distribution; // as the generator window names it: "Экспоненциалъное распределение"
    Law_parameter a; // rate, normal mean or Weibull shape
    Law_parameter b; // normal deviation or Weibull scale
    // Texts list the Weibull scale t1 before the shape ν.
    bool b_named_first;
    // Whether the law is degenerate where the parameter is 0: a rate or a
    // normal mean of 0, a Weibull shape or scale of 0.
    bool a_nonzero;
    bool b_nonzero;

    // The mean of its periods: the textbook's, of the ideal law
    // (exact_values.h), and as the program draws them (drawn_laws.h).
    Law_mean (*mean)(const Law &law);
    Law_mean (*drawn_mean)(const Law &law);
    // The constant its draws need, computed once per run from the law's
    // first parameter; 0 for a law that needs none.
    double (*draw_factor)(double a);
    // One period as a run draws it one by one, from the run's stream or from
    // the program's sequence, with the constant of draw_factor; negative or
    // undefined periods are the caller's to check.
    double (*draw)(const Law &law, double factor, Random_stream &stream);
    double (*draw_from_program)(const Law &law, double factor, Program_sequence &program);
    // Where one 15-bit integer r makes a period: the integer drawn again
    // (-1 for none), and the period of any other r as the draws above give
    // it, unchecked; nullptr for a law whose draw takes more integers.
    int (*redrawn)(const Law &law);
    double (*period_of)(const Law &law, double factor, int r);
    // Whether a long run looks its periods up in a table of the law's own:
    // a Weibull period costs a log and a pow, while an exponential one is a
    // multiplication of the one table of ln U (log_uniform_of), which a
    // table per law, further from the cache, does not beat
    // (floor_event_loop_tabled/0).
    bool tabled_per_law;
    // The right end of the generator test chart's axis for the stage's parameters.
    double (*test_axis_end)(const Stage_params &params);
    // out[0..n-1]: the next n values of the test chart's sample, from the
    // program's sequence.
    void (*test_sample)(const Stage_params &params, double *out, int n);
    // Every value the test chart's draws can give, as visit(context, value,
    // probability), value by value in the order of the integers behind them.
    void (*drawn_values)(const Stage_params &params,
                         void (*visit)(void *context, double value, double probability),
                         void *context);
};

extern const std::array<Law_facts, 3> law_table;

// nullptr for a kind the program does not know.
const Law_facts *find_law(Dist_kind kind);
// Any other kind is read as the last law, as the generators draw it.
const Law_facts &law_facts(Dist_kind kind);

// "exp", "norm", "weibull".
const char *law_key(Dist_kind kind);
// "exponential", "normal", "Weibull".
QString law_name(Dist_kind kind);
// "Экспоненциалъный", "Нормалъный", "Вейбулла".
QString law_name_ru(Dist_kind kind);

// One law as a run draws it: its kind and parameters, and the names the main
// window gives those parameters.
struct Law
{
    Dist_kind kind = DIST_EXP;
    double a = 0.0; // rate, normal mean or Weibull shape
    double b = 0.0; // normal deviation or Weibull scale; 0 for a rate
    const char *a_name = "λ";
    const char *b_name = "";
};

// The law of the kind with a stage's parameters, as a student chooses it.
Law chosen_law(Dist_kind kind, const Stage_params &params);

// A parameter of a law by its name, in the order the texts list them.
struct Named_value
{
    const char *name;
    double value;
};
QList<Named_value> named_parameters(const Law &law);
