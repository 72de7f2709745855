#include "verdict.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

double median_of(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

} // namespace

Figure_verdict judge_reported(const QList<double> &values, int runs, std::optional<double> reported)
{
    Figure_verdict judged;
    judged.z = judged.share = not_a_number;
    const qsizetype n = values.size();
    if (!reported || !std::isfinite(*reported) || n == 0 || 2 * n < runs)
        return judged;

    double sum = 0.0;
    for (double x : values)
        sum += x;
    const double mean = sum / double(n);
    double squares = 0.0;
    for (double x : values)
        squares += (x - mean) * (x - mean);
    const double deviation = n > 1 ? std::sqrt(squares / double(n - 1)) : 0.0;
    if (deviation > 0)
        judged.z = (*reported - mean) / deviation;

    const double median = median_of(std::vector<double>(values.begin(), values.end()));
    const double distance = std::abs(*reported - median);
    const auto as_far =
        std::ranges::count_if(values, [&](double x) { return std::abs(x - median) >= distance; });
    judged.share = double(as_far) / double(n);

    if (runs < verdict_min_runs)
        judged.verdict = Verdict::Too_few_runs;
    else
        judged.verdict =
            judged.share < implausible_share ? Verdict::Implausible : Verdict::Plausible;
    return judged;
}

QString verdict_text(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Plausible:
        return "правдоподобно";
    case Verdict::Implausible:
        return "неправдоподобно";
    case Verdict::Too_few_runs:
        return "мало прогонов";
    case Verdict::No_data:
        break;
    }
    return "нет данных";
}
