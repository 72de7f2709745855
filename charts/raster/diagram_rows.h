#pragma once

#include "model/Interval.h"

#include <QColor>
#include <QList>

#include <array>

class QPaintDevice;
struct Device_pixels;
struct Diagram_layout;

// Lists of records painted as their concatenation in this order would be.
using Record_lists = std::array<const QList<Interval> *, 3>;

// The diagram's rows: each record a rectangle in its row (row + 1 of Diagram_layout),
// over [0, t_max] across the plot, filled up or down as its state, the
// system's row outlined in the line colour: the picture of drawing every
// record in list order with QPainter. Where the device's ratio lets the
// painter's pixels be worked out here, at a cost that follows the pixels, not
// the records; elsewhere by drawing the records.
void paint_diagram_rows(QPaintDevice &on, const Diagram_layout &layout, const Device_pixels &device,
                        const Record_lists &lists, double t_max, QColor up, QColor down);
