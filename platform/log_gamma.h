#pragma once

#include <cmath>

// ln Γ(x). std::lgamma also stores Γ's sign in the global signgam, so two
// threads that call it race; glibc's lgamma_r keeps the sign in a variable of
// the caller's and gives the same bits. Elsewhere, and in the portable build,
// std::lgamma.
inline double log_gamma(double x)
{
#if !defined(HOMEWORK_PORTABLE) && defined(__GLIBC__)
    int sign;
    return ::lgamma_r(x, &sign);
#else
    return std::lgamma(x);
#endif
}
