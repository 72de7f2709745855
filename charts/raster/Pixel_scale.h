#pragma once

#include "pixel_math.h"

#include <cmath>
#include <cstdint>

// The pixel of value * multiplier / divisor + offset, truncated toward zero,
// exactly as that division gives it. Dividing is slow in the per-record loops,
// so this multiplies by the ratio and divides only where the few ulps between
// the two could move the result across an integer.
class Pixel_scale
{
public:
    Pixel_scale(double multiplier, double divisor) :
        multiplier(multiplier), divisor(divisor), ratio(multiplier / divisor)
    {}

    // False when the value has no pixel.
    bool pixel(double value, double offset, std::int64_t &result) const
    {
        // Below 2^20 the two results differ by less than 2^-40: a few ulps.
        constexpr double fast_range = 0x1p20;
        constexpr double slack = 0x1p-28;
        const double fast = value * ratio + offset;
        if (std::abs(fast) < fast_range) {
            const std::int64_t low = truncate_pixel(fast - slack);
            if (low == truncate_pixel(fast + slack)) {
                result = low;
                return true;
            }
        }
        return exact_pixel(value, offset, result);
    }

    // A range [low, high] around value whose every value has the value's
    // pixel. With a positive multiplier and divisor each step of the division
    // rounds monotonically, so two ends with that pixel hold everything
    // between; ends that fail the check shrink to the value itself.
    void same_pixel_range(double value, double offset, std::int64_t pixel, double &low,
                          double &high) const
    {
        low = value;
        high = value;
        if (!(multiplier > 0 && divisor > 0))
            return;
        const double below = (double(pixel) - offset) / ratio;
        const double above = (double(pixel + 1) - offset) / ratio;
        const double inner_low = below + (std::abs(below) + 1) * 0x1p-40;
        const double inner_high = above - (std::abs(above) + 1) * 0x1p-40;
        std::int64_t check;
        if (inner_low <= value && exact_pixel(inner_low, offset, check) && check == pixel)
            low = inner_low;
        if (inner_high >= value && exact_pixel(inner_high, offset, check) && check == pixel)
            high = inner_high;
    }

private:
    bool exact_pixel(double value, double offset, std::int64_t &result) const
    {
        const double exact = value * multiplier / divisor + offset;
        if (!has_pixel(exact))
            return false;
        result = truncate_pixel(exact);
        return true;
    }

    double multiplier;
    double divisor;
    double ratio;
};
