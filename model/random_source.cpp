/*
 * Chooses where the program's integers come from: a given seed, the clock, or a caller's function
 * that next() then calls for each one.
 */
#include "random_source.h"

#include <chrono>
#include <utility>

namespace random_source {

void seed(std::uint64_t value)
{
    // splitmix64 spreads any seed, 0 included, over the whole state.
    for (std::uint64_t &word : detail::state) {
        value += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = value;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        word = z ^ (z >> 31);
    }
}

std::uint64_t seed_from_clock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto value = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    seed(value);
    return value;
}

void set_scripted(std::function<int()> source)
{
    // Engine state and leftover chunks stay untouched, so an empty function resumes the sequence
    // where it stopped.
    detail::scripted = std::move(source);
}

} // namespace random_source
