/*
 * Renders the histograms into images and adds the structure picture where needed, giving the list
 * assemble_report takes.
 */
#include "report_pictures.h"

#include "Gistogramma.h"
#include "logic_scheme.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

QImage histogram_picture(Gistogramma &chart)
{
    QImage image(histogram_picture_width, histogram_picture_height,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so whatever the chart leaves unpainted would be
    // garbage without this.
    image.fill(Qt::white);
    chart.draw(&image);
    return image;
}

QList<Report_picture> histogram_pictures(Gistogramma &up, Gistogramma &down)
{
    return {{up_histogram_name, histogram_picture(up)},
            {down_histogram_name, histogram_picture(down)}};
}

// The list is taken by value, so appending leaves the caller's own unchanged.
QList<Report_picture> report_pictures(QList<Report_picture> histograms,
                                      const QString &report_folder, std::int32_t gruppa)
{
    const QString name = logic_picture_name(gruppa);
    // Anything else standing there, a folder or a broken link, is left to the
    // writer, which refuses it.
    if (!QFileInfo(QDir(report_folder).filePath(name)).isFile())
        histograms.append({name, paint_logic_scheme(gruppa)});
    // Without the structure picture in the list, the writer leaves the existing file alone.
    return histograms;
}
