/*
 * Helpers for tests on rendered charts: a pixel comparison that names the first difference, a
 * blank canvas and a test for dark pixels.
 */
#pragma once

#include <QImage>
#include <QString>

// Pixel-by-pixel comparison of two pictures; on a difference, says where.
inline QString image_difference(const QImage &actual, const QImage &expected)
{
    // Checked first, so that the loop stays inside both pictures.
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("pixel (%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
            }
        }
    }
    // Empty means equal.
    return {};
}

inline QImage blank_image(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Not dark by is_dark(): no channel is below 100.
    image.fill(QColor::fromRgb(200, 100, 250));
    return image;
}

inline bool is_dark(QRgb pixel)
{
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}
