// Correlation of the raw words of pairs of replication streams, at lags
// 0..16 both ways: replications i and i + 1 of one seed, and replication i
// of seeds s and s + 1. Under independence each correlation r over n words
// is about normal with deviation 1 / sqrt(n), so z = r sqrt(n); the program
// prints every z, the largest |z| and the sum of z^2 against its chi-square
// law. Not part of the tests: run by hand, see replication_anova.py.
//
//   stream_correlation [words per stream, default 1e9] [seed, default 1]

#include "model/Random_stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int max_lag = 16;
constexpr int lags = max_lag + 1;

struct Pair
{
    std::string name;
    std::uint64_t seed_x, index_x, seed_y, index_y;
};

// z of corr(x_t, y_{t+lag}) and of corr(y_t, x_{t+lag}) for each lag.
struct Pair_result
{
    std::array<double, lags> x_leads{};
    std::array<double, lags> y_leads{};
};

// The word as a uniform on [0, 1), centred: 53 top bits.
double centred(std::uint64_t w)
{
    return double(w >> 11) * 0x1p-53 - 0.5;
}

// Sums kept in blocks so that a billion small terms do not lose digits.
struct Block_sum
{
    double total = 0.0;
    double block = 0.0;
    void add(double v) { block += v; }
    void flush()
    {
        total += block;
        block = 0.0;
    }
};

Pair_result correlate(const Pair &pair, std::int64_t words)
{
    Random_stream x = Random_stream::replication(pair.seed_x, pair.index_x);
    Random_stream y = Random_stream::replication(pair.seed_y, pair.index_y);
    // Rings of the last `lags` values of each stream.
    std::array<double, 2 * lags> xs{}, ys{};
    Block_sum sx, sy, sxx, syy;
    std::array<Block_sum, lags> sxy, syx; // x_t y_{t+lag}, y_t x_{t+lag}
    const std::int64_t total = words + max_lag;
    for (std::int64_t t = 0; t < total; ++t) {
        const double xv = centred(x.next_word());
        const double yv = centred(y.next_word());
        const int slot = int(t % lags);
        xs[std::size_t(slot)] = xs[std::size_t(slot + lags)] = xv;
        ys[std::size_t(slot)] = ys[std::size_t(slot + lags)] = yv;
        if (t >= max_lag) {
            // The pairs whose later member is the word just drawn, from the
            // earlier member drawn lag words before.
            for (int lag = 0; lag < lags; ++lag) {
                const std::size_t earlier = std::size_t(slot - lag + lags);
                sxy[std::size_t(lag)].add(xs[earlier] * yv);
                syx[std::size_t(lag)].add(ys[earlier] * xv);
            }
            sx.add(xv);
            sy.add(yv);
            sxx.add(xv * xv);
            syy.add(yv * yv);
        }
        if ((t & 0xffff) == 0xffff) {
            for (Block_sum *s : {&sx, &sy, &sxx, &syy})
                s->flush();
            for (int lag = 0; lag < lags; ++lag) {
                sxy[std::size_t(lag)].flush();
                syx[std::size_t(lag)].flush();
            }
        }
    }
    for (Block_sum *s : {&sx, &sy, &sxx, &syy})
        s->flush();
    const double n = double(words);
    const double mx = sx.total / n, my = sy.total / n;
    const double vx = sxx.total / n - mx * mx, vy = syy.total / n - my * my;
    const double scale = std::sqrt(n) / std::sqrt(vx * vy);
    Pair_result result;
    for (int lag = 0; lag < lags; ++lag) {
        sxy[std::size_t(lag)].flush();
        syx[std::size_t(lag)].flush();
        result.x_leads[std::size_t(lag)] = (sxy[std::size_t(lag)].total / n - mx * my) * scale;
        result.y_leads[std::size_t(lag)] = (syx[std::size_t(lag)].total / n - mx * my) * scale;
    }
    return result;
}

// P(chi-square with k degrees of freedom >= x), Wilson and Hilferty's cube
// root normal approximation: good to about 1e-3 of p for k in the hundreds.
double chi_square_upper(double x, double k)
{
    const double h = 2.0 / (9.0 * k);
    const double z = (std::cbrt(x / k) - (1.0 - h)) / std::sqrt(h);
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

} // namespace

int main(int argc, char **argv)
{
    const std::int64_t words = argc > 1 ? std::int64_t(std::atof(argv[1])) : 1'000'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (words < 1000) {
        std::fprintf(stderr, "usage: stream_correlation [words >= 1000] [seed]\n");
        return 2;
    }
    std::vector<Pair> pairs;
    for (std::uint64_t i = 0; i < 8; ++i)
        pairs.push_back({"seed " + std::to_string(seed) + ": replications " + std::to_string(i)
                             + " and " + std::to_string(i + 1),
                         seed, i, seed, i + 1});
    for (std::uint64_t i : {0, 1, 7})
        pairs.push_back({"replication " + std::to_string(i) + ": seeds " + std::to_string(seed)
                             + " and " + std::to_string(seed + 1),
                         seed, i, seed + 1, i});

    std::vector<Pair_result> results(pairs.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        threads.emplace_back([&, k] { results[k] = correlate(pairs[k], words); });
    for (std::thread &t : threads)
        t.join();

    std::printf("words per stream: %lld, lags 0..%d both ways\n", static_cast<long long>(words),
                max_lag);
    double sum_z2 = 0.0, max_z = 0.0;
    int count = 0, beyond3 = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        std::printf("%s\n  z, first leads:", pairs[k].name.c_str());
        for (double z : results[k].x_leads)
            std::printf(" %.2f", z);
        std::printf("\n  z, second leads:");
        for (double z : results[k].y_leads)
            std::printf(" %.2f", z);
        std::printf("\n");
        for (const auto *row : {&results[k].x_leads, &results[k].y_leads})
            for (int lag = 0; lag < lags; ++lag) {
                // Lag 0 appears in both rows: counted once.
                if (row == &results[k].y_leads && lag == 0)
                    continue;
                const double z = (*row)[std::size_t(lag)];
                sum_z2 += z * z;
                max_z = std::max(max_z, std::abs(z));
                beyond3 += std::abs(z) > 3;
                ++count;
            }
    }
    std::printf("correlations: %d, max |z| %.2f, |z| > 3: %d, sum z^2 %.1f on %d df, p %.3g\n",
                count, max_z, beyond3, sum_z2, count, chi_square_upper(sum_z2, count));
    return 0;
}
