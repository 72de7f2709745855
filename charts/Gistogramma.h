#pragma once

#include "Grafik.h"

#include <optional>

struct Device_pixels;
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
    // The shortest and the longest of the bars' lengths, NaN left out.
    struct Length_range
    {
        bool any = false;
        double shortest = 0.0;
        double longest = 0.0;
    };

    void paint(QPaintDevice &on) override;
    void draw_frame(QPaintDevice &on, const Histogram_layout &layout) const;
    // Draws what drawing every bar in order would: at a cost that follows
    // the pixels, not the bars, where the device's ratio lets the pixels be
    // worked out here; elsewhere by drawing the bars.
    void draw_bars(QPaintDevice &on, const Histogram_layout &layout, const Length_range &lengths,
                   const Device_pixels &device) const;

    int bar_count = 0;
    double max_value = 0.0;
    // Of the bars, not of a layout: found at the first paint after the bars
    // change and kept for the paints after, since finding it visits every bar.
    std::optional<Length_range> lengths;
};
