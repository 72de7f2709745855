#include "Test_grafik.h"

Test_grafik::Test_grafik(QPaintDevice *device) : Grafik(device) {}

void Test_grafik::draw(QPaintDevice *) {}

void Test_grafik::save_image(const QString &, int, int) {}

void Test_grafik::set_stage(Stage stage)
{
    this->stage = stage;
}
