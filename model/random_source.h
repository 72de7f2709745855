#pragma once

#include <cstdint>
#include <functional>

// The program's one pseudo-random sequence: integers 0..32767, as the
// generators expect of the C library's rand(), but from a xoshiro256**
// engine, which is several times faster than glibc's locked rand().
namespace random_source {

inline constexpr int max_value = 32767;

namespace detail {
inline std::uint64_t state[4] = {0x9e3779b97f4a7c15ULL, 0xbf58476d1ce4e5b9ULL,
                                 0x94d049bb133111ebULL, 0x2545f4914f6cdd1dULL};
inline std::function<int()> scripted;

inline std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}
} // namespace detail

// Seeds the engine; the same seed gives the same sequence.
void seed(std::uint64_t value);

// Seeds from the clock and returns the seed used, so a run can be repeated.
std::uint64_t seed_from_clock();

// Replaces the engine by a caller's source (tests script exact integers,
// benchmarks compare with glibc); an empty function restores the engine.
void set_scripted(std::function<int()> source);

inline int next()
{
    if (detail::scripted) [[unlikely]]
        return detail::scripted();
    std::uint64_t *s = detail::state;
    const std::uint64_t result = detail::rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = detail::rotl(s[3], 45);
    return static_cast<int>(result >> 49); // the 15 best-mixed bits
}

} // namespace random_source
