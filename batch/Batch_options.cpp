#include "Batch_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cmath>
#include <iterator>

namespace {

struct Law_name
{
    const char *name;
    Dist_kind kind;
};

const Law_name law_names[] = {{"exp", DIST_EXP}, {"norm", DIST_NORM}, {"weibull", DIST_VEIB}};

// The ten spin boxes of the main window, with their ranges.
struct Parameter_option
{
    const char *name;
    Stage stage;
    double Stage_params::*field;
    double max;
    const char *description;
};

const Parameter_option parameter_options[] = {
    {"failure-lambda", STAGE_BEZOTKAZ, &Stage_params::liambda, 10000000,
     "Exponential rate λ of the time to failure, in units of 10^-5 1/h"},
    {"failure-t1", STAGE_BEZOTKAZ, &Stage_params::t1, 1000000,
     "Normal mean t1, or Weibull parameter t1, of the time to failure"},
    {"failure-sigma", STAGE_BEZOTKAZ, &Stage_params::sigma, 1000000,
     "Normal deviation σ of the time to failure"},
    {"failure-nu", STAGE_BEZOTKAZ, &Stage_params::niu, 1000000,
     "Weibull shape ν of the time to failure"},
    {"failure-t", STAGE_BEZOTKAZ, &Stage_params::t, 1000000,
     "Group 2: normal mean t of the last element's time to failure"},
    {"repair-lambda", STAGE_VOSST, &Stage_params::liambda, 1000000,
     "Exponential rate λ of the time to repair, in units of 10^-5 1/h"},
    {"repair-t1", STAGE_VOSST, &Stage_params::t1, 1000000,
     "Normal mean t1, or Weibull parameter t1, of the time to repair"},
    {"repair-sigma", STAGE_VOSST, &Stage_params::sigma, 1000000,
     "Normal deviation σ of the time to repair"},
    {"repair-nu", STAGE_VOSST, &Stage_params::niu, 1000000,
     "Weibull shape ν of the time to repair"},
    {"repair-mu", STAGE_VOSST, &Stage_params::t, 1000000,
     "Group 2: exponential repair rate μ, in 1/h without scaling"},
};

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

QString error_line(const QString &option, const QString &expected, const QString &value)
{
    return QString("homework-batch: --%1: expected %2, got \"%3\"").arg(option, expected, value);
}

bool parse_group(const QString &value, std::int32_t &gruppa)
{
    for (std::int32_t g = 0; g < group_count; ++g) {
        if (value == QString::number(g)
            || value.compare(group_caption(g), Qt::CaseInsensitive) == 0) {
            gruppa = g;
            return true;
        }
    }
    return false;
}

bool parse_law(const QString &value, Dist_kind &kind)
{
    for (const Law_name &law : law_names) {
        if (value.compare(QLatin1String(law.name), Qt::CaseInsensitive) == 0) {
            kind = law.kind;
            return true;
        }
    }
    return false;
}

bool parse_number(const QString &value, double max, double &number)
{
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok || !std::isfinite(x) || x < 0 || x > max)
        return false;
    number = x;
    return true;
}

bool parse_integer(const QString &value, int min, int max, int &number)
{
    bool ok = false;
    const int x = value.toInt(&ok);
    if (!ok || x < min || x > max)
        return false;
    number = x;
    return true;
}

} // namespace

Batch_parse parse_batch_options(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));

    const QCommandLineOption help({"h", "help"}, "Shows this help.");
    const QCommandLineOption group(
        {"g", "group"}, "Study group: 0, 1, 2 or ЛК7-101, ЛК7-102, ЛК7-103 (default 0).", "group");
    const QCommandLineOption failure_law(
        "failure-law",
        "Law of the time to failure, groups 0 and 1: exp, norm or weibull (default exp).", "law");
    const QCommandLineOption repair_law(
        "repair-law",
        "Law of the time to repair, groups 0 and 1: exp, norm or weibull (default exp).", "law");
    const QCommandLineOption time({"n", "time"}, "Test time 10^n hours, n from 4 to 7 (default 5).",
                                  "n");
    const QCommandLineOption seed(
        "seed",
        "Seed of the random sequence, 0 to 18446744073709551615 (default: from the clock; "
        "the seed used is printed).",
        "N");
    const QCommandLineOption runs(
        "runs",
        QString("Independent runs one after another, 1 to %1 (default 1); more than one "
                "prints each figure's mean and 95 % confidence interval.")
            .arg(batch_max_runs),
        "N");
    const QCommandLineOption report(
        "report", "Writes the report of the (first) run into DIR/report: report.htm, 1.png, 2.png.",
        "DIR");
    const QCommandLineOption templates(
        "templates",
        "Folder of the report's fragment files (default: the current folder if it "
        "holds them, else the shipped ones).",
        "DIR");
    const QCommandLineOption variant("variant", "Report: variant number, 1 to 42 (default 1).",
                                     "N");
    const QCommandLineOption student("student", "Report: the student's name (default empty).",
                                     "name");
    const QCommandLineOption teacher("teacher", "Report: the teacher's name (default Вельдамов).",
                                     "name");
    const QCommandLineOption year("year", "Report: year, 2012 to 2042 (default 2012).", "N");
    const QCommandLineOption json("json", "Prints the results as one JSON object.");

    parser.addOption(help);
    parser.addOption(group);
    parser.addOption(failure_law);
    parser.addOption(repair_law);
    QList<QCommandLineOption> parameters;
    for (const Parameter_option &p : parameter_options) {
        const double defaults = Batch_options().entered[p.stage].*p.field;
        parameters.append(QCommandLineOption(p.name,
                                             QString("%1 (0 to %2, default %3).")
                                                 .arg(p.description)
                                                 .arg(p.max, 0, 'f', 0)
                                                 .arg(defaults),
                                             "x"));
        parser.addOption(parameters.last());
    }
    parser.addOption(time);
    parser.addOption(seed);
    parser.addOption(runs);
    parser.addOption(report);
    parser.addOption(templates);
    parser.addOption(variant);
    parser.addOption(student);
    parser.addOption(teacher);
    parser.addOption(year);
    parser.addOption(json);

    Batch_parse result;
    auto fail = [&result](const QString &line) {
        result.outcome = Batch_parse::Error;
        result.text = line;
        return result;
    };

    if (!parser.parse(arguments))
        return fail("homework-batch: " + parser.errorText() + " (see --help)");
    if (parser.isSet(help)) {
        result.outcome = Batch_parse::Help;
        result.text = parser.helpText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QString("homework-batch: unexpected argument \"%1\": all input is given as "
                            "options (see --help)")
                        .arg(parser.positionalArguments().first()));

    Batch_options &o = result.options;
    if (parser.isSet(group) && !parse_group(parser.value(group), o.gruppa))
        return fail(
            error_line("group", "0, 1, 2, ЛК7-101, ЛК7-102 or ЛК7-103", parser.value(group)));
    if (parser.isSet(failure_law) && !parse_law(parser.value(failure_law), o.kinds[STAGE_BEZOTKAZ]))
        return fail(error_line("failure-law", "exp, norm or weibull", parser.value(failure_law)));
    if (parser.isSet(repair_law) && !parse_law(parser.value(repair_law), o.kinds[STAGE_VOSST]))
        return fail(error_line("repair-law", "exp, norm or weibull", parser.value(repair_law)));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const Parameter_option &p = parameter_options[i];
        if (parser.isSet(parameters[i])
            && !parse_number(parser.value(parameters[i]), p.max, o.entered[p.stage].*p.field))
            return fail(error_line(p.name, QString("a number from 0 to %1").arg(p.max, 0, 'f', 0),
                                   parser.value(parameters[i])));
    }
    if (parser.isSet(time) && !parse_integer(parser.value(time), 4, 7, o.time_exponent))
        return fail(error_line("time", "an integer from 4 to 7", parser.value(time)));
    if (parser.isSet(seed)) {
        bool ok = false;
        o.seed = parser.value(seed).toULongLong(&ok);
        if (!ok || parser.value(seed).trimmed().startsWith('-'))
            return fail(error_line("seed", "an integer from 0 to 18446744073709551615",
                                   parser.value(seed)));
        o.has_seed = true;
    }
    if (parser.isSet(runs) && !parse_integer(parser.value(runs), 1, batch_max_runs, o.runs))
        return fail(error_line("runs", QString("an integer from 1 to %1").arg(batch_max_runs),
                               parser.value(runs)));
    if (parser.isSet(report)) {
        o.report_dir = parser.value(report);
        if (o.report_dir.isEmpty())
            return fail(error_line("report", "a folder", o.report_dir));
    }
    if (parser.isSet(templates)) {
        o.templates_dir = parser.value(templates);
        if (o.templates_dir.isEmpty())
            return fail(error_line("templates", "a folder", o.templates_dir));
    }
    if (parser.isSet(variant) && !parse_integer(parser.value(variant), 1, 42, o.variant))
        return fail(error_line("variant", "an integer from 1 to 42", parser.value(variant)));
    if (parser.isSet(student))
        o.student = parser.value(student);
    if (parser.isSet(teacher))
        o.teacher = parser.value(teacher);
    if (parser.isSet(year) && !parse_integer(parser.value(year), 2012, 2042, o.year))
        return fail(error_line("year", "an integer from 2012 to 2042", parser.value(year)));
    o.json = parser.isSet(json);
    return result;
}
