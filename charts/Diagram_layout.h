#pragma once

#include "Chart_colours.h"
#include "raster/plot_frame.h"

#include <QPoint>
#include <QSize>
#include <QString>

// Where a time diagram puts its plot area, rows and title on a device of a
// given size. Row r (1 the first element, row_count the system) has its top
// at row_top(layout, r).
struct Diagram_layout
{
    QSize size; // of the device painted on
    int margin = 21;
    int plot_width = 0;
    int plot_height = 0;
    int row_count = 0; // the elements' rows and the system's above them
    int row_gap = 0;
    double row_height = 0.0;
    QPoint title_at; // the title's baseline origin
    Chart_colours colours;
};

// element_count: the element rows, as the store holds them when the diagram is painted.
Diagram_layout diagram_layout(QSize size, int element_count, const QString &title);

// Where row r's top stands, unrounded; r may be any row a record names.
inline double row_top(const Diagram_layout &layout, double r)
{
    return (layout.plot_height + layout.margin) - (layout.row_height + layout.row_gap) * r;
}

// The frame of a chart of this layout (raster/plot_frame.h).
Plot_frame plot_frame(const Diagram_layout &layout);
