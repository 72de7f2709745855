#pragma once

#include "simulation/figure_table.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// Whether a figure a student reported could have come from one correct run of
// the variant: judged against many simulated single runs of it at the
// student's own test time, since one short run's figure is biased (an up
// period cut by the end of the test counts as a shorter one) and spread wide.

// The fewest runs whose share can fall below the threshold with some weight.
inline constexpr int verdict_min_runs = 200;
// A reported value farther from the runs' median than this share of them is implausible.
inline constexpr double implausible_share = 0.01;

enum class Verdict { Plausible, Implausible, Impossible, Too_few_runs, No_data };

struct Figure_verdict
{
    Verdict verdict = Verdict::No_data;
    // Against the defined runs; NaN where they do not say.
    double z = 0.0;     // (reported - mean) / standard deviation
    double share = 0.0; // runs at least as far from their median as the reported value
};

// Whether a run's figure is defined: a mean over periods that ended.
bool figure_defined(const Figure_facts &figure, std::int64_t up_periods, std::int64_t down_periods);

// The largest value the figure takes in any run of the test time: Кг is a
// share of it, and no period outlasts the test.
double largest_possible(const Figure_facts &figure, double test_time);

// `values`: the figure in each run that defines it, out of `runs` runs. No data
// without a reported value or where more than half the runs leave the figure
// undefined (Тв of runs without a down period). A value below 0 or above
// `largest` is impossible, whatever the runs say.
Figure_verdict judge_reported(const QList<double> &values, int runs, std::optional<double> reported,
                              double largest);

// The runs a run's figures are judged against: each figure's values, in the
// order of figure_table, in the runs that define it.
struct Judged_runs
{
    int runs = 0;
    double test_time = 0.0;
    std::array<QList<double>, 3> defined;
};

// Each reported figure judged against the runs, as judge_reported judges it.
std::array<Figure_verdict, 3> judge_figures(const Judged_runs &against,
                                            const std::array<std::optional<double>, 3> &reported);

// Whether a verdict rests on the reported value against enough runs: only
// these can flag an honest figure.
bool judged(Verdict verdict);
// Whether the verdicts of a row flag it to the teacher: a figure implausible or impossible.
bool flagged(const std::array<Figure_verdict, 3> &verdicts);
// The chance that a correct run's row is flagged by chance, with `judged`
// figures judged: 1 - 0.99^judged, each figure implausible in about one run
// of a hundred.
double honest_flag_chance(int judged);

// A run's figures as the results window prints them, to 6 significant
// digits, and so as a student reports them; none where the run leaves one
// undefined.
std::array<std::optional<double>, 3> printed_figures(const Figures &figures,
                                                     std::int64_t up_periods,
                                                     std::int64_t down_periods);

// «правдоподобно», «неправдоподобно», «невозможно», «мало прогонов», «нет данных».
QString verdict_text(Verdict verdict);
// The mark a verdict is shown with beside its word, so that no colour alone
// says it: ✓ plausible, ⚠ implausible, ✗ impossible, ? where the runs do not say.
QString verdict_mark(Verdict verdict);
