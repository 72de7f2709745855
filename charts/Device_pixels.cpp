#include "Device_pixels.h"

#include <QPaintDevice>

#include <climits>
#include <cmath>

namespace {

// The whole logical pixels of a length in device pixels: a size made as
// logical * ratio gives back the logical size though the product was rounded.
int logical_length(int device_length, double ratio)
{
    const double logical = std::floor(device_length / ratio + 1e-6);
    return logical < INT_MAX ? int(logical) : INT_MAX;
}

} // namespace

Device_pixels device_pixels(const QPaintDevice &device)
{
    Device_pixels pixels;
    const double ratio = device.devicePixelRatioF();
    pixels.ratio = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
    const QSize size(device.width(), device.height());
    const int type = device.devType();
    if (type == QInternal::Image || type == QInternal::Pixmap) {
        pixels.device = size;
        pixels.logical = QSize(logical_length(size.width(), pixels.ratio),
                               logical_length(size.height(), pixels.ratio));
    } else {
        pixels.logical = size;
        pixels.device = (QSizeF(size) * pixels.ratio).toSize();
    }
    return pixels;
}

bool fast_painting_fits(double ratio)
{
    return ratio == 1.0 || ratio == 2.0;
}
