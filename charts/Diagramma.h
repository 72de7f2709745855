#pragma once

#include "Grafik.h"

class QPainter;
struct Diagram_layout;

// Time diagram of one run: a row of rectangles per element and one for the
// system, green while working or up, red while in repair or down. The rows
// follow the store's element count at each paint.
class Diagramma : public Grafik
{
public:
    explicit Diagramma(QPaintDevice *device);

    void set_t_max(double t_max);

    // One list of records, painted in list order.
    void set_intervals(const QList<Interval> &intervals) override;
    // Three shared lists, painted as their concatenation elem, up, down would
    // be, without building it.
    void set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                       const QList<Interval> &down);

private:
    void paint(QPaintDevice &on) override;
    std::optional<std::int64_t> picture_inputs() const override;
    // The time axis's ends and the rows' numbers.
    void paint_axes(QPainter &p, const Diagram_layout &layout) const;

    double t_max = 0.0;
    QList<Interval> up_intervals;
    QList<Interval> down_intervals;
};
