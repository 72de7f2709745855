#pragma once

#include "model/Assignment.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// An assignment and what to do with it, as given on the batch command line.
struct Batch_options
{
    std::int32_t gruppa = 0;
    Dist_kind kinds[2] = {DIST_EXP, DIST_EXP};
    // As entered in the main window: liambda in units of 1e-5. The defaults
    // are the main window's starting values.
    Stage_params entered[2] = {{0.0, 0.0, 5.0, 0.0, 0.0}, {0.0, 0.0, 10.0, 0.0, 0.0}};
    int time_exponent = 5;
    bool has_seed = false;
    std::uint64_t seed = 0;
    int runs = 1;
    QString report_dir;    // empty: no report
    QString templates_dir; // empty: the current folder's fragments, else the shipped ones
    // The report dialog's fields, with its defaults.
    int variant = 1;
    QString student;
    QString teacher = "Вельдамов";
    int year = 2012;
    bool json = false;
};

struct Batch_parse
{
    enum Outcome { Run, Help, Error };
    Outcome outcome = Run;
    Batch_options options;
    QString text; // the help text, or the one error line
};

inline constexpr int batch_max_runs = 100000;

// arguments[0] is the program, as in QCoreApplication::arguments().
Batch_parse parse_batch_options(const QStringList &arguments);
