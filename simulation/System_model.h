#pragma once

#include "Interval.h"
#include "model/Task_params.h"

#include <QList>

#include <cstdint>
#include <memory>

// Why a run ended, and where.
struct Run_result
{
    enum Stop { Completed, Event_limit, Clock_stalled };
    Stop stop = Completed;
    double stopped_at = 0.0; // simulated time at which the run ended
    std::int64_t events = 0; // events processed after the first periods
};

// Discrete-event run of the repairable system over the test time.
class System_model
{
public:
    // A run keeps one element record per event and at most one system record
    // per event: 32 bytes each, so this keeps a run's records near 256 MB.
    static constexpr std::int64_t max_events = 4'000'000;
    // Periods of length 0 (a degenerate law) make passes at one instant; no
    // real assignment comes near this many in a row.
    static constexpr std::int64_t max_stalled_passes = 100'000;

    System_model();

    void load_params();
    Run_result run(QList<Interval> &elem_intervals, QList<Interval> &up_intervals,
                   QList<Interval> &down_intervals);

    bool system_up() const;
    int earliest_element() const;

    // The group's structure function over element states (1 works).
    static bool structure_up(std::int32_t gruppa, const std::uint8_t *states);

private:
    double draw_duration(int element, bool working) const;
    void start_period(int element, QList<Interval> &elem_intervals);

    std::unique_ptr<double[]> event_times;
    std::unique_ptr<std::uint8_t[]> element_states;
    std::int32_t element_count = 0;
    std::int32_t gruppa = 0;
    double test_time = 0.0;
    Stage_params stage_params[2];
    Dist_kind dist_kinds[2] = {DIST_EXP, DIST_EXP};
};
