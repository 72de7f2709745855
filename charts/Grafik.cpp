#include "Grafik.h"

#include <QColor>

Grafik::Grafik(QPaintDevice *device)
    : brush_red(QColor::fromRgb(255, 0, 0), Qt::SolidPattern),
      brush_white(QColor::fromRgb(255, 255, 255), Qt::SolidPattern),
      brush_green(QColor::fromRgb(0, 142, 0), Qt::SolidPattern),
      pen_green(QColor::fromRgb(0, 142, 0)),
      pen_red(QColor::fromRgb(255, 0, 0)),
      device(device)
{
}

Grafik::~Grafik() = default;

void Grafik::set_title(const QString &title)
{
    this->title = title;
}

void Grafik::set_intervals(const QList<Interval> &intervals)
{
    this->intervals = intervals;
}
