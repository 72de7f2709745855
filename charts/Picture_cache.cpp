/*
 * Keeps one painted image and copies it while the key stays equal; a new key has it painted again.
 * draw() relies on the placement that fits() tests, so fits() comes first.
 */
#include "Picture_cache.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

bool Picture_cache::fits(QPaintDevice &on)
{
    QPainter probe(&on);
    if (!probe.isActive() || probe.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform to_device = probe.deviceTransform();
    return to_device.dx() == std::floor(to_device.dx())
           && to_device.dy() == std::floor(to_device.dy());
}

void Picture_cache::draw(QPaintDevice &on, const Picture_key &key,
                         const std::function<void(QPaintDevice &)> &paint)
{
    if (!kept || !(this->key == key)) {
        // Cleared before the image is replaced, so leaving early cannot pair the old key with a
        // new image.
        kept = false;
        picture = QImage(key.device, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return paint(on);
        picture.setDevicePixelRatio(key.ratio);
        picture.fill(Qt::transparent);
        paint(picture);
        // At ratio 1 drawImage() takes one image pixel as one unit, matching the painter's scale
        // below.
        picture.setDevicePixelRatio(1);
        this->key = key;
        kept = true;
    }
    QPainter painter(&on);
    // In device pixels: the layer's pixels land on the device's unmoved.
    painter.setWorldTransform(QTransform::fromScale(1 / key.ratio, 1 / key.ratio));
    painter.drawImage(QPoint(0, 0), picture);
}
