#pragma once

#include <cstdint>

#if !defined(HOMEWORK_PORTABLE) && defined(_MSC_VER) && (defined(_M_X64) || defined(_M_ARM64))
#include <intrin.h>
#endif

// The full 128-bit product of two 64-bit words, as its high and low halves.
struct Wide_product
{
    std::uint64_t high;
    std::uint64_t low;
};

// Standard C++ on 32-bit halves: what every compiler builds.
constexpr Wide_product wide_multiply_portable(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a_lo = a & 0xffffffffu;
    const std::uint64_t a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xffffffffu;
    const std::uint64_t b_hi = b >> 32;
    const std::uint64_t lo_lo = a_lo * b_lo;
    const std::uint64_t hi_lo = a_hi * b_lo;
    const std::uint64_t lo_hi = a_lo * b_hi;
    const std::uint64_t hi_hi = a_hi * b_hi;
    // At most 2 (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1: the middle column cannot overflow.
    const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffffu) + lo_hi;
    return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xffffffffu)};
}

// The random engine's one multiply per word: a single instruction where the
// compiler offers one, the portable version elsewhere (four multiplies and
// the carries, which rand_norm_2p20 would feel on every word).
inline Wide_product wide_multiply(std::uint64_t a, std::uint64_t b)
{
#if !defined(HOMEWORK_PORTABLE) && defined(__SIZEOF_INT128__)
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#elif !defined(HOMEWORK_PORTABLE) && defined(_MSC_VER) && defined(_M_X64)
    std::uint64_t high;
    const std::uint64_t low = _umul128(a, b, &high);
    return {high, low};
#elif !defined(HOMEWORK_PORTABLE) && defined(_MSC_VER) && defined(_M_ARM64)
    return {__umulh(a, b), a * b};
#else
    return wide_multiply_portable(a, b);
#endif
}
