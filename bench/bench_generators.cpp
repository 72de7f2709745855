/*
 * Times 2^20 normal draws from two random sources through one shared loop, so that the figures
 * differ by the source alone.
 */
#include "model/generators.h"
#include "model/random_source.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int draws = 1 << 20;

void draw_normals(benchmark::State &state)
{
    for (auto _ : state) {
        // Summing gives each draw a use, so the compiler cannot drop it.
        double sum = 0;
        for (int i = 0; i < draws; ++i)
            sum += rand_norm(100.0, 10.0);
        benchmark::DoNotOptimize(sum);
    }
}

void rand_norm_2p20(benchmark::State &state)
{
    random_source::seed(1);
    draw_normals(state);
}

// The same draws with glibc's rand() as the source, for comparison.
void rand_norm_2p20_glibc(benchmark::State &state)
{
    std::srand(1);
    // The mask keeps 15 bits, 0 to 32767.
    const random_source::Scripted_source glibc([] { return std::rand() & 0x7fff; });
    draw_normals(state);
}

} // namespace

BENCHMARK(rand_norm_2p20)->Unit(benchmark::kMillisecond);
BENCHMARK(rand_norm_2p20_glibc)->Unit(benchmark::kMillisecond);
