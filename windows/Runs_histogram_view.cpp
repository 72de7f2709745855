#include "Runs_histogram_view.h"

#include <QFontMetrics>
#include <QPainter>

Runs_histogram_view::Runs_histogram_view(QWidget *parent) : QWidget(parent)
{}

// Room for the title and the share on one line above some lines of bars.
QSize Runs_histogram_view::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance('0') * 36, metrics.height() * 6};
}

QSize Runs_histogram_view::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance('0') * 20, metrics.height() * 4};
}

void Runs_histogram_view::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    histogram.paint(painter, rect());
}
