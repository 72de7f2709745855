/*
 * Estimates a mean with its 95 % interval: the sample deviation over the root of n, scaled by a
 * Student quantile that comes from a table for small samples and from a series for larger ones.
 * The values 1, 2, 3 give mean 2, deviation 1 and, with df = 2, a half width of 4.302653 / 1.732 =
 * 2.484.
 */
#include "run_statistics.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

// t(0.975, df) for df = 1..30; beyond, the Cornish-Fisher series is exact to 1e-6.
constexpr double t_975_table[] = {12.706205, 4.302653, 3.182446, 2.776445, 2.570582, 2.446912,
                                  2.364624,  2.306004, 2.262157, 2.228139, 2.200985, 2.178813,
                                  2.160369,  2.144787, 2.131450, 2.119905, 2.109816, 2.100922,
                                  2.093024,  2.085963, 2.079614, 2.073873, 2.068658, 2.063899,
                                  2.059539,  2.055529, 2.051831, 2.048407, 2.045230, 2.042272};

} // namespace

double student_t_975(int df)
{
    if (df < 1)
        return std::numeric_limits<double>::quiet_NaN();
    if (df <= std::ssize(t_975_table))
        return t_975_table[df - 1];
    const double z = 1.959963984540054;
    const double z2 = z * z;
    const double v = df;
    // A series in 1 / v around the normal quantile z: the corrections fade as v grows, leaving z
    // itself.
    return z + z * (z2 + 1) / (4 * v) + z * ((5 * z2 + 16) * z2 + 3) / (96 * v * v)
           + z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / (384 * v * v * v)
           + z * ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) / (92160 * v * v * v * v);
}

Estimate estimate_mean(const QList<double> &values)
{
    Estimate e;
    const qsizetype n = values.size();
    if (n == 0) {
        e.mean = e.low = e.high = std::numeric_limits<double>::quiet_NaN();
        return e;
    }
    double sum = 0.0;
    for (double x : values)
        sum += x;
    e.mean = sum / double(n);
    e.low = e.high = e.mean;
    if (n < 2)
        return e;
    double squares = 0.0;
    for (double x : values)
        squares += (x - e.mean) * (x - e.mean);
    const double deviation = std::sqrt(squares / double(n - 1));
    // Compared as qsizetype before the cast, so a huge sample cannot overflow int.
    const int df = n - 1 > student_df_cap ? student_df_cap : int(n - 1);
    const double half = student_t_975(df) * deviation / std::sqrt(double(n));
    e.low = e.mean - half;
    e.high = e.mean + half;
    return e;
}
