#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

// Index and time of the earliest of times[L..R); ties go to the lowest index.
// A tree of comparisons whose depth is the wait at every event, without
// branches: which element comes next is random, and a branch on it would be
// mispredicted at nearly every event (the indices are chosen by masks, which
// the compiler does not turn back into branches).
template <int L, int R, std::size_t W>
inline int earliest(const std::array<double, W> &times, double &best)
{
    if constexpr (R - L == 1) {
        best = times[L];
        return L;
    } else {
        constexpr int M = L + (R - L) / 2;
        const int left = earliest<L, M>(times, best);
        double right_best;
        const int right = earliest<M, R>(times, right_best);
        const int later = best > right_best;
        best = std::min(best, right_best);
        return left ^ ((left ^ right) & -later);
    }
}
