#pragma once

#include "wide_multiply.h"

#include <cstdint>

// SplitMix64's finaliser: neighbouring inputs give unrelated outputs.
constexpr std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// One pseudo-random sequence of integers 0..32767, as the generators expect of
// the C library's rand(), from the wyrand engine: each 64-bit word gives four
// 15-bit integers. A small value: a run can own a stream of its own.
class Random_stream
{
public:
    static constexpr int max_value = 32767;

    // The seed is mixed before it becomes the state: the engine's states
    // advance by a constant, so raw neighbouring seeds would give related
    // sequences. The same seed gives the same sequence.
    explicit constexpr Random_stream(std::uint64_t seed = 0) : state(splitmix64(seed)) {}

    // The stream of replication `index` of a seed: replication 0 is the
    // seed's own stream, the others a mix of the seed and the index.
    static constexpr Random_stream replication(std::uint64_t seed, std::uint64_t index)
    {
        if (index == 0)
            return Random_stream(seed);
        return Random_stream(splitmix64(seed) ^ splitmix64(index ^ 0x6a09e667f3bcc909ULL));
    }

    int next()
    {
        if (chunks_left == 0) {
            word = engine_word();
            chunks_left = 4;
        }
        return chunk(word, 4 - chunks_left--);
    }

    // A whole fresh word of four integers (chunk(word, 0..3)) for callers that
    // take many at once; the rest of a word begun by next() is dropped.
    std::uint64_t next_word()
    {
        chunks_left = 0;
        return engine_word();
    }

    // Integer j (0..3) of a word, from the top bits down.
    static constexpr int chunk(std::uint64_t w, int j)
    {
        return static_cast<int>((w >> (49 - 15 * j)) & 0x7fff);
    }

private:
    std::uint64_t engine_word()
    {
        const std::uint64_t s = (state += 0xa0761d6478bd642fULL);
        const Wide_product p = wide_multiply(s, s ^ 0xe7037ed1a0b428dbULL);
        return p.high ^ p.low;
    }

    std::uint64_t state;
    std::uint64_t word = 0;
    int chunks_left = 0;
};
