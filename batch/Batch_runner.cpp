#include "Batch_runner.h"

#include "batch_format.h"
#include "batch_report.h"
#include "model/random_source.h"

QList<Run_summary> run_replications(int runs, QList<Interval> *first_up,
                                    QList<Interval> *first_down)
{
    System_model model;
    QList<Run_summary> summaries;
    summaries.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QList<Interval> elem, up, down;
        Run_summary summary;
        summary.result = model.run(elem, up, down);
        summary.figures = summary.result.figures();
        summary.up_periods = summary.result.periods.up_periods;
        summary.down_periods = summary.result.periods.down_periods;
        summaries.append(summary);
        if (i == 0 && first_up && first_down) {
            *first_up = up;
            *first_down = down;
        }
    }
    return summaries;
}

Batch_outcome run_batch(const QStringList &arguments)
{
    Batch_outcome outcome;
    const Batch_parse parsed = parse_batch_options(arguments);
    if (parsed.outcome == Batch_parse::Error) {
        outcome.exit_code = 2;
        outcome.err = parsed.text + "\n";
        return outcome;
    }
    if (parsed.outcome == Batch_parse::Help) {
        outcome.out = parsed.text;
        return outcome;
    }

    Batch_results results;
    results.options = parsed.options;
    const Batch_options &o = results.options;
    if (o.has_seed) {
        random_source::seed(o.seed);
        results.seed = o.seed;
    } else {
        results.seed = random_source::seed_from_clock();
    }
    o.assignment.to_store();
    results.exact = exact_values(o.assignment);
    results.exact_as_drawn = exact_values_as_drawn(o.assignment);
    const bool report = !o.report_dir.isEmpty();
    QList<Interval> up, down;
    results.runs = run_replications(o.runs, report ? &up : nullptr, report ? &down : nullptr);
    if (report) {
        QString error;
        results.report_file = write_report(o, results.runs.first().figures, up, down, error);
        if (results.report_file.isEmpty()) {
            outcome.exit_code = 1;
            outcome.err = error + "\n";
        }
    }

    outcome.out = o.json ? format_json(results) : format_text(results);
    return outcome;
}
