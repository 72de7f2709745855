#include "Diagramma.h"

Diagramma::Diagramma(QPaintDevice *device) : Grafik(device) {}

void Diagramma::draw(QPaintDevice *) {}

void Diagramma::save_image(const QString &, int, int) {}

void Diagramma::set_t_max(double t_max)
{
    this->t_max = t_max;
}

void Diagramma::set_intervals(const QList<Interval> &intervals)
{
    set_intervals(intervals, {}, {});
}

void Diagramma::set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                              const QList<Interval> &down)
{
    Grafik::set_intervals(elem);
    up_intervals = up;
    down_intervals = down;
}
