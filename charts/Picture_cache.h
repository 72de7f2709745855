#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>

class QPaintDevice;

// What a chart's picture was painted from: the chart's data, told by a count
// of its changes, what it read elsewhere, and the device's pixels.
struct Picture_key
{
    std::uint64_t changes = 0;
    std::int64_t inputs = 0;
    QSize device;
    double ratio = 1.0;

    bool operator==(const Picture_key &) const = default;
};

// The last picture a chart painted at a device pixel ratio its own pixel work
// does not fit (Device_pixels.h), where it would draw its records one by one:
// a paint of unchanged data copies it instead (diagram_paint_4e6_ratio_1_5).
// The picture is painted on a transparent layer of the device's pixels and
// copied pixel for pixel, so where the chart paints opaque pixels over its
// own background, as it does, it is the picture painting on the device gives.
class Picture_cache
{
public:
    // False where the painter's pixels do not fall on the layer's: a device
    // placed at a fraction of a device pixel, or one that is not drawn in
    // pixels.
    static bool fits(QPaintDevice &on);

    // Paints what paint(on) would on on, a device that fits(), from the kept
    // picture when it was painted from key, else from one painted anew.
    void draw(QPaintDevice &on, const Picture_key &key,
              const std::function<void(QPaintDevice &)> &paint);

private:
    Picture_key key;
    QImage picture; // of the device's pixels, at ratio 1
    bool kept = false;
};
