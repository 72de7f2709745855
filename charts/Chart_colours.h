#pragma once

#include <QColor>

// Ink for a chart's text and lines. The charts paint their plot areas white
// whatever the palette, so their ink is fixed as well: the light text of a
// dark palette would not show on them.
struct Chart_colours
{
    QColor text{0, 0, 0};
    QColor line{0, 0, 0}; // outlines and axes
};
