#pragma once

#include "Grafik.h"

struct Device_pixels;
struct Diagram_layout;

// Time diagram of one run: a row of rectangles per element and one for the
// system, green while working or up, red while in repair or down. The rows
// follow the store's element count at each paint.
class Diagramma : public Grafik
{
public:
    explicit Diagramma(QPaintDevice *device);

    void set_t_max(double t_max);

    // One list of records, drawn in list order.
    void set_intervals(const QList<Interval> &intervals) override;
    // Three shared lists, drawn as their concatenation elem, up, down would
    // be, without building it.
    void set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                       const QList<Interval> &down);

private:
    void paint(QPaintDevice &on) override;
    void draw_frame(QPaintDevice &on, const Diagram_layout &layout) const;
    // Draws what drawing every record in list order would, at a cost that
    // follows the pixels, not the records, where the device's ratio lets the
    // pixels be worked out here; elsewhere draws the records.
    void draw_intervals(QPaintDevice &on, const Diagram_layout &layout, const Device_pixels &device) const;

    double t_max = 0.0;
    QList<Interval> up_intervals;
    QList<Interval> down_intervals;
};
