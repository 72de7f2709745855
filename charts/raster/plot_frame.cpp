/*
 * Draws a chart's frame and title with one painter, which is lent to axes in between, so a font or
 * transform left set there also applies to the title.
 */
#include "plot_frame.h"

#include "pixel_math.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

QPoint title_origin(double centre, int top, const QString &title)
{
    // Ten characters about centre 200 start at 200 - 25 = 175.
    return QPoint(layout_pixel(centre - 2.5 * title.size()), top - 4);
}

void paint_plot_frame(QPaintDevice &on, const Plot_frame &frame, const QBrush &background,
                      const QString &title, const std::function<void(QPainter &)> &axes)
{
    QPainter p(&on);
    p.setPen(frame.colours.line);
    p.setBrush(background);
    p.drawRect(frame.outline);
    p.drawRect(frame.plot);
    if (axes)
        axes(p);
    p.setPen(frame.colours.text);
    p.drawText(frame.title_at, title);
}
