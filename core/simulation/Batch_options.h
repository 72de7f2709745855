#pragma once

#include "model/Assignment.h"
#include "model/assignment_options.h"
#include "model/inputs.h"

#include <QString>
#include <QStringList>

#include <cstdint>

inline constexpr int batch_max_runs = 100000;
inline constexpr int batch_max_threads = 1024;

// The CPUs this process may use (usable_cpus()), at least one and at most
// batch_max_threads: the runs' threads by default.
int available_cores();

// The main window's starting assignment: group 0, exponential laws, every
// parameter and the test time's exponent at its input's start.
Assignment starting_assignment();

// An assignment and what to do with it, as given on the batch command line.
struct Batch_options
{
    // In the store's units: λ scaled, test_time = 10^time_exponent.
    Assignment assignment = starting_assignment();
    int time_exponent = time_exponent_input.start;
    bool has_seed = false;
    std::uint64_t seed = 0;
    int runs = 1;
    int threads = available_cores(); // runs at once
    QString report_dir;              // empty: no report
    QString templates_dir; // empty: the current folder's fragments, else the built-in ones
    // The report dialog's fields, with its defaults.
    int variant = 1;
    QString student;
    QString teacher = "Вельдамов";
    int year = 2012;
    bool json = false;
    QString variants_file;  // a table of variants, one row a run of the options; empty: none
    QString out_file;       // empty: standard output
    QStringList check_dirs; // folders of handed-in reports to check; empty: none
};

struct Batch_parse
{
    // Help: the help or the version is printed, and nothing is run.
    enum Outcome { Run, Help, Error };
    Outcome outcome = Run;
    Batch_options options;
    QString text; // the help or version text, or the one error line
};

// arguments[0] is the program, as in QCoreApplication::arguments().
Batch_parse parse_batch_options(const QStringList &arguments);

// The options a table of variants may set, by name without the dashes, in the
// help's order: the assignment, the seed, the runs and the report's fields.
QStringList table_option_names();

// Reads the values onto options as the command line would, the test time
// included. The index of the first value not as expected, with what was
// expected in `expected`, in Russian, for a teacher's table; -1 when all are read.
qsizetype read_option_values(const QList<Option_value> &values, Batch_options &options,
                             QString &expected);
