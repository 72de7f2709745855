#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>

class Gistogramma;

// The report's two histograms: their names in the report folder, as the
// fragments refer to them, and their size.
inline const QString up_histogram_name = QStringLiteral("1.png");
inline const QString down_histogram_name = QStringLiteral("2.png");
// Their titles, as the results window shows them too.
inline const QString up_histogram_title = QStringLiteral("Гистограмма времени работоспособности");
inline const QString down_histogram_title = QStringLiteral("Гистограмма времени восстановления");
inline constexpr int histogram_picture_width = 700;
inline constexpr int histogram_picture_height = 420;

// A picture the report shows, by its name in the report folder.
struct Report_picture
{
    QString name;
    QImage image;
};

// The histogram as the report shows it, on white: with no bars the picture is plain white.
QImage histogram_picture(Gistogramma &chart);

// The pictures of the histograms of time up and of time down, by their names.
QList<Report_picture> histogram_pictures(Gistogramma &up, Gistogramma &down);

// The report's picture set: the histograms' pictures and the group's
// structure picture, unless a file of its name is in the report folder
// already, a teacher's own picture, which is kept. Needs a QGuiApplication.
QList<Report_picture> report_pictures(QList<Report_picture> histograms,
                                      const QString &report_folder, std::int32_t gruppa);
