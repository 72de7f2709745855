#include "Histogram_layout.h"

#include "raster/pixel_math.h"

#include <cstdint>

Histogram_layout histogram_layout(QSize size, int bar_count, const QString &title)
{
    Histogram_layout l;
    l.size = size;
    l.plot_height = size.height() - 2 * l.margin;
    l.plot_width = size.width() - 5 * l.margin;
    if (bar_count == 1) {
        l.bar_width = l.plot_width / 4;
        l.bar_gap = l.plot_width / 2 - l.bar_width / 2;
    } else if (bar_count > 1) {
        l.bar_gap = int(l.plot_width / (2 * std::int64_t(bar_count)));
        l.bar_width = (l.plot_width - l.bar_gap) / bar_count - l.bar_gap;
    }
    l.grid_step = 10 * l.plot_height / 11;
    l.title_at = QPoint(layout_pixel(l.left_offset + l.plot_width / 2 - 2.5 * title.size()),
                        l.margin - 4);
    return l;
}
