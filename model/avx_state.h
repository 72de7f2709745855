#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Qt's QHash (drawing text keeps its glyphs in one, the command-line parser
// its option names) hashes with AES instructions on processors with VAES and
// leaves the upper halves of the AVX registers in use. Until they are cleared
// every SSE instruction waits on them: log() takes twice as long. The hot
// loops (a simulation run, a chart's per-value loops) clear them first.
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
