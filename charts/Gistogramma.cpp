/*
 * Paints interval lengths as bars over a labelled grid. The setters drop the cached bar lengths
 * and announce the change; the next paint finds the lengths again if needed, lays the chart out
 * for the device, and draws the frame and axes before the bars.
 */
#include "Gistogramma.h"

#include "Device_pixels.h"
#include "Histogram_layout.h"
#include "bar_labels.h"
#include "raster/pixel_math.h"
#include "raster/plot_frame.h"

#include <QPaintDevice>
#include <QPainter>

Gistogramma::Gistogramma(QPaintDevice *device) : Grafik(device)
{}

void Gistogramma::set_intervals(const QList<Interval> &intervals)
{
    // Dropped before the base call announces the change, so that no paint pairs the new list with
    // old lengths. The bar count stays as it was, so after a shorter list set_scale() must lower
    // it before the next paint.
    lengths.reset();
    Grafik::set_intervals(intervals);
}

void Gistogramma::set_scale(int count, double max_value)
{
    bar_count = count;
    this->max_value = max_value;
    lengths.reset();
    show_change();
}

void Gistogramma::paint(QPaintDevice &on)
{
    if (bar_count <= 0)
        return;
    if (!lengths)
        lengths = bar_lengths(intervals, bar_count);
    const Device_pixels pixels = device_pixels(on);
    const Histogram_layout layout = histogram_layout(pixels.logical, bar_count, title);
    paint_plot_frame(on, plot_frame(layout), brush_white, title,
                     [&](QPainter &p) { paint_axes(p, layout); });
    paint_histogram_bars(on, layout, pixels, intervals, bar_count, max_value, *lengths,
                         brush_green.color(), brush_red.color());
}

void Gistogramma::paint_axes(QPainter &p, const Histogram_layout &layout) const
{
    // Line k lies k eighths of grid_step above the base line. Grid lines and value labels both
    // take their height from here, so they round alike.
    const auto grid_y = [&](int k) {
        return layout_pixel(layout.margin + layout.plot_height - k * 0.125 * layout.grid_step);
    };
    p.setPen(layout.grid);
    for (int k = 1; k <= 8; ++k)
        p.drawLine(layout.plot_left, grid_y(k),
                   layout_pixel(layout.left_offset + layout.plot_width), grid_y(k));

    p.setPen(layout.colours.text);
    // Starts at 0, the base line, which gets a label but no grid line. With max_value 200 the
    // labels go 0, 25, 50 and so on up to 200.
    for (int j = 0; j <= 8; ++j) {
        p.drawText(layout_pixel(layout.left_offset - 42), grid_y(j) + 3,
                   QString::number(j * max_value * 0.125, 'g', 6));
    }

    // The bars' numbers, as many as keep clear of each other.
    const double step = double(layout.bar_width) + layout.bar_gap;
    // Labels count from 1, as the bars do, and start a third of the bar's width in from its left
    // edge.
    draw_bar_labels(
        p, bar_count,
        [&](int i) {
            return layout_pixel(layout.left_offset + layout.bar_width / 3 + layout.bar_gap
                                + (i - 1) * step);
        },
        layout.margin + layout.plot_height + 15);
}
