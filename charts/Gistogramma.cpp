#include "Gistogramma.h"

Gistogramma::Gistogramma(QPaintDevice *device) : Grafik(device) {}

void Gistogramma::draw(QPaintDevice *) {}

void Gistogramma::save_image(const QString &, int, int) {}

void Gistogramma::set_scale(int count, double max_value)
{
    bar_count = count;
    this->max_value = max_value;
}
