#include "report_pictures.h"

#include "logic_scheme.h"
#include "charts/Gistogramma.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

QImage histogram_picture(Gistogramma &chart)
{
    QImage image(histogram_picture_width, histogram_picture_height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    chart.draw(&image);
    return image;
}

std::optional<Report_picture> structure_picture(const QString &report_folder, std::int32_t gruppa)
{
    const QString name = logic_picture_name(gruppa);
    // Anything else standing there, a folder or a broken link, is left to the
    // writer, which refuses it.
    if (QFileInfo(QDir(report_folder).filePath(name)).isFile())
        return std::nullopt;
    return Report_picture{name, draw_logic_scheme(gruppa)};
}
