/*
 * Works out a histogram's geometry from the device's logical size and the bar count, and tells
 * where labels and envelope edges fall in it.
 */
#include "Histogram_layout.h"

#include "raster/pixel_math.h"

#include <cstdint>

Histogram_layout histogram_layout(QSize size, int bar_count, const QString &title)
{
    Histogram_layout layout;
    layout.size = size;
    layout.plot_height = size.height() - 2 * layout.margin;
    layout.plot_width = size.width() - 5 * layout.margin;
    if (bar_count == 1) {
        // A lone bar is centred: plot width 400 gives width 100 and gap 200 - 50 = 150.
        layout.bar_width = layout.plot_width / 4;
        layout.bar_gap = layout.plot_width / 2 - layout.bar_width / 2;
    } else if (bar_count > 1) {
        // The last bar is followed by one more gap: 1000 pixels and 10 bars give gap 50 and width
        // 95 - 50 = 45, ending at 1000. The product is 64-bit because twice the count can overflow
        // int.
        layout.bar_gap = int(layout.plot_width / (2 * std::int64_t(bar_count)));
        layout.bar_width = (layout.plot_width - layout.bar_gap) / bar_count - layout.bar_gap;
    }
    layout.grid_step = 10 * layout.plot_height / 11;
    layout.title_at =
        title_origin(layout.left_offset + layout.plot_width / 2, layout.margin, title);
    return layout;
}

bool histogram_envelope_shown(const Histogram_layout &layout, double ratio)
{
    // Width 2 gives an envelope at ratio 1 but bars at ratio 2.
    return layout.bar_width * ratio < 3;
}

double envelope_edge(double left_offset, int plot_width, qsizetype bars, qsizetype i)
{
    return left_offset + double(i) * plot_width / double(bars);
}

int bar_label_x(const Histogram_layout &layout, qsizetype bars, bool envelope, qsizetype i)
{
    if (envelope)
        return layout_pixel(envelope_edge(layout.left_offset, layout.plot_width, bars, i - 1));
    const double step = double(layout.bar_width) + layout.bar_gap;
    // A third of the bar's width in from its left edge.
    return layout_pixel(layout.left_offset + layout.bar_width / 3 + layout.bar_gap
                        + double(i - 1) * step);
}

Plot_frame plot_frame(const Histogram_layout &layout)
{
    // QRect's corners are inclusive, so the outer frame is one pixel narrower and lower than the
    // device.
    return {QRect(QPoint(0, 0), QPoint(layout.size.width() - 2, layout.size.height() - 2)),
            QRect(layout.plot_left, layout.margin, layout.plot_width, layout.plot_height),
            layout.title_at, layout.colours};
}
