#include "Diagram_layout.h"

#include "raster/pixel_math.h"

#include <algorithm>

Diagram_layout diagram_layout(QSize size, int element_count, const QString &title)
{
    Diagram_layout l;
    l.size = size;
    // At least the system's row: the row sizes divide by the count.
    l.row_count = std::max(element_count, 0) + 1;
    l.plot_height = size.height() - 2 * l.margin;
    l.plot_width = size.width() - 2 * l.margin;
    l.row_gap = l.plot_height / (2 * l.row_count);
    l.row_height = double(l.plot_height - l.row_gap) / l.row_count - l.row_gap;
    l.title_at = QPoint(layout_pixel(l.margin + l.plot_width / 2 - 2.5 * title.size()), l.margin - 4);
    return l;
}
