#pragma once

#include "model/exact_values.h"
#include "simulation/Figures.h"

#include <array>

// The three figures of a run, one row a figure, in the order every output
// gives them: their names in each output, their unit and where each value of
// theirs is kept. Each output keeps its own number format.
struct Figure_facts
{
    const char *key;             // of the JSON outputs: "availability"
    const char *column;          // of the grading's output columns: "kg"
    const char *reported_column; // of a table of variants: "reported-kg"
    const char *symbol;          // "Кг"
    const char *name;            // "Availability"
    const char *name_ru; // as the results window captions it: "Коэффициент готовности"
    const char *unit;    // "" or "h"
    const char *unit_ru; // "" or "ч."
    double Figures::*field;
    double Exact_values::*exact;
};

inline const std::array<Figure_facts, 3> figure_table = {{
    {"availability", "kg", "reported-kg", "Кг", "Availability", "Коэффициент готовности", "", "",
     &Figures::kg, &Exact_values::availability},
    {"mean_time_to_failure", "t0", "reported-t0", "Т0", "Mean time to failure",
     "Средняя наработка до отказа", "h", "ч.", &Figures::t0, &Exact_values::mean_up},
    {"mean_time_to_repair", "tv", "reported-tv", "Тв", "Mean time to repair",
     "Среднее время восстановления", "h", "ч.", &Figures::tv, &Exact_values::mean_down},
}};
