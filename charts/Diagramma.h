#pragma once

#include "Grafik.h"

// Time diagram of one run: a row of rectangles per element and one for the
// system, green while working or up, red while in repair or down.
class Diagramma : public Grafik
{
public:
    explicit Diagramma(QPaintDevice *device);

    void draw(QPaintDevice *device) override;
    void save_image(const QString &file, int width, int height) override;

    void set_t_max(double t_max);

    // One list of records, drawn in list order.
    void set_intervals(const QList<Interval> &intervals);
    // Three shared lists, drawn as their concatenation elem, up, down would
    // be, without building it.
    void set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                       const QList<Interval> &down);

private:
    void draw_frame();
    // Draws what drawing every record in list order would, at a cost that
    // follows the pixels, not the records.
    void draw_intervals();

    int row_count = 0;
    double row_height = 0.0;
    double t_max = 0.0;
    double t_min = 0.0;
    int row_gap = 0;
    QList<Interval> up_intervals;
    QList<Interval> down_intervals;
};
