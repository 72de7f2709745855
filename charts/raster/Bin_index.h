#pragma once

// The bin of index = v / x_max * 126, truncated, as that division gives it:
// multiplying by 126 / x_max differs from it by a few ulps, so the division is
// needed only for an index within a hair of a bin edge. Values at or beyond
// x_max, below -x_max/126, infinite or NaN have no bin.
class Bin_index
{
public:
    static constexpr int bin_count = 126;

    explicit Bin_index(double x_max) : x_max(x_max), scale(bin_count / x_max) {}

    // -1 for a value without a bin.
    int operator()(double value) const
    {
        constexpr double slack = 0x1p-30;
        const double fast = value * scale;
        if (fast > -1 + slack && fast < bin_count - slack) {
            const int low = static_cast<int>(fast - slack);
            if (low == static_cast<int>(fast + slack))
                return low;
        }
        const double index = value / x_max * bin_count;
        if (index > -1 && index < bin_count)
            return static_cast<int>(index);
        return -1;
    }

private:
    double x_max;
    double scale;
};
