#pragma once

#include "Chart_colours.h"

#include <QPoint>
#include <QRect>

#include <functional>

class QBrush;
class QPaintDevice;
class QPainter;
class QString;

// What every chart paints before its data: its outer rectangle and the plot
// area's, both white inside, and its title.
struct Plot_frame
{
    QRect outline;   // the chart's outer rectangle
    QRect plot;      // the plot area's
    QPoint title_at; // the title's baseline origin
    Chart_colours colours;
};

// Where a title starts for its middle to stand at about centre, each of its
// characters taken as 5 pixels wide, its baseline 4 pixels above top: the
// plot's top edge.
QPoint title_origin(double centre, int top, const QString &title);

// Paints the two rectangles in the line colour over background, then what
// axes paints (each chart's grid and value labels; it sets its own pens),
// then the title in the text colour, last, over anything axes left there.
void paint_plot_frame(QPaintDevice &on, const Plot_frame &frame, const QBrush &background,
                      const QString &title, const std::function<void(QPainter &)> &axes = {});
