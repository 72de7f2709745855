#pragma once

#include <cstdint>
#include <functional>

// The program's one pseudo-random sequence: integers 0..32767, as the
// generators expect of the C library's rand(), but from the wyrand engine,
// whose 64-bit words each give four 15-bit integers. glibc's rand() takes a
// lock on every call; this costs a few instructions per integer.
namespace random_source {

inline constexpr int max_value = 32767;

namespace detail {
inline std::uint64_t state = 0x853c49e6748fea9bULL;
inline std::uint64_t word = 0;
inline int chunks_left = 0;
inline std::function<int()> scripted;

inline std::uint64_t engine_word()
{
    const std::uint64_t s = (state += 0xa0761d6478bd642fULL);
    const unsigned __int128 product =
        static_cast<unsigned __int128>(s) * (s ^ 0xe7037ed1a0b428dbULL);
    return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

// Chunk j (0..3) of a word, from the top bits down.
inline int chunk(std::uint64_t w, int j)
{
    return static_cast<int>((w >> (49 - 15 * j)) & 0x7fff);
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
    if (detail::chunks_left == 0) {
        detail::word = detail::engine_word();
        detail::chunks_left = 4;
    }
    return detail::chunk(detail::word, 4 - detail::chunks_left--);
}

inline bool is_scripted()
{
    return static_cast<bool>(detail::scripted);
}

// A whole fresh word of four integers (chunk(word, 0..3)) for callers that
// take many at once; the rest of a word begun by next() is dropped. Only
// while not scripted.
inline std::uint64_t next_word()
{
    detail::chunks_left = 0;
    return detail::engine_word();
}

inline int chunk(std::uint64_t word, int j)
{
    return detail::chunk(word, j);
}

} // namespace random_source
