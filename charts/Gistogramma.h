#pragma once

#include "Grafik.h"

// The lengths of a list of intervals as bars, one bar per interval in list
// order, over a grid with value labels.
class Gistogramma : public Grafik
{
public:
    explicit Gistogramma(QPaintDevice *device);

    // Paints on the given device, or on the chart's own when it is null.
    void draw(QPaintDevice *device) override;
    void save_image(const QString &file, int width, int height) override;

    // count bars (no more than the list holds); max_value stands at the top grid line.
    void set_scale(int count, double max_value);

private:
    void draw_frame(QPaintDevice *on);
    // Draws what drawing every bar in order would, at a cost that follows
    // the pixels, not the bars.
    void draw_bars(QPaintDevice *on);

    int bar_count = 0;
    int bar_width = 0;
    double max_value = 0.0;
    int bar_gap = 0;
};
