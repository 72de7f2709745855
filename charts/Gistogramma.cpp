/*
 * Draws the leading intervals of a list as bars over a grid, or as one filled envelope when the
 * bars would be too narrow. A paint settles the bar count, then the layout, then the choice
 * between the two forms, and hands that choice to the axes so that the numbers stand where the
 * bars do. The envelope is kept between paints, and both setters drop it before they announce a
 * change.
 */
#include "Gistogramma.h"

#include "Device_pixels.h"
#include "Histogram_layout.h"
#include "axis_labels.h"
#include "bar_labels.h"
#include "raster/pixel_math.h"
#include "raster/plot_frame.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

Gistogramma::Gistogramma(QPaintDevice *device) : Grafik(device)
{}

void Gistogramma::set_intervals(const QList<Interval> &intervals)
{
    envelope.reset();
    Grafik::set_intervals(intervals);
}

void Gistogramma::set_scale(int count, double max_value)
{
    bar_count = count;
    this->max_value = max_value;
    envelope.reset();
    show_change();
}

void Gistogramma::paint(QPaintDevice &on)
{
    const Device_pixels pixels = device_pixels(on);
    // The lesser of the list's size and the count set: 5 intervals with a count of 8 give 5 bars,
    // a count of -1 gives none. The inner max keeps clamp's upper bound from falling below its
    // lower one.
    const qsizetype bars = std::clamp<qsizetype>(intervals.size(), 0, std::max(bar_count, 0));
    const Histogram_layout layout = histogram_layout(pixels.logical, int(bars), title);
    if (bars == 0) {
        // A blank would read as a fault: the frame tells there is nothing to show.
        paint_plot_frame(on, plot_frame(layout), brush_white, title,
                         [&](QPainter &p) { paint_empty_note(p, layout); });
        return;
    }
    const bool as_envelope = histogram_envelope_shown(layout, pixels.ratio);
    paint_plot_frame(on, plot_frame(layout), brush_white, title,
                     [&](QPainter &p) { paint_axes(p, layout, bars, as_envelope); });
    // The list cannot be empty here, as bars is above 0. An envelope takes one colour throughout,
    // that of the first interval.
    const QColor fill = intervals.front().state ? brush_green.color() : brush_red.color();
    if (!as_envelope) {
        paint_histogram_bars(on, layout, pixels, intervals, int(bars), max_value,
                             brush_green.color(), brush_red.color());
        return;
    }
    const Envelope_columns columns = envelope_columns(layout, bars, pixels.ratio);
    // The columns come from the layout, count and ratio alone, so new lengths would go unnoticed
    // here; the reset in set_intervals() covers them.
    if (!envelope || envelope->columns != columns)
        envelope = bar_envelope(intervals, columns);
    paint_bar_envelope(on, layout, pixels, *envelope, max_value, fill);
}

void Gistogramma::paint_axes(QPainter &p, const Histogram_layout &layout, qsizetype bars,
                             bool as_envelope) const
{
    // k = 0 is the base line and k = 8 stands grid_step above it: with plot height 440 and margin
    // 21, grid_step is 400, the lines are 50 apart and the top one is at 61.
    const auto grid_y = [&](int k) {
        return layout_pixel(layout.margin + layout.plot_height - k * 0.125 * layout.grid_step);
    };
    p.setPen(layout.grid);
    for (int k = 1; k <= 8; ++k)
        p.drawLine(layout.plot_left, grid_y(k),
                   layout_pixel(layout.left_offset + layout.plot_width), grid_y(k));

    p.setPen(layout.colours.text);
    const QFont font = p.font();
    const auto baseline = [&](int j) { return grid_y(j) + 3; };
    const int stride = y_label_stride(9, baseline, font, p.device());
    for (int j = 0; j <= 8; ++j) {
        if (!y_label_shown(j, 9, stride))
            continue;
        const QString text = QString::number(j * max_value * 0.125, 'g', 6);
        const Y_label_place place = y_label_place(text, layout_pixel(layout.left_offset - 42),
                                                  layout.plot_left, font, p.device());
        p.setFont(place.font);
        p.drawText(place.x, baseline(j), text);
    }
    p.setFont(font);

    // The bars' numbers, as many as keep clear of each other.
    draw_bar_labels(
        p, int(bars), [&](int i) { return bar_label_x(layout, bars, as_envelope, i); },
        layout.margin + layout.plot_height + 15);
}

void Gistogramma::paint_empty_note(QPainter &p, const Histogram_layout &layout) const
{
    const QString note = QStringLiteral("Нет интервалов");
    const QFontMetrics metrics(p.font(), p.device());
    p.setPen(layout.colours.text);
    // Adding the ascent less the descent before halving centres the text's box, not its baseline.
    p.drawText(layout.plot_left + (layout.plot_width - metrics.horizontalAdvance(note)) / 2,
               layout.margin + (layout.plot_height + metrics.ascent() - metrics.descent()) / 2,
               note);
}
