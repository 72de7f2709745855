#pragma once

#include <QList>

#include <cstdint>

// One period of an element (row 0..n-1) or of the whole system (row n).
struct Interval
{
    std::int32_t row;
    double start;
    double end;
    bool state; // element works / system up
};

Q_DECLARE_TYPEINFO(Interval, Q_PRIMITIVE_TYPE);
