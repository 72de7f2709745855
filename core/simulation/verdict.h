#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether a figure a student reported could have come from one correct run of
// the variant: judged against many simulated single runs of it at the
// student's own test time, since one short run's figure is biased (an up
// period cut by the end of the test counts as a shorter one) and spread wide.

// The fewest runs whose share can fall below the threshold with some weight.
inline constexpr int verdict_min_runs = 200;
// A reported value farther from the runs' median than this share of them is implausible.
inline constexpr double implausible_share = 0.01;

enum class Verdict { Plausible, Implausible, Too_few_runs, No_data };

struct Figure_verdict
{
    Verdict verdict = Verdict::No_data;
    // Against the defined runs; NaN where they do not say.
    double z = 0.0;     // (reported - mean) / standard deviation
    double share = 0.0; // runs at least as far from their median as the reported value
};

// `values`: the figure in each run that defines it, out of `runs` runs. No data
// without a reported value or where more than half the runs leave the figure
// undefined (Тв of runs without a down period).
Figure_verdict judge_reported(const QList<double> &values, int runs,
                              std::optional<double> reported);

// «правдоподобно», «неправдоподобно», «мало прогонов», «нет данных».
QString verdict_text(Verdict verdict);
