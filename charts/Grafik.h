#pragma once

#include "model/Interval.h"

#include <QBrush>
#include <QList>
#include <QPen>
#include <QString>

class QPaintDevice;

// A hand-painted chart. It paints on the device it was built for (its frame)
// and recomputes its whole layout from that device's size at every paint.
class Grafik
{
public:
    explicit Grafik(QPaintDevice *device);
    virtual ~Grafik();

    Grafik(const Grafik &) = delete;
    Grafik &operator=(const Grafik &) = delete;

    // Paints the whole chart; null means the chart's own device.
    virtual void draw(QPaintDevice *device) = 0;
    // Renders the chart into a picture of the given size and saves it.
    virtual void save_image(const QString &file, int width, int height) = 0;

    void set_title(const QString &title);
    // Keeps a shared copy: the caller's later changes do not reach the chart.
    void set_intervals(const QList<Interval> &intervals);

protected:
    const QBrush brush_red;
    const QBrush brush_white;
    const QBrush brush_green;
    const QPen pen_green;
    const QPen pen_red;
    QPaintDevice *device;
    QString title;
    int margin = 21;
    int plot_height = 0;
    int plot_width = 0;
    QList<Interval> intervals;
};
