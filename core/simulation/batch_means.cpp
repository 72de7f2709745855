/*
 * Estimates how far a run's figures may lie from their true values by comparing the slices of the
 * run with each other. figure_errors gathers the slices' sums into lists and passes them to the
 * two error formulas, one for a plain mean and one for a ratio. NaN marks an undefined result
 * throughout, and z_score passes it on.
 */
#include "batch_means.h"

#include "Figures.h"

#include <cmath>
#include <limits>

namespace {

constexpr double undefined = std::numeric_limits<double>::quiet_NaN();

} // namespace

double batch_means_error(const QList<double> &batch_means)
{
    const qsizetype b = batch_means.size();
    if (b < 2)
        return undefined;
    double sum = 0.0;
    for (const double x : batch_means)
        sum += x;
    const double mean = sum / double(b);
    double squares = 0.0;
    for (const double x : batch_means)
        squares += (x - mean) * (x - mean);
    return std::sqrt(squares / (double(b) * double(b - 1)));
}

double ratio_batch_error(const QList<double> &numerators, const QList<double> &denominators)
{
    const qsizetype b = numerators.size();
    if (b < 2 || denominators.size() != b)
        return undefined;
    double y = 0.0;
    double x = 0.0;
    for (qsizetype k = 0; k < b; ++k) {
        y += numerators[k];
        x += denominators[k];
    }
    // Negated so that a NaN sum is refused as well as zero.
    if (!(x > 0))
        return undefined;
    // Sums 3 and 1 over counts 1 and 1 give the ratio 2, deviations 1 and -1, and an error of
    // sqrt(2 / 2) / 1 = 1.
    const double ratio = y / x;
    double squares = 0.0;
    for (qsizetype k = 0; k < b; ++k) {
        const double e = numerators[k] - ratio * denominators[k];
        squares += e * e;
    }
    return std::sqrt(squares / (double(b) * double(b - 1))) / (x / double(b));
}

double z_score(double simulated, double expected, double error)
{
    if (!(error > 0) || !std::isfinite(error) || !std::isfinite(simulated)
        || !std::isfinite(expected))
        return undefined;
    return (simulated - expected) / error;
}

Figure_errors figure_errors(const Period_totals &periods)
{
    // Without slices there are no batches to compare.
    if (!periods.sliced())
        return {undefined, undefined, undefined};
    QList<double> availabilities, up_time, up_periods, down_time, down_periods;
    bool every_slice_closes = true;
    for (int k = 0; k < slice_count; ++k) {
        const Slice_sums s = periods.slice(k);
        const double time = s.up_time + s.down_time;
        // One slice without time makes the availability's error undefined; the 0 appended for it
        // only avoids a division by zero and enters no result.
        every_slice_closes = every_slice_closes && time > 0;
        availabilities.append(time > 0 ? s.up_time / time : 0.0);
        up_time.append(s.up_time);
        up_periods.append(double(s.up_periods));
        down_time.append(s.down_time);
        down_periods.append(double(s.down_periods));
    }
    return {every_slice_closes ? batch_means_error(availabilities) : undefined,
            ratio_batch_error(up_time, up_periods), ratio_batch_error(down_time, down_periods)};
}
