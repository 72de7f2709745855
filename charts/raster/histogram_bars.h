#pragma once

#include "model/Interval.h"

#include <QColor>
#include <QList>

class QPaintDevice;
struct Device_pixels;
struct Histogram_layout;

// The shortest and the longest of the bars' lengths, NaN left out.
struct Bar_lengths
{
    bool any = false;
    double shortest = 0.0;
    double longest = 0.0;
};

// Of the first count intervals (no more than the list holds).
Bar_lengths bar_lengths(const QList<Interval> &intervals, qsizetype count);

// The histogram's bars, one per interval of the first bar_count, of the
// interval's length over max_value at the top grid line, filled up or down as
// the first interval's state: the picture of drawing every bar in order with
// QPainter. Where the device's ratio lets the painter's pixels be worked out
// here, at a cost that follows the pixels, not the bars; elsewhere by drawing
// the bars. lengths: bar_lengths() of the same bars.
void paint_histogram_bars(QPaintDevice &on, const Histogram_layout &layout,
                          const Device_pixels &device, const QList<Interval> &intervals,
                          int bar_count, double max_value, const Bar_lengths &lengths, QColor up,
                          QColor down);
