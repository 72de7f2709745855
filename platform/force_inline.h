#pragma once

// For a small function that must be inlined into each of its hot callers even
// where the compiler would judge it too large: the twelve draws of a normal
// variate, which rand_norm_2p20 and test_chart_paint_2p20_normal run in their
// inner loops.
#if !defined(HOMEWORK_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
#define HOMEWORK_FORCE_INLINE [[gnu::always_inline]] inline
#elif !defined(HOMEWORK_PORTABLE) && defined(_MSC_VER)
#define HOMEWORK_FORCE_INLINE __forceinline
#else
#define HOMEWORK_FORCE_INLINE inline
#endif
