/*
 * Divides the height inside the margins into equal rows with a gap around each, and turns the
 * finished layout into the frame description that the frame painter takes.
 */
#include "Diagram_layout.h"

#include <algorithm>

Diagram_layout diagram_layout(QSize size, int element_count, const QString &title)
{
    Diagram_layout layout;
    layout.size = size;
    // At least the system's row: the row sizes divide by the count.
    layout.row_count = std::max(element_count, 0) + 1;
    layout.plot_height = size.height() - 2 * layout.margin;
    layout.plot_width = size.width() - 2 * layout.margin;
    // A plot 458 high with 4 rows gets a gap of 458 / 8 = 57 and rows of 401 / 4 - 57 = 43.25, so
    // that 4 rows and 5 gaps fill it exactly.
    layout.row_gap = layout.plot_height / (2 * layout.row_count);
    layout.row_height =
        double(layout.plot_height - layout.row_gap) / layout.row_count - layout.row_gap;
    layout.title_at = title_origin(layout.margin + layout.plot_width / 2, layout.margin, title);
    return layout;
}

Plot_frame plot_frame(const Diagram_layout &layout)
{
    return {QRect(QPoint(0, 0), QPoint(layout.size.width() - 2, layout.size.height() - 2)),
            QRect(layout.margin, layout.margin, layout.plot_width, layout.plot_height),
            layout.title_at, layout.colours};
}
