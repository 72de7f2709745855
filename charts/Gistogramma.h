#pragma once

#include "Grafik.h"

struct Histogram_layout;

// The lengths of a list of intervals as bars, one bar per interval in list
// order, over a grid with value labels. With no bars nothing is painted.
class Gistogramma : public Grafik
{
public:
    explicit Gistogramma(QPaintDevice *device);

    // count bars (no more than the list holds); max_value stands at the top grid line.
    void set_scale(int count, double max_value);

private:
    void paint(QPaintDevice &on) override;
    void draw_frame(QPaintDevice &on, const Histogram_layout &layout) const;
    // Draws what drawing every bar in order would, at a cost that follows
    // the pixels, not the bars.
    void draw_bars(QPaintDevice &on, const Histogram_layout &layout) const;

    int bar_count = 0;
    double max_value = 0.0;
};
