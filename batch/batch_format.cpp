/*
 * Renders one Batch_results as text for a reader or as JSON for a program. Both forms walk
 * figure_table and reach each figure through its member pointers, so a figure's run value and
 * exact value come from the same row. A single run shows its own figures; several show a mean and
 * a confidence interval over the runs that define the figure. Next to them stand two sets of exact
 * values, the textbook's and those of the laws as drawn, and the exactness of each set decides
 * whether a number is shown. Text is rounded, while JSON carries the full doubles, with null for a
 * missing number.
 */
#include "batch_format.h"

#include "simulation/figure_notes.h"
#include "simulation/figure_table.h"
#include "simulation/run_statistics.h"
#include "simulation/verdict.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Eight significant digits, for exact values and for estimates over several runs; the figures of a
// single run get six from format_figure().
QString format_precise(double value)
{
    return QString::number(value, 'g', 8);
}

// "λ = 0.9 ×10^-5 1/h": as the boxes hold it, λ in its units of 10^-5 1/h.
QString parameter_text(const Law_parameter &parameter, const Stage_params &params)
{
    // The field must not be null here; stage_law_text() checks that of a second parameter before
    // it calls.
    const double value = params.*parameter.field;
    const QString shown = parameter.field == &Stage_params::liambda
                              ? format_figure(entered_liambda(value))
                              : format_figure(value);
    // Tests the first character, not the pointer: a parameter without a unit has an empty string,
    // and then no stray space is added.
    const QString unit = *parameter.unit ? QString(" ") + parameter.unit : QString();
    return QString("%1 = %2%3").arg(QString::fromUtf8(parameter.name), shown, unit);
}

// "normal, t1 = 1000 h, σ = 200 h": the law of one stage as the group's recipe
// gives it, its parameters in the order the texts list them.
QString stage_law_text(const Stage_law &recipe, Dist_kind chosen, const Stage_params &params)
{
    // Where the recipe leaves the law to the user, the law and its parameters come from the
    // assignment's choice; otherwise the recipe fixes all three and the choice is ignored.
    const Law_facts &facts = law_facts(recipe.chosen ? chosen : recipe.kind);
    const Law_parameter &a = recipe.chosen ? facts.a : recipe.a;
    const Law_parameter &b = recipe.chosen ? facts.b : recipe.b;
    QStringList parts{QString::fromUtf8(facts.name)};
    // A null b.field marks a law with one parameter. With two, b_named_first decides which is
    // printed first.
    if (b.field && facts.b_named_first)
        parts << parameter_text(b, params) << parameter_text(a, params);
    else if (b.field)
        parts << parameter_text(a, params) << parameter_text(b, params);
    else
        parts << parameter_text(a, params);
    return parts.join(", ");
}

// "(elements 1 and 2)", "(element 3)": elements first to last, from 0.
QString elements_text(int first, int last)
{
    if (first == last)
        return QString("(element %1)").arg(first + 1);
    // Elements 0 and 1 give "(elements 1 and 2)", while 0 to 4 give "(elements 1 to 5)".
    return QString("(elements %1 %2 %3)")
        .arg(first + 1)
        .arg(last == first + 1 ? "and" : "to")
        .arg(last + 1);
}

// The stage's law, or where the group's last element takes another, the
// others' and the last one's, each with its elements.
QString stage_text(const Assignment &assignment, Stage stage)
{
    const int count = assignment.element_count;
    // The law of one element: the recipe depends on the element's place in the group, the chosen
    // kind and the parameters on the stage alone.
    const auto law = [&](int element) {
        return stage_law_text(stage_law(assignment.gruppa, element, count, stage),
                              assignment.kinds[stage], assignment.params[stage]);
    };
    // With one law for all, element 0 stands for the group and no elements are named. A lone
    // element has no others to set it apart from, so it takes this way too.
    if (!last_differs(assignment.gruppa, stage) || count < 2)
        return law(0);
    // With three elements, the law of element 0 is labelled "(elements 1 and 2)" and that of
    // element 2 "(element 3)".
    return law(0) + " " + elements_text(0, count - 2) + "; " + law(count - 1) + " "
           + elements_text(count - 1, count - 1);
}

QString assignment_text(const Batch_options &options)
{
    const Assignment &assignment = options.assignment;
    QString text = QString("Group %1 (%2 elements), test time 10^%3 h\n")
                       .arg(group_caption(assignment.gruppa))
                       .arg(assignment.element_count)
                       .arg(options.time_exponent);
    text += "Time to failure: " + stage_text(assignment, STAGE_BEZOTKAZ) + "\n";
    text += "Time to repair: " + stage_text(assignment, STAGE_VOSST) + "\n";
    return text;
}

// "exact 376.01755 h, as drawn 370.68035 h": the textbook's value, then the
// value of the laws as the simulation draws them.
QString exact_text(const Batch_results &results, double Exact_values::*field, const QString &unit)
{
    // Reads the same field from either set of exact values, so the two numbers printed side by
    // side describe the same quantity.
    const auto value = [&](const Exact_values &values) {
        return format_precise(values.*field) + unit;
    };
    QString text;
    switch (results.exact.exactness) {
    case Exactness::Exact:
        text = "exact " + value(results.exact);
        break;
    case Exactness::Approximate:
        text = "approx. " + value(results.exact);
        break;
    default:
        text = "exact value does not apply";
    }
    switch (results.exact_as_drawn.exactness) {
    case Exactness::Exact:
        return text + ", as drawn " + value(results.exact_as_drawn);
    case Exactness::Approximate:
        return text + ", as drawn approx. " + value(results.exact_as_drawn);
    default:
        // When neither set applies the line reads "exact value does not apply, nor as drawn"; the
        // longer wording is for a textbook value that has no counterpart as drawn.
        return text
               + (results.exact.exactness == Exactness::Not_applicable
                      ? ", nor as drawn"
                      : ", as drawn value does not apply");
    }
}

// "Exact values do not apply: exponential repair law with λ = 0: ...".
QString notes_text(const Exact_values &values, const QString &which)
{
    // Exact values need no remark and give an empty string, so the caller can append the result
    // without a test.
    switch (values.exactness) {
    case Exactness::Approximate:
        return which + " are approximate: " + values.note + "\n";
    case Exactness::Not_applicable:
        return which + " do not apply: " + values.note + "\n";
    default:
        return {};
    }
}

// Every run reaches the test time unless its clock stalls.
bool stalled(const Run_result &result)
{
    return result.stop == Run_result::Clock_stalled;
}

QString stop_text(const Run_result &result)
{
    if (!stalled(result))
        return "The run completed at the test time.";
    return QString("The run was cut short at t = %1 h: the clock stalled "
                   "(periods of length 0).")
        .arg(format_figure(result.stopped_at));
}

// The words for the JSON status, kept apart from the wording of the text output; the default
// stands for values that do not apply.
const char *exactness_name(Exactness exactness)
{
    switch (exactness) {
    case Exactness::Exact:
        return "exact";
    case Exactness::Approximate:
        return "approximate";
    default:
        return "not_applicable";
    }
}

// JSON has no infinity and no NaN.
QJsonValue json_number(double value)
{
    // A mean or an interval end that is not finite becomes null, so the key stays in the object
    // and its reader finds no number.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// " h", or nothing for a figure without a unit.
QString unit_text(const Figure_facts &figure)
{
    return *figure.unit ? QString(" ") + figure.unit : QString();
}

// The figure of each run that defines it: a mean over no periods is left out,
// not counted as 0.
QList<double> column(const QList<Run_summary> &runs, const Figure_facts &figure)
{
    // May come out shorter than the list of runs, or empty, so its size and not the number of runs
    // is the count behind a mean.
    QList<double> values;
    values.reserve(runs.size());
    for (const Run_summary &run : runs)
        if (figure_defined(figure, run.up_periods, run.down_periods))
            values.append(run.figures.*figure.field);
    return values;
}

QList<double> up_time_shares(const QList<Run_summary> &runs)
{
    // Unlike column(), this takes in every run, whether or not it had a down period.
    QList<double> values;
    values.reserve(runs.size());
    for (const Run_summary &run : runs)
        values.append(run.up_time_share);
    return values;
}

bool is_tv(const Figure_facts &figure)
{
    // Compares the member pointer and not the printed name, so rewording the table does not break
    // the special handling of tv.
    return figure.field == &Figures::tv;
}

// "undefined, the system never went down": a figure no period defines.
QString undefined_text(const Figure_facts &figure, bool several)
{
    if (!is_tv(figure))
        return "undefined";
    return several ? "undefined, no run went down" : "undefined, the system never went down";
}

// "mean 0.95, 95 % confidence interval 0.94 to 0.96": the estimate of runs' values.
QString estimate_text(const QList<double> &values, const QString &unit)
{
    // All four values go into one arg() call, and the unit fills both places marked %2: after the
    // mean and after the upper end. format_text() does not call this for a figure whose column is
    // empty.
    const Estimate estimate = estimate_mean(values);
    return QString("mean %1%2, 95 % confidence interval %3 to %4%2")
        .arg(format_precise(estimate.mean), unit, format_precise(estimate.low),
             format_precise(estimate.high));
}

QJsonObject estimate_json(const QList<double> &values)
{
    // format_json() also calls this with the column of a figure that no run defines; parts that
    // are not finite come out as null.
    const Estimate estimate = estimate_mean(values);
    return QJsonObject{{"mean", json_number(estimate.mean)},
                       {"ci95_low", json_number(estimate.low)},
                       {"ci95_high", json_number(estimate.high)}};
}

// What so few failures, and exact means beyond the test, leave of the
// figures; `failures`: a run's system failures, on average over several.
QString figure_notes_text(const Batch_results &results, double failures)
{
    // The notes below are independent of each other: a result may get several of them, or none,
    // and then the text is empty.
    const bool several = results.runs.size() > 1;
    const QString per_run = several ? " a run on average" : "";
    QString text;
    // Compares the average over the runs, so it may be a fraction: 3 failures in 2 runs count as
    // 1.5.
    if (failures < rough_failures)
        text += QString("Fewer than %1 system failures%2: the estimates of a run are rough; a "
                        "longer test gives better ones.\n")
                    .arg(rough_failures)
                    .arg(per_run);
    // Below one failure a run the bias of 1/failures means nothing.
    if (failures >= 1 && failures < biased_failures)
        text += QString("With %1 system failures%2, the availability of a run, t0 / (t0 + tv), is "
                        "biased low: it overstates the down share by about 1/%1 (%3 %); the "
                        "share of up time is not biased.\n")
                    .arg(format_figure(failures), per_run,
                         format_figure(std::round(100 * kg_bias(failures))));
    // The remark appears if either set of exact means exceeds the test time, the textbook's or the
    // one as drawn.
    const double test_time = results.options.assignment.test_time;
    if (exact_means_beyond(results.exact, test_time)
        || exact_means_beyond(results.exact_as_drawn, test_time))
        text += "Exact means longer than the test time: a run will not come near them.\n";
    return text;
}

// Writes every parameter of the stage, also those its law does not use, so the object has the same
// number keys for each group. The law itself is given just where the group lets the user choose
// it.
QJsonObject stage_json(const Assignment &assignment, Stage stage)
{
    const Stage_params &params = assignment.params[stage];
    QJsonObject object;
    if (chooses_law(assignment.gruppa, stage))
        object["law"] = law_key(assignment.kinds[stage]);
    // λ goes out in the units it is typed in, so the number can be passed back as an option.
    object["lambda"] = entered_liambda(params.liambda);
    object["t1"] = params.t1;
    object["sigma"] = params.sigma;
    object["nu"] = params.niu;
    // One field under two names: for failures it is the mean t, for repairs the rate μ, as in
    // --failure-t and --repair-mu.
    object[stage == STAGE_BEZOTKAZ ? "t" : "mu"] = params.t;
    return object;
}

QJsonObject exact_json(const Exact_values &values, double test_time)
{
    QJsonObject object;
    object["status"] = exactness_name(values.exactness);
    object["note"] = values.note;
    object["means_beyond_test_time"] = exact_means_beyond(values, test_time);
    // Values that do not apply are written as null and their keys are kept, so the shape of the
    // object does not depend on the status. The note tells the reason.
    const bool applies = values.exactness != Exactness::Not_applicable;
    for (const Figure_facts &figure : figure_table)
        object[figure.key] =
            applies ? json_number(values.*figure.exact) : QJsonValue(QJsonValue::Null);
    object["failure_frequency"] =
        applies ? json_number(values.failure_frequency) : QJsonValue(QJsonValue::Null);
    return object;
}

} // namespace

// Six significant digits in the shorter notation: 123456.7 becomes 123457, and 1234567 becomes
// 1.23457e+06.
QString format_figure(double value)
{
    return QString::number(value, 'g', 6);
}

QString format_text(const Batch_results &results)
{
    QString text = assignment_text(results.options);
    // Takes the seed of the results and not that of the options, which holds no clock seed. With
    // it the runs can be repeated.
    text += QString("Seed: %1\n").arg(results.seed);

    // Built once, as it stands behind two figures: the availability and the share of up time are
    // both compared with the exact availability.
    const QString availability_values = exact_text(results, &Exact_values::availability, "");
    if (results.runs.size() == 1) {
        const Run_summary &run = results.runs.first();
        for (const Figure_facts &figure : figure_table) {
            const QString value = figure_defined(figure, run.up_periods, run.down_periods)
                                      ? format_figure(run.figures.*figure.field) + unit_text(figure)
                                      : undefined_text(figure, false);
            text +=
                QString("%1: %2 (%3)\n")
                    .arg(figure.name, value, exact_text(results, figure.exact, unit_text(figure)));
            // Puts the share of up time straight after the availability, the figure it is to be
            // compared with; it has no row of its own in the table.
            if (figure.field == &Figures::kg)
                text += QString("Share of up time: %1 (%2)\n")
                            .arg(format_figure(run.up_time_share), availability_values);
        }
        text +=
            QString("Up periods: %1, down periods: %2\n").arg(run.up_periods).arg(run.down_periods);
        text += stop_text(run.result) + "\n";
        // Each down period counts as one system failure.
        text += figure_notes_text(results, double(run.down_periods));
    } else {
        text +=
            QString("Runs: %1, each from its own stream of the seed\n").arg(results.runs.size());
        for (const Figure_facts &figure : figure_table) {
            const QList<double> values = column(results.runs, figure);
            QString value = values.isEmpty() ? undefined_text(figure, true)
                                             : estimate_text(values, unit_text(figure));
            // The mean of tv may rest on fewer runs than the heading announces, so the number that
            // went down is stated.
            if (!values.isEmpty() && is_tv(figure))
                value += QString(", over the %1 runs with a down period").arg(values.size());
            text +=
                QString("%1: %2 (%3)\n")
                    .arg(figure.name, value, exact_text(results, figure.exact, unit_text(figure)));
            if (figure.field == &Figures::kg)
                text +=
                    QString("Share of up time: %1 (%2)\n")
                        .arg(estimate_text(up_time_shares(results.runs), ""), availability_values);
        }
        // Summed as doubles because they are averaged below, where whole numbers would lose the
        // fraction.
        double up = 0, down = 0;
        int cut = 0;
        for (const Run_summary &run : results.runs) {
            up += double(run.up_periods);
            down += double(run.down_periods);
            // Adds 1 for a stalled run and 0 for any other.
            cut += stalled(run.result);
        }
        // Divides by all runs, those without a down period included: 45 down periods in 30 runs
        // give 1.5 per run.
        const double run_count = double(results.runs.size());
        text += QString("Up periods: %1 per run, down periods: %2 per run\n")
                    .arg(format_figure(up / run_count), format_figure(down / run_count));
        text += QString("Runs cut short: %1 of %2").arg(cut).arg(results.runs.size());
        if (cut > 0)
            text += " (the clock stalled)";
        text += "\n";
        text += figure_notes_text(results, down / run_count);
    }
    // Either call may add nothing, which is the case for values that are exact.
    text += notes_text(results.exact, "Exact values");
    text += notes_text(results.exact_as_drawn, "Values as drawn");
    if (!results.report_file.isEmpty())
        text += "Report written to " + QDir::toNativeSeparators(results.report_file) + "\n";
    return text;
}

// Numbers go out unrounded. QJsonObject sorts its keys, so the order of the assignments below has
// no effect on the output.
QString format_json(const Batch_results &results)
{
    const Assignment &assignment = results.options.assignment;
    QJsonObject assignment_json;
    assignment_json["group"] = assignment.gruppa;
    assignment_json["group_caption"] = group_caption(assignment.gruppa);
    assignment_json["elements"] = assignment.element_count;
    assignment_json["failure"] = stage_json(assignment, STAGE_BEZOTKAZ);
    assignment_json["repair"] = stage_json(assignment, STAGE_VOSST);
    assignment_json["time_exponent"] = results.options.time_exponent;
    assignment_json["test_time"] = assignment.test_time;

    QJsonArray runs;
    for (const Run_summary &run : results.runs) {
        QJsonObject object;
        for (const Figure_facts &figure : figure_table)
            object[figure.key] = json_number(run.figures.*figure.field);
        object["up_time_share"] = json_number(run.up_time_share);
        // The counts become doubles, the number type of JSON, which hold whole numbers exactly up
        // to 2^53.
        object["up_periods"] = double(run.up_periods);
        object["down_periods"] = double(run.down_periods);
        object["cut_short"] = stalled(run.result);
        object["stop"] = stalled(run.result) ? "clock_stalled" : "completed";
        object["stopped_at"] = json_number(run.result.stopped_at);
        object["events"] = double(run.result.events);
        runs.append(object);
    }

    QJsonObject root;
    root["assignment"] = assignment_json;
    // A string: a 64-bit seed does not survive a JSON reader's doubles.
    root["seed"] = QString::number(results.seed);
    root["runs"] = runs;
    // A single run gets no summary, so a reader must expect the key to be absent; its figures
    // stand in the one entry of runs.
    if (results.runs.size() > 1) {
        QJsonObject summary;
        for (const Figure_facts &figure : figure_table) {
            const QList<double> values = column(results.runs, figure);
            summary[figure.key] = estimate_json(values);
            // The number of runs behind the tv estimate, which can be smaller than the length of
            // runs, down to 0.
            if (is_tv(figure))
                summary["tv_runs"] = values.size();
        }
        summary["up_time_share"] = estimate_json(up_time_shares(results.runs));
        root["summary"] = summary;
    }
    root["exact"] = exact_json(results.exact, assignment.test_time);
    root["exact_as_drawn"] = exact_json(results.exact_as_drawn, assignment.test_time);
    // The path goes out as stored, while the text form turns its separators into the platform's
    // own. Without a report the key is left out.
    if (!results.report_file.isEmpty())
        root["report"] = results.report_file;
    // toJson() returns UTF-8 bytes, so they are decoded as such; the group caption has letters
    // outside ASCII.
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}
