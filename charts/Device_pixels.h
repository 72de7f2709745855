#pragma once

#include <QSize>

class QPaintDevice;

// How the pixels of a device stand to the coordinates a chart paints in.
// Pictures and pixmaps count their size in device pixels, widgets in
// logical ones; the painter scales logical coordinates by the ratio.
struct Device_pixels
{
    QSize logical; // what a chart is laid out for
    QSize device;  // the pixels its painter reaches
    double ratio = 1.0;
};

Device_pixels device_pixels(const QPaintDevice &device);

// True at the ratios where a chart's own pixel work gives exactly what
// QPainter draws, 1 and 2; at any other the charts draw with QPainter.
bool fast_painting_fits(double ratio);
