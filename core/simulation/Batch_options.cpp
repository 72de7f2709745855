/*
 * Turns the batch command's arguments, or the named values of a table's row, into a Batch_options.
 * Both ways use the same readers from value_options(), which write each value over whatever the
 * options already hold, so anything not given keeps its default. The test time is worked out from
 * its exponent once the values are read. Parsing neither prints nor exits: the outcome and its
 * text tell the caller what to do.
 */
#include "Batch_options.h"

#include "Value_option.h"
#include "usable_cpus.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

const char *description =
    "Runs the reliability homework's simulation without a window, on an assignment given\n"
    "as options (the main window's starting assignment where an option is left out), and\n"
    "prints the availability, the mean time to failure and the mean time to repair with\n"
    "their exact long-run values.\n"
    "Group 0 (ЛК7-101): 3 elements, up while one works; group 1 (ЛК7-102): 6 elements,\n"
    "three pairs in series, up while both of one pair work; group 2 (ЛК7-103): 3 elements,\n"
    "up while two work, with fixed laws: Weibull (failure ν, t1) for elements 1 and 2,\n"
    "normal (failure t, σ) for element 3, exponential repair with rate μ.\n"
    "Exit code: 0 success, 1 the report or the --out file could not be written, 2 bad input\n"
    "(with --variants: the file, a column of its header or any of its rows; the other rows\n"
    "are still written; with --check: a folder, a file of a report or the table).\n"
    "\n"
    "Examples:\n"
    "  homework-batch --seed 7\n"
    "  homework-batch --group ЛК7-102 --failure-law weibull --failure-nu 2 --failure-t1 1e6\n"
    "                 --repair-lambda 50 --time 6 --runs 30\n"
    "  homework-batch --group 2 --failure-nu 1 --failure-t1 1000 --failure-t 1000\n"
    "                 --failure-sigma 100 --repair-mu 0.1 --json\n"
    "  homework-batch --report out --variant 17 --student \"Иванов И. И.\" --year 2026";

} // namespace

int available_cores()
{
    return std::min(usable_cpus(), batch_max_threads);
}

Assignment starting_assignment()
{
    Assignment assignment = Assignment::of_group(0);
    // Each input names its stage and its field, and stage_member gives the member to write. The
    // start is in the box's unit, and the scale takes it to the store's: a start of 5 at a scale
    // of 1e-5 would be stored as 0.00005.
    for (const Input &input : parameter_inputs)
        assignment.params[input.stage].*stage_member(input.field) = input.start * input.scale;
    assignment.test_time = test_time_of(time_exponent_input.start);
    return assignment;
}

Batch_parse parse_batch_options(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    const std::vector<Value_option> &options = value_options();
    const QCommandLineOption json(
        "json", "Prints the results as one JSON object (with --variants, an array of the rows').");
    // The help lists options in the order they are added here.
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    for (const Value_option &value_option : options)
        parser.addOption(value_option.option);
    parser.addOption(json);
    const QCommandLineOption check(
        "check",
        "Checks every report folder (one holding report.htm) under each DIR: its run.json read, "
        "its run repeated from the seed and compared with run.json and report.htm, its figures "
        "judged as --variants judges them; one row a report, as --variants writes them (--out, "
        "--json). With --variants, each report is matched to its student's row. Exit code 0 "
        "when every folder was checked, whatever the verdicts. More folders may follow it.",
        "DIR");
    parser.addOption(check);

    Batch_parse result;
    // Returns a copy of the result, so options read before the error are still in it; the outcome
    // is what tells that they are not to be run.
    auto fail = [&result](const QString &line) {
        result.outcome = Batch_parse::Error;
        result.text = line;
        return result;
    };

    // parse() reports a bad command line through errorText(), where process() would print the
    // message and end the program itself.
    if (!parser.parse(arguments))
        return fail("homework-batch: " + parser.errorText() + " (see --help)");
    // Help and version are answered before any value is read, so a bad value beside --help does
    // not hide the help.
    if (parser.isSet(help)) {
        result.outcome = Batch_parse::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = Batch_parse::Help;
        result.text = "homework-batch " + QCoreApplication::applicationVersion() + "\n";
        return result;
    }
    // An option takes one value, so in "--check a b" the parser gives a as the option's value and
    // b as a positional argument; both are folders to check. Without --check a bare word is an
    // error.
    if (parser.isSet(check))
        result.options.check_dirs = parser.values(check) + parser.positionalArguments();
    else if (!parser.positionalArguments().isEmpty())
        return fail(QString("homework-batch: unexpected argument \"%1\": all input is given as "
                            "options (see --help)")
                        .arg(parser.positionalArguments().first()));

    Batch_options &given = result.options;
    // Values are read in the order of value_options(), not as typed, so of several bad values the
    // first in that order is reported. An option given twice counts with its last value.
    for (const Value_option &value_option : options) {
        const QCommandLineOption &option = value_option.option;
        if (parser.isSet(option) && !value_option.read(parser.value(option), given))
            return fail(
                QString("homework-batch: --%1: expected %2, got \"%3\"")
                    .arg(option.names().last(), value_option.expected, parser.value(option)));
    }
    // Has to follow the loop, which may have changed the exponent: 6 gives a test time of 10^6.
    given.assignment.test_time = test_time_of(given.time_exponent);
    given.json = parser.isSet(json);
    return result;
}

QStringList table_option_names()
{
    QStringList names;
    // The last of an option's names is the long one where a short one is listed first, as in "h",
    // "help".
    for (const Value_option &value_option : value_options())
        if (tabled(value_option.option))
            names.append(value_option.option.names().last());
    return names;
}

qsizetype read_option_values(const QList<Option_value> &values, Batch_options &options,
                             QString &expected)
{
    const std::vector<Value_option> &known = value_options();
    for (qsizetype i = 0; i < values.size(); ++i) {
        // An option that exists but is not for tables is passed over here, and so is reported like
        // an unknown name.
        const auto option = std::ranges::find_if(known, [&](const Value_option &value_option) {
            return tabled(value_option.option)
                   && value_option.option.names().last() == values[i].name;
        });
        if (option == known.end()) {
            expected = "одна из опций " + table_option_names().join(", ");
            return i;
        }
        // The values before a bad one are already written into options, and the test time is not
        // yet brought in line with the exponent, so a caller that gets an index back should not
        // run them.
        if (!option->read(values[i].value, options)) {
            expected = option->expected_ru;
            return i;
        }
    }
    options.assignment.test_time = test_time_of(options.time_exponent);
    return -1;
}
