#pragma once

// For a small function that must be inlined into each of its hot callers even
// where the compiler would judge it too large.
#if !defined(HOMEWORK_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
#define HOMEWORK_FORCE_INLINE [[gnu::always_inline]] inline
#elif !defined(HOMEWORK_PORTABLE) && defined(_MSC_VER)
#define HOMEWORK_FORCE_INLINE __forceinline
#else
#define HOMEWORK_FORCE_INLINE inline
#endif
