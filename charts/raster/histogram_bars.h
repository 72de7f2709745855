#pragma once

#include "model/Interval.h"

#include <QColor>
#include <QList>

#include <vector>

class QPaintDevice;
struct Device_pixels;
struct Histogram_layout;

// The device pixel columns inside the plot, between the outlines of its left
// and right edges, over which bars too narrow to draw are shown as their
// envelope (see histogram_envelope_shown), and how the bars fall on them.
struct Envelope_columns
{
    double ratio = 1.0;
    qsizetype bars = 0;
    int first = 0; // the first device column inside the plot
    int end = 0;   // one past the last
    double left = 0.0;
    int plot_width = 0;

    bool operator==(const Envelope_columns &) const = default;
};

Envelope_columns envelope_columns(const Histogram_layout &layout, qsizetype bars, double ratio);

// Of each column of the envelope, the longest and the shortest length of the
// bars touching it, NaN left out: shortest above longest where no bar does.
// A bar touches the device columns its span (Histogram_layout.h) overlaps.
struct Bar_envelope
{
    Envelope_columns columns;
    std::vector<double> longest;
    std::vector<double> shortest;
};

// Of the first columns.bars intervals; the cost follows the bars.
Bar_envelope bar_envelope(const QList<Interval> &intervals, const Envelope_columns &columns);

// The histogram's bars of at least 3 device pixels (histogram_envelope_shown
// false), one per interval of the first bar_count, of the interval's length
// over max_value at the top grid line, filled up or down as the first
// interval's state: the picture of drawing every bar in order with QPainter.
// Where the device's ratio lets the painter's pixels be worked out here, at a
// cost that follows the pixels, not the bars; elsewhere by drawing the bars.
void paint_histogram_bars(QPaintDevice &on, const Histogram_layout &layout,
                          const Device_pixels &device, const QList<Interval> &intervals,
                          int bar_count, double max_value, QColor up, QColor down);

// Narrower bars as their envelope: each column of bar_envelope() of the bars
// on the device's columns filled in fill, without an outline, over the range
// of the raises of the bars touching it, between the base line's outline and
// the plot's top outline at most. Cost follows the pixels.
void paint_bar_envelope(QPaintDevice &on, const Histogram_layout &layout,
                        const Device_pixels &device, const Bar_envelope &envelope, double max_value,
                        QColor fill);
