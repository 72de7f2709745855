/*
 * Turns the command line into a Batch_parse: options to run, a text to print, or one error line.
 * Constant tables hold the options' names, ranges and target fields as member pointers, and
 * value_options() makes of each row a Qt option, the wording of its error and a function that
 * reads its value. parse_batch_options() registers that list, then walks it again and lets each
 * option that was given write into one Batch_options, which starts from the defaults. The help
 * text takes its defaults from the same struct, so the two agree. The first value refused ends the
 * parse.
 */
#include "Batch_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The laws a user may choose, each typed as its law_key(). parse_law() accepts just these, and the
// help text lists them in this order.
constexpr Dist_kind law_kinds[] = {DIST_EXP, DIST_NORM, DIST_VEIB};

// An option that chooses the law of one stage; its reader writes to kinds[stage] of the
// assignment.
struct Law_option
{
    const char *name;
    Stage stage;
    const char *description;
};

const Law_option law_options[] = {
    {"failure-law", STAGE_BEZOTKAZ, "Law of the time to failure"},
    {"repair-law", STAGE_VOSST, "Law of the time to repair"},
};

// The ten spin boxes of the main window, with their ranges; λ is entered in
// units of liambda_unit.
struct Parameter_option
{
    const char *name;
    Stage stage;
    // The member the value goes to, within params[stage]. The two stages share one struct, so
    // failure-t and repair-mu both name t and are told apart by the stage alone.
    double Stage_params::*field;
    // The largest value accepted, in the unit typed and so before the scaling by unit. The
    // smallest is 0 for every row.
    double max;
    // Factor from the number typed to the number stored: liambda_unit for the two rates λ, 1.0 for
    // the rest. shown() recognises λ by this factor, so a λ row must carry liambda_unit itself.
    double unit;
    const char *description;
};

const Parameter_option parameter_options[] = {
    {"failure-lambda", STAGE_BEZOTKAZ, &Stage_params::liambda, 10000000, liambda_unit,
     "Exponential rate λ of the time to failure, in units of 10^-5 1/h"},
    {"failure-t1", STAGE_BEZOTKAZ, &Stage_params::t1, 1000000, 1.0,
     "Normal mean t1, or Weibull parameter t1, of the time to failure"},
    {"failure-sigma", STAGE_BEZOTKAZ, &Stage_params::sigma, 1000000, 1.0,
     "Normal deviation σ of the time to failure"},
    {"failure-nu", STAGE_BEZOTKAZ, &Stage_params::niu, 1000000, 1.0,
     "Weibull shape ν of the time to failure"},
    {"failure-t", STAGE_BEZOTKAZ, &Stage_params::t, 1000000, 1.0,
     "Group 2: normal mean t of the last element's time to failure"},
    {"repair-lambda", STAGE_VOSST, &Stage_params::liambda, 1000000, liambda_unit,
     "Exponential rate λ of the time to repair, in units of 10^-5 1/h"},
    {"repair-t1", STAGE_VOSST, &Stage_params::t1, 1000000, 1.0,
     "Normal mean t1, or Weibull parameter t1, of the time to repair"},
    {"repair-sigma", STAGE_VOSST, &Stage_params::sigma, 1000000, 1.0,
     "Normal deviation σ of the time to repair"},
    {"repair-nu", STAGE_VOSST, &Stage_params::niu, 1000000, 1.0,
     "Weibull shape ν of the time to repair"},
    {"repair-mu", STAGE_VOSST, &Stage_params::t, 1000000, 1.0,
     "Group 2: exponential repair rate μ, in 1/h without scaling"},
};

// The description's %1, %2 and %3 are the range and the default.
struct Integer_option
{
    const char *short_name; // or nullptr
    // The long name. It has to stay last in the option's list of names, because the error line
    // takes names().last().
    const char *name;
    const char *value_name;
    // Both ends are accepted: with 4 and 7, the values 4 and 7 pass, while 3 and 8 are refused.
    int min;
    int max;
    int Batch_options::*field;
    const char *description;
};

const Integer_option time_option = {"n", "time", "n", 4, 7, &Batch_options::time_exponent,
                                    "Test time 10^n hours, n from %1 to %2 (default %3)."};
const Integer_option runs_option = {
    nullptr, "runs", "N", 1, batch_max_runs, &Batch_options::runs,
    "Independent runs, each from its own stream of the seed, %1 to %2 (default %3); more than "
    "one prints each "
    "figure's mean and 95 % confidence interval."};
const Integer_option threads_option = {
    nullptr, "threads", "K", 1, batch_max_threads, &Batch_options::threads,
    "Runs at once, each on a thread of its own, %1 to %2 (default %3, this machine's cores); "
    "the results are the same for any number."};
const Integer_option variant_option = {nullptr, "variant", "N", 1, 42, &Batch_options::variant,
                                       "Report: variant number, %1 to %2 (default %3)."};
const Integer_option year_option = {nullptr, "year", "N", 2012, 2042, &Batch_options::year,
                                    "Report: year, %1 to %2 (default %3)."};

// An option whose value is stored as it stands; the one check made is that a folder is not empty.
struct Text_option
{
    const char *name;
    const char *value_name;
    QString Batch_options::*field;
    bool folder; // a folder must be named
    const char *description;
};

// An empty report_dir means that no report is wanted, so an empty DIR has to be refused: accepted,
// it would silently drop the report asked for.
const Text_option report_option = {
    "report", "DIR", &Batch_options::report_dir, true,
    "Writes the report of the (first) run into DIR/report: report.htm, 1.png, 2.png."};
const Text_option templates_option = {"templates", "DIR", &Batch_options::templates_dir, true,
                                      "Folder of the report's fragment files (default: the "
                                      "current folder if it holds report1_variant.txt, else the set built into the program)."};
const Text_option student_option = {"student", "name", &Batch_options::student, false,
                                    "Report: the student's name (default empty)."};
const Text_option teacher_option = {"teacher", "name", &Batch_options::teacher, false,
                                    "Report: the teacher's name (default Вельдамов)."};

// Holds letters outside ASCII as UTF-8, hence the fromUtf8() where it is handed to the parser.
const char *description =
    "Runs the reliability homework's simulation without a window, on an assignment given\n"
    "as options (the main window's starting assignment where an option is left out), and\n"
    "prints the availability, the mean time to failure and the mean time to repair with\n"
    "their exact long-run values.\n"
    "Group 0 (ЛК7-101): 3 elements, up while one works; group 1 (ЛК7-102): 6 elements,\n"
    "three pairs in series, up while both of one pair work; group 2 (ЛК7-103): 3 elements,\n"
    "up while two work, with fixed laws: Weibull (failure ν, t1) for elements 1 and 2,\n"
    "normal (failure t, σ) for element 3, exponential repair with rate μ.\n"
    "Exit code: 0 success, 1 the report could not be written, 2 bad input.\n"
    "\n"
    "Examples:\n"
    "  homework-batch --seed 7\n"
    "  homework-batch --group ЛК7-102 --failure-law weibull --failure-nu 2 --failure-t1 1e6\n"
    "                 --repair-lambda 50 --time 6 --runs 30\n"
    "  homework-batch --group 2 --failure-nu 1 --failure-t1 1000 --failure-t 1000\n"
    "                 --failure-sigma 100 --repair-mu 0.1 --json\n"
    "  homework-batch --report out --variant 17 --student \"Иванов И. И.\" --year 2026";

// "a, b or c", for two values or more.
QString one_of(QStringList values)
{
    // The list comes by value, so taking its last entry leaves the caller's list whole. It must
    // not be empty; 0, 1, 2 gives "0, 1 or 2".
    const QString last = values.takeLast();
    return values.join(", ") + " or " + last;
}

QStringList group_numbers()
{
    QStringList numbers;
    for (std::int32_t g = 0; g < group_count; ++g)
        numbers.append(QString::number(g));
    return numbers;
}

QStringList group_captions()
{
    QStringList captions;
    for (std::int32_t g = 0; g < group_count; ++g)
        captions.append(group_caption(g));
    return captions;
}

QStringList law_keys()
{
    QStringList keys;
    for (Dist_kind kind : law_kinds)
        keys.append(QLatin1String(law_key(kind)));
    return keys;
}

// A parameter as the main window shows it.
double shown(const Parameter_option &p, double stored)
{
    // Undoes the scaling, so that the help gives a default λ in the units it is typed in.
    // Comparing the doubles exactly works because the table copies the constant unchanged.
    return p.unit == liambda_unit ? entered_liambda(stored) : stored;
}

// Takes a group by its number or by its caption, in capitals or small letters: "2" and "лк7-103"
// choose the same group. Where nothing matches, the assignment is left as it was.
bool parse_group(const QString &value, Assignment &a)
{
    for (std::int32_t g = 0; g < group_count; ++g) {
        if (value == QString::number(g)
            || value.compare(group_caption(g), Qt::CaseInsensitive) == 0) {
            a.gruppa = g;
            // The element count follows from the group and has to change with it: going from group
            // 0 to group 1 turns 3 elements into 6.
            a.element_count = static_cast<std::int16_t>(elements_in_group(g));
            return true;
        }
    }
    return false;
}

// Leaves kind as it was when no key matches.
bool parse_law(const QString &value, Dist_kind &kind)
{
    for (Dist_kind k : law_kinds) {
        if (value.compare(QLatin1String(law_key(k)), Qt::CaseInsensitive) == 0) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool parse_number(const QString &value, const Parameter_option &p, Stage_params &params)
{
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok || !std::isfinite(x) || x < 0 || x > p.max)
        return false;
    // "-0" gets past x < 0, because -0.0 is not less than 0, so its sign is removed before
    // storing. A λ typed as 50 is stored as 50 * liambda_unit, a t1 of 1000 as 1000.
    params.*p.field = without_negative_zero(x) * p.unit;
    return true;
}

bool parse_integer(const QString &value, int min, int max, int &number)
{
    bool ok = false;
    // ok turns false for words, for fractions such as 4.5 and for numbers beyond int, so an
    // overflow cannot wrap into the range.
    const int x = value.toInt(&ok);
    if (!ok || x < min || x > max)
        return false;
    number = x;
    return true;
}

// One option with a value: what its error line says was expected, and how
// its value is read (false: not as expected).
struct Value_option
{
    // Used twice: to register the option, then to ask the parser whether it was given and with
    // what value.
    QCommandLineOption option;
    // Follows the word "expected" in the error line, so it is worded to complete that phrase.
    QString expected;
    // Writes the value into o and returns whether it was acceptable. A refused value may already
    // be stored, as an empty folder is, but the parse then ends in an error.
    std::function<bool(const QString &value, Batch_options &o)> read;
};

// In the order of the help text, which is also the order of the checks.
std::vector<Value_option> value_options()
{
    // Default options, read here for the defaults that the help text shows.
    const Batch_options start;
    std::vector<Value_option> list;
    // The reader keeps a reference to the table row, not a copy, so a row passed in must outlive
    // the list. The constants above do: they last as long as the program.
    const auto add_integer = [&](const Integer_option &i) {
        QStringList names{i.name};
        // The short name goes in front, {"n", "time"}, so that the long one stays last for the
        // error line.
        if (i.short_name)
            names.prepend(i.short_name);
        list.push_back({QCommandLineOption(names,
                                           QString(i.description)
                                               .arg(i.min)
                                               .arg(i.max)
                                               .arg(start.*i.field),
                                           i.value_name),
                        QString("an integer from %1 to %2").arg(i.min).arg(i.max),
                        [&i](const QString &value, Batch_options &o) {
                            return parse_integer(value, i.min, i.max, o.*i.field);
                        }});
    };
    // The wording "a folder" is handed over for the names as well, but does not show up for them:
    // without the folder flag the reader accepts any text, even an empty one.
    const auto add_text = [&](const Text_option &t) {
        list.push_back({QCommandLineOption(t.name, t.description, t.value_name), "a folder",
                        [&t](const QString &value, Batch_options &o) {
                            o.*t.field = value;
                            return !t.folder || !value.isEmpty();
                        }});
    };

    list.push_back({QCommandLineOption({"g", "group"},
                                       "Study group: " + group_numbers().join(", ") + " or "
                                           + group_captions().join(", ")
                                           + QString(" (default %1).").arg(start.assignment.gruppa),
                                       "group"),
                    one_of(group_numbers() + group_captions()),
                    [](const QString &value, Batch_options &o) {
                        return parse_group(value, o.assignment);
                    }});
    // Each law option writes to its own stage, so the two can be given in either order, or one
    // without the other.
    for (const Law_option &law : law_options)
        list.push_back(
            {QCommandLineOption(law.name,
                                QString("%1, groups 0 and 1: %2 (default %3).")
                                    .arg(law.description, one_of(law_keys()),
                                         law_key(start.assignment.kinds[law.stage])),
                                "law"),
             one_of(law_keys()), [&law](const QString &value, Batch_options &o) {
                 return parse_law(value, o.assignment.kinds[law.stage]);
             }});
    for (const Parameter_option &p : parameter_options) {
        // Format 'f' without decimals writes the limit out in full: 10000000, not 1e+07.
        const QString range = QString("0 to %1").arg(p.max, 0, 'f', 0);
        list.push_back(
            {QCommandLineOption(
                 p.name,
                 QString("%1 (%2, default %3).")
                     .arg(p.description, range)
                     .arg(shown(p, start.assignment.params[p.stage].*p.field)),
                 "x"),
             "a number from " + range, [&p](const QString &value, Batch_options &o) {
                 return parse_number(value, p, o.assignment.params[p.stage]);
             }});
    }
    add_integer(time_option);
    // Kept out of the integer table because a seed takes the whole unsigned 64-bit range, far
    // beyond int.
    list.push_back({QCommandLineOption("seed",
                                       "Seed of the random sequence, 0 to 18446744073709551615 "
                                       "(default: from the clock; the seed used is printed).",
                                       "N"),
                    "an integer from 0 to 18446744073709551615",
                    [](const QString &value, Batch_options &o) {
                        bool ok = false;
                        o.seed = value.toULongLong(&ok);
                        // A leading minus is refused whatever the conversion says, so "-1" cannot
                        // become a huge seed. That a seed was given is told by has_seed and not by
                        // the value, since 0 is a valid seed.
                        o.has_seed = ok && !value.trimmed().startsWith('-');
                        return o.has_seed;
                    }});
    add_integer(runs_option);
    add_integer(threads_option);
    add_text(report_option);
    add_text(templates_option);
    add_integer(variant_option);
    add_text(student_option);
    add_text(teacher_option);
    add_integer(year_option);
    return list;
}

} // namespace

int available_cores()
{
    // The library returns 0 where it cannot tell the number, which counts as one core. A larger
    // machine is cut to batch_max_threads, which keeps the result within the range that --threads
    // accepts.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(std::min<unsigned>(cores, batch_max_threads));
}

// Group 0 with rates of 5 for failures and 10 for repairs, as if typed. They are multiplied by
// liambda_unit here because params holds stored values, not typed ones.
Assignment starting_assignment()
{
    Assignment a = Assignment::of_group(0);
    a.params[STAGE_BEZOTKAZ].liambda = 5 * liambda_unit;
    a.params[STAGE_VOSST].liambda = 10 * liambda_unit;
    a.test_time = std::pow(10.0, double(starting_time_exponent));
    return a;
}

Batch_parse parse_batch_options(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    const std::vector<Value_option> options = value_options();
    const QCommandLineOption json("json", "Prints the results as one JSON object.");
    parser.addOption(help);
    // Adds -v and --version in one call and returns the option, which is needed below to ask
    // whether it was given.
    const QCommandLineOption version = parser.addVersionOption();
    for (const Value_option &v : options)
        parser.addOption(v.option);
    parser.addOption(json);

    Batch_parse result;
    // Marks the result as an error and returns a copy of it, so that each check below can end the
    // parse in one statement.
    auto fail = [&result](const QString &line) {
        result.outcome = Batch_parse::Error;
        result.text = line;
        return result;
    };

    // parse() just reports a problem, where process() would print it and end the program. Unknown
    // options and missing values are caught here, ahead of the help, so --help beside a misspelt
    // option gives the error.
    if (!parser.parse(arguments))
        return fail("homework-batch: " + parser.errorText() + " (see --help)");
    // Comes before the values are read: --help --runs 0 prints the help and does not complain
    // about the 0.
    if (parser.isSet(help)) {
        result.outcome = Batch_parse::Help;
        result.text = parser.helpText();
        return result;
    }
    // Shares the outcome Help, since here too there is a text to print and nothing to run.
    if (parser.isSet(version)) {
        result.outcome = Batch_parse::Help;
        result.text = "homework-batch " + QCoreApplication::applicationVersion() + "\n";
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QString("homework-batch: unexpected argument \"%1\": all input is given as "
                            "options (see --help)")
                        .arg(parser.positionalArguments().first()));

    Batch_options &o = result.options;
    // An option left out is skipped and keeps its default; one given twice counts with its last
    // value, which is what value() returns. Of several bad values, the first in the list's order
    // is reported, not the first typed: --year 1 --time 9 complains about the time.
    for (const Value_option &v : options) {
        if (parser.isSet(v.option) && !v.read(parser.value(v.option), o))
            return fail(QString("homework-batch: --%1: expected %2, got \"%3\"")
                            .arg(v.option.names().last(), v.expected, parser.value(v.option)));
    }
    // Has to follow the loop, because --time sets the exponent alone and the simulation's time is
    // derived from it: an exponent of 5 gives 100000 hours.
    o.assignment.test_time = std::pow(10.0, double(o.time_exponent));
    o.json = parser.isSet(json);
    return result;
}
