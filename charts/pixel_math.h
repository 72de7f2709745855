#pragma once

#include <cmath>
#include <cstdint>

// Chart positions truncate toward zero. A value this large (or infinite, or
// NaN) has no pixel: it must not reach an integer conversion.
inline constexpr double pixel_limit = 1e15;

inline bool has_pixel(double value)
{
    return std::abs(value) < pixel_limit;
}

// Only for values that have a pixel.
inline std::int64_t truncate_pixel(double value)
{
    return static_cast<std::int64_t>(value);
}

// Integer position of a value known to lie well inside the int range.
inline int layout_pixel(double value)
{
    return static_cast<int>(value);
}
