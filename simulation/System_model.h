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
    // Bitwise rather than short-circuit: the states are random, and a branch
    // per element would be mispredicted at every other event.
    static bool structure_up(std::int32_t gruppa, const std::uint8_t *e)
    {
        switch (gruppa) {
        case 0:
            return (e[0] | e[1] | e[2]) != 0;
        case 1:
            return ((e[0] & e[1]) | (e[2] & e[3]) | (e[4] & e[5])) != 0;
        default:
            return e[0] + e[1] + e[2] >= 2;
        }
    }

    // Index of the smallest of times[0..n-1]; ties go to the lowest index.
    // Without branches: which element comes next is random, and a branch on
    // it would be mispredicted at nearly every event.
    static int earliest(const double *times, int n)
    {
        int k = 0;
        double best = times[0];
        for (int i = 1; i < n; ++i) {
            const int later = best > times[i];
            k ^= (k ^ i) & -later;
            best = later ? times[i] : best;
        }
        return k;
    }

    // One element's law of one stage, with its parameters, as the run draws it.
    struct Law
    {
        Dist_kind kind = DIST_EXP;
        double a = 0.0; // rate, normal mean or Weibull shape
        double b = 0.0; // normal deviation or Weibull scale
        double factor = 0.0; // exp_factor(rate) or veib_exponent(shape)
    };

private:
    template <typename Draw>
    Run_result simulate(Draw draw_period, QList<Interval> &elem_intervals,
                        QList<Interval> &up_intervals, QList<Interval> &down_intervals);
    void choose_laws();
    qsizetype expected_records() const;

    std::unique_ptr<double[]> event_times;
    std::unique_ptr<std::uint8_t[]> element_states;
    std::int32_t element_count = 0;
    std::int32_t gruppa = 0;
    double test_time = 0.0;
    Stage_params stage_params[2];
    Dist_kind dist_kinds[2] = {DIST_EXP, DIST_EXP};
    // laws[state][i]: element i's law of repairs (state 0) and of working
    // periods (state 1), indexed by the state it enters.
    Law laws[2][6];
};

