#include "report_pictures.h"

#include "charts/Gistogramma.h"

#include <QColor>

QImage histogram_picture(Gistogramma &chart)
{
    QImage image(histogram_picture_width, histogram_picture_height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    chart.draw(&image);
    return image;
}
