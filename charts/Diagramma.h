#pragma once

#include "Grafik.h"
#include "raster/Time_span.h"

#include <QPoint>
#include <QSize>

class QPainter;
struct Diagram_layout;

// Time diagram of one run: a row of rectangles per element and one for the
// system, green while working or up, red while in repair or down, over the
// part of the test shown. The rows follow the store's element count at each
// paint.
class Diagramma : public Grafik
{
public:
    explicit Diagramma(QPaintDevice *device);

    // Shows the first view of the new test time.
    void set_t_max(double t_max);
    // Where the records of a run cut short stop; at the test time or past it
    // (infinity, as at first) they cover the whole test. Shows the first view.
    void set_records_end(double records_end);

    // One list of records, painted in list order.
    void set_intervals(const QList<Interval> &intervals) override;
    // Three shared lists, painted as their concatenation elem, up, down would
    // be, without building it.
    void set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                       const QList<Interval> &down);

    Time_span whole_test() const;
    // The whole test, or up to the records' end for a run cut short.
    Time_span first_view() const;
    Time_span view() const;
    // A view that differs from the first view or the whole test by rounding
    // alone becomes it exactly.
    void set_view(Time_span view);

    // The time under x across the plot on a device of this logical size.
    double time_at(QSize size, double x) const;
    // What the period painted under pos is, on a device of this logical
    // size; empty where there is none.
    QString period_at(QSize size, QPoint pos) const;

private:
    void paint(QPaintDevice &on) override;
    std::optional<std::int64_t> picture_inputs() const override;
    // The time axis's ends, the rows' numbers and, for a run cut short, the
    // line under the title.
    void paint_axes(QPainter &p, const Diagram_layout &layout) const;
    bool cut_short() const;

    double t_max = 0.0;
    double records_end;
    Time_span shown;
    QList<Interval> up_intervals;
    QList<Interval> down_intervals;
};
