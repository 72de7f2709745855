#include "Batch_runner.h"

#include "batch_format.h"
#include "batch_report.h"
#include "model/Random_stream.h"
#include "model/random_source.h"
#include "simulation/System_model.h"

namespace {

Run_summary summary_of(const Run_result &result)
{
    Run_summary summary;
    summary.result = result;
    summary.figures = result.figures();
    summary.up_periods = result.periods.up_periods;
    summary.down_periods = result.periods.down_periods;
    return summary;
}

} // namespace

QList<Run_summary> run_replications(const Assignment &assignment, std::uint64_t seed, int runs,
                                    Run_records *first_records)
{
    System_model model;
    QList<Run_summary> summaries;
    summaries.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        Random_stream stream = Random_stream::replication(seed, std::uint64_t(i));
        if (i == 0 && first_records) {
            QList<Interval> elem;
            summaries.append(summary_of(model.run(assignment, elem, first_records->up,
                                                  first_records->down, System_model::max_events,
                                                  &stream)));
        } else {
            summaries.append(summary_of(model.run(assignment, &stream)));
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
    // The runs draw from streams of their own: the program's sequence only
    // lends its clock seed.
    results.seed = o.has_seed ? o.seed : random_source::seed_from_clock();
    // The assignment as the store gives it back, as the desktop program runs it.
    o.assignment.to_store();
    const Assignment assignment = Assignment::from_store();
    results.exact = exact_values(o.assignment);
    results.exact_as_drawn = exact_values_as_drawn(o.assignment);
    const bool report = !o.report_dir.isEmpty();
    Run_records records;
    results.runs = run_replications(assignment, results.seed, o.runs, report ? &records : nullptr);
    if (report) {
        QString error;
        results.report_file =
            write_report(o, results.runs.first().figures, records.up, records.down, error);
        if (results.report_file.isEmpty()) {
            outcome.exit_code = 1;
            outcome.err = error + "\n";
        }
    }

    outcome.out = o.json ? format_json(results) : format_text(results);
    return outcome;
}
