#pragma once

#include "Task_params.h"

#include <QList>
#include <QString>

#include <array>

// What the program knows of each law, one row a law, in the order of the
// main window's law buttons.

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
