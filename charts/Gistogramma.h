#pragma once

#include "Grafik.h"
#include "raster/histogram_bars.h"

#include <optional>

class QPainter;
struct Histogram_layout;

// The lengths of a list of intervals as bars, one bar per interval in list
// order, over a grid with value labels. Bars too narrow to draw show as
// their envelope (raster/histogram_bars.h). With no bars the frame says so.
class Gistogramma : public Grafik
{
public:
    explicit Gistogramma(QPaintDevice *device);

    void set_intervals(const QList<Interval> &intervals) override;
    // count bars (no more than the list holds); max_value stands at the top grid line.
    void set_scale(int count, double max_value);

private:
    void paint(QPaintDevice &on) override;
    // The grid, its value labels and the bars' numbers, of bars bars.
    void paint_axes(QPainter &p, const Histogram_layout &layout, qsizetype bars,
                    bool envelope) const;
    // «Нет интервалов» in the middle of the plot.
    void paint_empty_note(QPainter &p, const Histogram_layout &layout) const;

    int bar_count = 0;
    double max_value = 0.0;
    // Found at the first paint after the bars or the columns change and kept
    // for the paints after, since finding it visits every bar
    // (histogram_paint_1e6).
    std::optional<Bar_envelope> envelope;
};
