#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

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

// The group's structure picture for the report folder, unless a file of its
// name is there already, a teacher's own picture, which is kept. Needs a
// QGuiApplication.
std::optional<Report_picture> structure_picture(const QString &report_folder, std::int32_t gruppa);
