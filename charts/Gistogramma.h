#pragma once

#include "Grafik.h"
#include "raster/histogram_bars.h"

#include <optional>

class QPainter;
struct Histogram_layout;

// The lengths of a list of intervals as bars, one bar per interval in list
// order, over a grid with value labels. With no bars nothing is painted.
class Gistogramma : public Grafik
{
public:
    explicit Gistogramma(QPaintDevice *device);

    void set_intervals(const QList<Interval> &intervals) override;
    // count bars (no more than the list holds); max_value stands at the top grid line.
    void set_scale(int count, double max_value);

private:
    void paint(QPaintDevice &on) override;
    // The grid, its value labels and the bars' numbers.
    void paint_axes(QPainter &p, const Histogram_layout &layout) const;

    int bar_count = 0;
    double max_value = 0.0;
    // Of the bars, not of a layout: found at the first paint after the bars
    // change and kept for the paints after, since finding it visits every bar.
    std::optional<Bar_lengths> lengths;
};
