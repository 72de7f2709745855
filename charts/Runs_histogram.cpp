/*
 * Stores a histogram's texts and values and paints them on request. All geometry comes from
 * runs_histogram_layout(), computed in coordinates that start at 0, 0, so paint() first moves the
 * painter to the rectangle's corner and restores it at the end.
 */
#include "Runs_histogram.h"

#include "Runs_histogram_layout.h"

#include <QPainter>
#include <QPen>
#include <QRect>

void Runs_histogram::set_runs(const QString &title, const QString &share,
                              const QList<double> &values, std::optional<double> reported)
{
    this->title = title;
    this->share = share;
    this->values = values;
    this->reported = reported;
}

void Runs_histogram::paint(QPainter &painter, const QRect &on) const
{
    painter.save();
    painter.translate(on.topLeft());
    // Measured with the painter's own font, the one the two texts are then drawn in.
    const Runs_histogram_layout layout =
        runs_histogram_layout(on.size(), painter.font(), values, reported);
    painter.fillRect(QRect(QPoint(0, 0), on.size()), Qt::white);
    painter.setPen(colours.text);
    painter.drawText(layout.title_rect, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawText(layout.share_rect, Qt::AlignRight | Qt::AlignVCenter, share);
    for (qsizetype i = 0; i < layout.counts.size(); ++i)
        if (layout.counts[i] > 0)
            painter.fillRect(layout.bar(i), bars);
    // The base line follows the bars, and the mark follows both, so neither is covered by a bar.
    painter.setPen(colours.line);
    painter.drawLine(layout.plot.bottomLeft(), layout.plot.bottomRight());
    if (layout.marker_x) {
        painter.setPen(QPen(marker, 2));
        painter.drawLine(QPointF(*layout.marker_x, layout.plot.top()),
                         QPointF(*layout.marker_x, layout.plot.bottom()));
    }
    painter.restore();
}
