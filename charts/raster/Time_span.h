#pragma once

// A stretch of a diagram's time axis, in hours.
struct Time_span
{
    double from = 0.0;
    double to = 0.0;

    double length() const { return to - from; }
    bool operator==(const Time_span &) const = default;
};
