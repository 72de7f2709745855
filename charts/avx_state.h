#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Drawing text hashes glyphs in a QHash, which on processors with VAES hashes
// with AES instructions and leaves the upper halves of the AVX registers in
// use. Until they are cleared every SSE instruction waits on them, so the
// per-value loops that follow a chart's frame clear them first.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx")]] inline void clear_upper_halves()
{
    _mm256_zeroupper();
}

inline void leave_avx_state()
{
    if (__builtin_cpu_supports("avx"))
        clear_upper_halves();
}
#else
inline void leave_avx_state() {}
#endif
