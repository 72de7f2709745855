/*
 * Judges reported figures against the same figures of comparison runs. `judge_figures` pairs
 * values, reports and bounds by their index in `figure_table`, and `judge_reported` decides each
 * one: first the possible range, then whether there are enough values, then the share of runs at
 * least as far from the median. `printed_figures` prepares a run's own figures for such a
 * comparison, and the remaining functions sum up verdicts or put them into words and marks.
 */
#include "verdict.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// Takes a copy because `nth_element` reorders it, and needs at least one value. For an even count
// the lower middle is the largest element before `middle`: 4, 1, 3, 2 give (3 + 2) / 2 = 2.5.
double median_of(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

} // namespace

bool figure_defined(const Figure_facts &figure, std::int64_t up_periods, std::int64_t down_periods)
{
    if (figure.field == &Figures::t0)
        return up_periods > 0;
    if (figure.field == &Figures::tv)
        return down_periods > 0;
    // Any other figure needs just one period of either kind.
    return up_periods + down_periods > 0;
}

double largest_possible(const Figure_facts &figure, double test_time)
{
    return figure.field == &Figures::kg ? 1.0 : test_time;
}

Figure_verdict judge_reported(const QList<double> &values, int runs, std::optional<double> reported,
                              double largest)
{
    Figure_verdict judged;
    judged.z = judged.share = not_a_number;
    if (!reported || !std::isfinite(*reported))
        return judged;
    // Also true for a NaN bound, which nothing can pass.
    const bool impossible = *reported < 0 || !(*reported <= largest);
    if (impossible)
        judged.verdict = Verdict::Impossible;
    const qsizetype n = values.size();
    // At least half the runs must have the figure defined: of 200 runs, 100 values are enough and
    // 99 are not. An impossible verdict set above survives this return.
    if (n == 0 || 2 * n < runs)
        return judged;

    double sum = 0.0;
    for (double x : values)
        sum += x;
    const double mean = sum / double(n);
    double squares = 0.0;
    for (double x : values)
        squares += (x - mean) * (x - mean);
    const double deviation = n > 1 ? std::sqrt(squares / double(n - 1)) : 0.0;
    // Equal values, or a single one, have no spread to divide by, so `z` stays NaN while the share
    // is still computed.
    if (deviation > 0)
        judged.z = (*reported - mean) / deviation;

    const double median = median_of(std::vector<double>(values.begin(), values.end()));
    const double distance = std::abs(*reported - median);
    // Counts both sides of the median, ties included. For values 1, 2, 3, 4, 10 and a reported 6
    // the median is 3 and the distance 3; only 10 is as far, so the share is 1/5 = 0.2.
    const auto as_far =
        std::ranges::count_if(values, [&](double x) { return std::abs(x - median) >= distance; });
    judged.share = double(as_far) / double(n);

    // The range outranks the share: an impossible figure keeps its verdict but still carries `z`
    // and the share.
    if (impossible)
        return judged;
    if (runs < verdict_min_runs)
        judged.verdict = Verdict::Too_few_runs;
    else
        judged.verdict =
            judged.share < implausible_share ? Verdict::Implausible : Verdict::Plausible;
    return judged;
}

std::array<Figure_verdict, 3> judge_figures(const Judged_runs &against,
                                            const std::array<std::optional<double>, 3> &reported)
{
    std::array<Figure_verdict, 3> verdicts;
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        verdicts[f] = judge_reported(against.defined[f], against.runs, reported[f],
                                     largest_possible(figure_table[f], against.test_time));
    return verdicts;
}

bool judged(Verdict verdict)
{
    return verdict == Verdict::Plausible || verdict == Verdict::Implausible
           || verdict == Verdict::Impossible;
}

bool flagged(const std::array<Figure_verdict, 3> &verdicts)
{
    return std::ranges::any_of(verdicts, [](const Figure_verdict &judged) {
        return judged.verdict == Verdict::Implausible || judged.verdict == Verdict::Impossible;
    });
}

// The chance that at least one of `judged` figures falls below the threshold, taking them as
// independent: one minus the chance that none does. Zero figures give 0.
double honest_flag_chance(int judged)
{
    return 1 - std::pow(1 - implausible_share, judged);
}

std::array<std::optional<double>, 3> printed_figures(const Figures &figures,
                                                     std::int64_t up_periods,
                                                     std::int64_t down_periods)
{
    std::array<std::optional<double>, 3> printed;
    // Rounded to 6 significant digits through text, so the comparison sees 0.990099 and not
    // 0.99009901. An undefined figure stays empty, which `judge_reported` returns unjudged.
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        if (figure_defined(figure_table[f], up_periods, down_periods))
            printed[f] = QString::number(figures.*figure_table[f].field, 'g', 6).toDouble();
    return printed;
}

QString verdict_text(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Plausible:
        return "правдоподобно";
    case Verdict::Implausible:
        return "неправдоподобно";
    case Verdict::Impossible:
        return "невозможно";
    case Verdict::Too_few_runs:
        return "мало прогонов";
    case Verdict::No_data:
        break;
    }
    return "нет данных";
}

QString verdict_mark(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Plausible:
        return "✓";
    case Verdict::Implausible:
        return "⚠";
    case Verdict::Impossible:
        return "✗";
    case Verdict::Too_few_runs:
    case Verdict::No_data:
        break;
    }
    return "?";
}
