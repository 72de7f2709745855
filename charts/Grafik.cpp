/*
 * Holds what the charts share: title, intervals, brushes and the way from a draw request to the
 * subclass's paint(). draw() picks a device, then paints on it directly or through the kept
 * picture. The setters of shown data end in show_change(), whose counter is part of that picture's
 * key.
 */
#include "Grafik.h"

#include "Device_pixels.h"
#include "cpu_state.h"

#include <QColor>
#include <QImage>

#include <utility>

Grafik::Grafik(QPaintDevice *device) :
    brush_red(QColor::fromRgb(255, 0, 0), Qt::SolidPattern),
    brush_white(QColor::fromRgb(255, 255, 255), Qt::SolidPattern),
    brush_green(QColor::fromRgb(0, 142, 0), Qt::SolidPattern), device(device)
{}

Grafik::~Grafik() = default;

void Grafik::draw(QPaintDevice *target)
{
    QPaintDevice *const on = target ? target : device;
    if (!on)
        return;
    const Device_pixels pixels = device_pixels(*on);
    const std::optional<std::int64_t> inputs = picture_inputs();
    // The picture is used only at ratios other than 1 and 2, for a chart that names its inputs and
    // a non-empty device the cache accepts.
    if (inputs && !fast_painting_fits(pixels.ratio) && !pixels.device.isEmpty()
        && Picture_cache::fits(*on)) {
        picture.draw(*on, {changes, *inputs, pixels.device, pixels.ratio},
                     [this](QPaintDevice &layer) { paint(layer); });
    } else {
        paint(*on);
    }
    // Painting text leaves the AVX state that slows whatever loop runs next.
    clear_avx_upper_state();
}

bool Grafik::save_image(const QString &file, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    // A new QImage's pixels are undefined until filled.
    image.fill(Qt::white);
    draw(&image);
    return image.save(file);
}

void Grafik::set_title(const QString &title)
{
    this->title = title;
    show_change();
}

void Grafik::set_intervals(const QList<Interval> &intervals)
{
    this->intervals = intervals;
    show_change();
}

void Grafik::set_changed(std::function<void()> changed)
{
    this->changed = std::move(changed);
}

std::optional<std::int64_t> Grafik::picture_inputs() const
{
    return std::nullopt;
}

void Grafik::show_change()
{
    // Counted before the callback, so that a repaint made inside it already has a new key.
    ++changes;
    if (changed)
        changed();
}
