/*
 * Carries the batch command from its arguments to an exit code and two texts, printing nothing
 * itself. The parsed options give a seed and a normalised assignment, the runs fill a
 * Batch_results, and this is formatted after the report, if one is asked for. expected_seconds()
 * works from the same normalised assignment and thread count, so its estimate matches what would
 * run.
 */
#include "Batch_runner.h"

#include "batch_format.h"
#include "batch_report.h"
#include "model/exact_values.h"
#include "model/random_source.h"
#include "simulation/expected_events.h"
#include "simulation/run_mode.h"

#include <algorithm>
#include <cmath>

double expected_seconds(const Batch_options &options)
{
    const Assignment assignment = normalised(options.assignment);
    const int threads = useful_threads(assignment, options.runs, options.threads);
    // The runs go in rounds of `threads` at once.
    const double rounds = std::ceil(double(std::max(options.runs, 0)) / std::max(threads, 1));
    // Ten runs on 4 threads make ceil(10 / 4) = 3 rounds, each counted as long as one run.
    return expected_events(assignment) * run_seconds_per_event(assignment) * rounds;
}

Batch_outcome run_batch(const QStringList &arguments, const Runs_progress &progress)
{
    Batch_outcome outcome;
    const Batch_parse parsed = parse_batch_options(arguments);
    // Bad input ends here with code 2, before a seed is taken or a run started.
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
    const Batch_options &options = results.options;
    // The runs draw from streams of their own: the program's sequence only
    // lends its clock seed.
    results.seed = options.has_seed ? options.seed : random_source::seed_from_clock();
    // The assignment as the store would give it back, as the desktop program runs it.
    const Assignment assignment = normalised(options.assignment);
    results.exact = exact_values(options.assignment);
    results.exact_as_drawn = exact_values_as_drawn(options.assignment);
    const bool report = !options.report_dir.isEmpty();
    Run_records records;
    // The up and down records are asked for just when a report needs them.
    results.runs = run_replications(assignment, results.seed, options.runs,
                                    useful_threads(assignment, options.runs, options.threads),
                                    report ? &records : nullptr, progress);
    if (report) {
        QString error;
        results.report_file = write_report(options, results.seed, results.runs.first(), records.up,
                                           records.down, error);
        // A failed report sets code 1 but does not stop the command: the figures are still
        // formatted below.
        if (results.report_file.isEmpty()) {
            outcome.exit_code = 1;
            outcome.err = error + "\n";
        }
    }

    outcome.out = options.json ? format_json(results) : format_text(results);
    return outcome;
}
