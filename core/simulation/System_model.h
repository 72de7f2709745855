#pragma once

#include "Figures.h"
#include "Run_control.h"
#include "model/Assignment.h"
#include "model/Interval.h"
#include "model/Random_stream.h"
#include "period_draws.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

// How a run ended, its figures, and how far its records go.
struct Run_result
{
    // A run past its record budget goes on to the test time: only a clock
    // that no longer advances stops it early, or a cancel through its
    // Run_control (its records are then partial).
    enum Stop { Completed, Clock_stalled, Cancelled };
    Stop stop = Completed;
    double stopped_at = 0.0; // simulated time at which the run ended
    std::int64_t events = 0; // events processed after the first periods
    // Every system period of the run up to stopped_at, whatever it recorded.
    Period_totals periods;
    // The records describe the first recorded_events events, up to
    // records_end: the whole run unless the record budget cut them.
    std::int64_t recorded_events = 0;
    double records_end = 0.0;

    bool records_cut() const { return recorded_events < events; }
    Figures figures() const { return figures_of(periods); }
};

// Discrete-event run of the repairable system over the test time.
class System_model
{
public:
    // A run keeps one element record per event and at most one system record
    // per event, 32 bytes each, for at most this many events by default: so a
    // run's records stay near 256 MB, and a chart's paint bounded.
    static constexpr std::int64_t max_events = 4'000'000;
    // Periods of length 0 (a degenerate law) make passes at one instant; no
    // real assignment comes near this many in a row.
    static constexpr std::int64_t max_stalled_passes = 100'000;

    // How a run draws its periods; the draws, figures and records are the
    // same whichever way. Plain draws each period by its law's transform.
    // The others draw every period inline: exponential ones from the table
    // of ln U, normal ones' sums in the loop, and each distinct Weibull law's
    // from a table of its own periods (Law_facts::tabled_per_law): Fast
    // always, By_expected_events (the rule of every run but the tests') where
    // the law's expected draws, over every element and state it serves,
    // reach table_break_even_draws, or the model kept its table from its
    // last run.
    enum class Draws { By_expected_events, Fast, Plain };
    // A Weibull law's table repays its building from about this many draws
    // of the law, somewhat fewer than its entries: an entry costs less than
    // an untabled draw saves (weibull_period_table against
    // simulation_without_records/2 drawn plainly and from tables).
    static constexpr double table_break_even_draws = 20'000;

    System_model();
    ~System_model();

    void set_draws(Draws choice) { draws = choice; }

    // Reads the assignment from the store.
    void load_params();
    // A run of the store's assignment.
    Run_result run(QList<Interval> &elem_intervals, QList<Interval> &up_intervals,
                   QList<Interval> &down_intervals, std::int64_t record_budget = max_events);
    // A run of the given assignment; past the records of record_budget events
    // it goes on to the test time keeping only the figures. It draws from
    // the program's sequence, or from the stream given: a run on a thread of
    // its own owns its stream, and stream s draws what the sequence seeded
    // with s would. With a control, another thread follows and may stop it;
    // the draws and results are those of the same run without one.
    Run_result run(const Assignment &assignment, QList<Interval> &elem_intervals,
                   QList<Interval> &up_intervals, QList<Interval> &down_intervals,
                   std::int64_t record_budget = max_events, Random_stream *stream = nullptr,
                   Run_control *control = nullptr);
    // A run that keeps no records at all, for callers that need the figures only.
    Run_result run(const Assignment &assignment, Random_stream *stream = nullptr);

private:
    // With null lists, a run that keeps no records.
    Run_result run_laws(QList<Interval> *elem_intervals, QList<Interval> *up_intervals,
                        QList<Interval> *down_intervals, std::int64_t record_budget,
                        Random_stream *stream, Run_control *control);
    void choose_laws();
    // Sets the periods of every law of the run that has or repays a table.
    void table_laws(Drawn_law (&run_laws)[2][6]);
    qsizetype expected_records(std::int64_t record_budget) const;

    Assignment assignment;
    // Between 1 and 6, whatever the assignment says.
    std::int32_t element_count = 0;
    // laws[state][i]: element i's law of repairs (state 0) and of working
    // periods (state 1), indexed by the state it enters.
    Drawn_law laws[2][6];
    Draws draws = Draws::By_expected_events;
    // The tables of the last run, one per distinct law.
    struct Kept_table
    {
        Law law;
        std::unique_ptr<Period_table> periods;
    };
    std::vector<Kept_table> tables;
};
