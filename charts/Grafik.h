#pragma once

#include "Picture_cache.h"
#include "model/Interval.h"

#include <QBrush>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QPaintDevice;

// A hand-painted chart. It paints on the device it was built for (its frame)
// or on one given to draw(), laid out afresh for that device's size at every
// paint: nothing of one paint's layout is kept for the next.
class Grafik
{
public:
    explicit Grafik(QPaintDevice *device);
    virtual ~Grafik();

    Grafik(const Grafik &) = delete;
    Grafik &operator=(const Grafik &) = delete;

    // Paints the whole chart on target; null means the chart's own device.
    // With neither, nothing is painted.
    void draw(QPaintDevice *target);
    // Paints the chart on a white picture of width x height, laid out for
    // that size, and saves it; the file's suffix gives the format. True when
    // the file was written; false for an empty size or a file that cannot be
    // written.
    bool save_image(const QString &file, int width, int height);

    void set_title(const QString &title);
    // Keeps a shared copy: the caller's later changes do not reach the chart.
    virtual void set_intervals(const QList<Interval> &intervals);

    // Called after every change of what the chart shows, so that its owner
    // asks for a repaint: the chart itself knows nothing of widgets.
    void set_changed(std::function<void()> changed);

protected:
    // Every setter calls it last.
    void show_change();

    // A chart that keeps its picture at device pixel ratios where it would
    // draw its records one by one (Picture_cache.h) gives what its paint
    // reads besides its own data, so that a change of it paints anew; a chart
    // whose every paint differs gives none and keeps no picture.
    virtual std::optional<std::int64_t> picture_inputs() const;

    const QBrush brush_red;
    const QBrush brush_white;
    const QBrush brush_green;
    QString title;
    QList<Interval> intervals;

private:
    // Paints the whole chart on the device, laid out for its size.
    virtual void paint(QPaintDevice &on) = 0;

    QPaintDevice *device;
    std::function<void()> changed;
    std::uint64_t changes = 0;
    Picture_cache picture;
};
