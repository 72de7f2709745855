#pragma once

#include <QPoint>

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

// The first and last device rows (or columns) of the painter's one-pixel
// outline along logical row (or column) y at a device pixel ratio: y at 1,
// 2y - 1 and 2y at 2, and at other ratios the device pixels whose middles lie
// within half a logical pixel of the line.
inline std::int64_t device_line_first(double y, double ratio)
{
    return truncate_pixel(std::floor(y * ratio - ratio / 2 + 0.5));
}

inline std::int64_t device_line_last(double y, double ratio)
{
    return truncate_pixel(std::floor(y * ratio + ratio / 2 - 0.5));
}

// The painter's outline of a rectangle given with width w and height h
// leaves out the corner of largest x and y when the line that leaves that
// corner, toward the left for w and h of one sign and upward otherwise, is
// cut at the device's edge: its first pixel left of, or above, -1.
inline bool corner_unpainted(std::int64_t w, std::int64_t h, std::int64_t left, std::int64_t top,
                             QPoint device_offset)
{
    if (w == 0 || h == 0)
        return false;
    if ((w > 0) == (h > 0))
        return left + device_offset.x() < -1;
    return top + device_offset.y() < -1;
}
