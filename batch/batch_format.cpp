#include "batch_format.h"

#include "simulation/run_statistics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

QString format_precise(double value)
{
    return QString::number(value, 'g', 8);
}

QString stage_text(Dist_kind kind, const Stage_params &p)
{
    switch (kind) {
    case DIST_EXP:
        return QString("exponential, λ = %1 ×10^-5 1/h")
            .arg(format_figure(entered_liambda(p.liambda)));
    case DIST_NORM:
        return QString("normal, t1 = %1 h, σ = %2 h")
            .arg(format_figure(p.t1), format_figure(p.sigma));
    default:
        return QString("Weibull, ν = %1, t1 = %2").arg(format_figure(p.niu), format_figure(p.t1));
    }
}

QString assignment_text(const Batch_options &o)
{
    const Assignment &a = o.assignment;
    const Stage_params &failure = a.params[STAGE_BEZOTKAZ];
    const Stage_params &repair = a.params[STAGE_VOSST];
    QString text = QString("Group %1 (%2 elements), test time 10^%3 h\n")
                       .arg(group_caption(a.gruppa))
                       .arg(a.element_count)
                       .arg(o.time_exponent);
    if (a.fixed_laws()) {
        text += QString("Time to failure: Weibull, ν = %1, t1 = %2 (elements 1 and 2); "
                        "normal, t = %3 h, σ = %4 h (element 3)\n")
                    .arg(format_figure(failure.niu), format_figure(failure.t1),
                         format_figure(failure.t), format_figure(failure.sigma));
        text += QString("Time to repair: exponential, μ = %1 1/h\n").arg(format_figure(repair.t));
        return text;
    }
    text += "Time to failure: " + stage_text(a.kinds[STAGE_BEZOTKAZ], failure) + "\n";
    text += "Time to repair: " + stage_text(a.kinds[STAGE_VOSST], repair) + "\n";
    return text;
}

// "exact 376.01755 h, as drawn 370.68035 h": the textbook's value, then the
// value of the laws as the simulation draws them.
QString exact_text(const Batch_results &r, double Exact_values::*field, const QString &unit)
{
    const auto value = [&](const Exact_values &values) {
        return format_precise(values.*field) + unit;
    };
    QString text;
    switch (r.exact.exactness) {
    case Exactness::Exact:
        text = "exact " + value(r.exact);
        break;
    case Exactness::Approximate:
        text = "approx. " + value(r.exact);
        break;
    default:
        text = "exact value does not apply";
    }
    switch (r.exact_as_drawn.exactness) {
    case Exactness::Exact:
        return text + ", as drawn " + value(r.exact_as_drawn);
    case Exactness::Approximate:
        return text + ", as drawn approx. " + value(r.exact_as_drawn);
    default:
        return text
               + (r.exact.exactness == Exactness::Not_applicable ? ", nor as drawn"
                                                                  : ", as drawn value does not apply");
    }
}

// "Exact values do not apply: exponential repair law with λ = 0: ...".
QString notes_text(const Exact_values &values, const QString &which)
{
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
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

struct Figure_column
{
    const char *caption;
    const char *key;
    double Figures::*field;
    double Exact_values::*exact;
    const char *unit;
};

const Figure_column figure_columns[] = {
    {"Availability", "availability", &Figures::kg, &Exact_values::availability, ""},
    {"Mean time to failure", "mean_time_to_failure", &Figures::t0, &Exact_values::mean_up, " h"},
    {"Mean time to repair", "mean_time_to_repair", &Figures::tv, &Exact_values::mean_down, " h"},
};

QList<double> column(const QList<Run_summary> &runs, double Figures::*field)
{
    QList<double> values;
    values.reserve(runs.size());
    for (const Run_summary &run : runs)
        values.append(run.figures.*field);
    return values;
}

QJsonObject stage_json(const Assignment &a, Stage stage)
{
    const Stage_params &p = a.params[stage];
    QJsonObject object;
    if (!a.fixed_laws())
        object["law"] = law_key(a.kinds[stage]);
    object["lambda"] = entered_liambda(p.liambda);
    object["t1"] = p.t1;
    object["sigma"] = p.sigma;
    object["nu"] = p.niu;
    object[stage == STAGE_BEZOTKAZ ? "t" : "mu"] = p.t;
    return object;
}

QJsonObject exact_json(const Exact_values &values)
{
    QJsonObject object;
    object["status"] = exactness_name(values.exactness);
    object["note"] = values.note;
    const bool applies = values.exactness != Exactness::Not_applicable;
    for (const Figure_column &c : figure_columns)
        object[c.key] = applies ? json_number(values.*c.exact) : QJsonValue(QJsonValue::Null);
    object["failure_frequency"] =
        applies ? json_number(values.failure_frequency) : QJsonValue(QJsonValue::Null);
    return object;
}

} // namespace

QString format_figure(double value)
{
    return QString::number(value, 'g', 6);
}

QString format_text(const Batch_results &r)
{
    QString text = assignment_text(r.options);
    text += QString("Seed: %1\n").arg(r.seed);

    if (r.runs.size() == 1) {
        const Run_summary &run = r.runs.first();
        for (const Figure_column &c : figure_columns)
            text += QString("%1: %2%3 (%4)\n")
                        .arg(c.caption, format_figure(run.figures.*c.field), c.unit,
                             exact_text(r, c.exact, c.unit));
        text +=
            QString("Up periods: %1, down periods: %2\n").arg(run.up_periods).arg(run.down_periods);
        text += stop_text(run.result) + "\n";
    } else {
        text += QString("Runs: %1, each from its own stream of the seed\n").arg(r.runs.size());
        for (const Figure_column &c : figure_columns) {
            const Estimate e = estimate_mean(column(r.runs, c.field));
            text += QString("%1: mean %2%3, 95 % confidence interval %4 to %5%3 (%6)\n")
                        .arg(c.caption, format_precise(e.mean), c.unit, format_precise(e.low),
                             format_precise(e.high), exact_text(r, c.exact, c.unit));
        }
        double up = 0, down = 0;
        int cut = 0;
        for (const Run_summary &run : r.runs) {
            up += double(run.up_periods);
            down += double(run.down_periods);
            cut += stalled(run.result);
        }
        const double n = double(r.runs.size());
        text += QString("Up periods: %1 per run, down periods: %2 per run\n")
                    .arg(format_figure(up / n), format_figure(down / n));
        text += QString("Runs cut short: %1 of %2").arg(cut).arg(r.runs.size());
        if (cut > 0)
            text += " (the clock stalled)";
        text += "\n";
    }
    text += notes_text(r.exact, "Exact values");
    text += notes_text(r.exact_as_drawn, "Values as drawn");
    if (!r.report_file.isEmpty())
        text += "Report written to " + r.report_file + "\n";
    return text;
}

QString format_json(const Batch_results &r)
{
    const Assignment &a = r.options.assignment;
    QJsonObject assignment;
    assignment["group"] = a.gruppa;
    assignment["group_caption"] = group_caption(a.gruppa);
    assignment["elements"] = a.element_count;
    assignment["failure"] = stage_json(a, STAGE_BEZOTKAZ);
    assignment["repair"] = stage_json(a, STAGE_VOSST);
    assignment["time_exponent"] = r.options.time_exponent;
    assignment["test_time"] = a.test_time;

    QJsonArray runs;
    for (const Run_summary &run : r.runs) {
        QJsonObject object;
        for (const Figure_column &c : figure_columns)
            object[c.key] = json_number(run.figures.*c.field);
        object["up_periods"] = double(run.up_periods);
        object["down_periods"] = double(run.down_periods);
        object["cut_short"] = stalled(run.result);
        object["stop"] = stalled(run.result) ? "clock_stalled" : "completed";
        object["stopped_at"] = json_number(run.result.stopped_at);
        object["events"] = double(run.result.events);
        runs.append(object);
    }

    QJsonObject root;
    root["assignment"] = assignment;
    // A string: a 64-bit seed does not survive a JSON reader's doubles.
    root["seed"] = QString::number(r.seed);
    root["runs"] = runs;
    if (r.runs.size() > 1) {
        QJsonObject summary;
        for (const Figure_column &c : figure_columns) {
            const Estimate e = estimate_mean(column(r.runs, c.field));
            summary[c.key] = QJsonObject{{"mean", json_number(e.mean)},
                                         {"ci95_low", json_number(e.low)},
                                         {"ci95_high", json_number(e.high)}};
        }
        root["summary"] = summary;
    }
    root["exact"] = exact_json(r.exact);
    root["exact_as_drawn"] = exact_json(r.exact_as_drawn);
    if (!r.report_file.isEmpty())
        root["report"] = r.report_file;
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}
