#pragma once

// Qt's QHash (drawing text keeps its glyphs in one, the command-line parser
// its option names) hashes with AES instructions on processors with VAES and
// leaves the upper halves of the AVX registers in use. Until they are cleared
// every SSE instruction waits on them: log() takes twice as long. Every hot
// loop (a simulation run, a chart's per-value pass, a block of normal
// variates) calls this on entry, and a chart after it has painted; without it
// simulations_100 and batch_runs_100 take a quarter longer.

#if !defined(HOMEWORK_PORTABLE) && (defined(__GNUC__) || defined(__clang__))                       \
    && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>

namespace platform_detail {
[[gnu::target("avx")]] inline void zero_upper()
{
    _mm256_zeroupper();
}
} // namespace platform_detail

inline void clear_avx_upper_state()
{
    if (__builtin_cpu_supports("avx"))
        platform_detail::zero_upper();
}
#else
// Other compilers and processors: MSVC clears the state at every function
// that used AVX, and other processors have no such state.
inline void clear_avx_upper_state()
{}
#endif
