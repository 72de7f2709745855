/*
 * Owns one chart, chosen by kind at construction, and lends it out as the base or its concrete
 * type. The chart is built with the frame as its device, so a paint event needs only
 * draw(nullptr).
 */
#include "Grafik_frame.h"

#include "Diagramma.h"
#include "Gistogramma.h"
#include "Test_grafik.h"

#include <QTimer>

namespace {

std::unique_ptr<Grafik> make_chart(int kind, QPaintDevice *device)
{
    switch (kind) {
    case 0:
        return std::make_unique<Test_grafik>(device);
    case 1:
        return std::make_unique<Diagramma>(device);
    case 2:
        return std::make_unique<Gistogramma>(device);
    default:
        return nullptr;
    }
}

} // namespace

Grafik_frame::Grafik_frame(QWidget *parent, int kind)
    : QFrame(parent), chart(make_chart(kind, this))
{
    if (kind == 0) {
        // Both the member and the parent own the timer; the member goes first and takes the timer
        // off the parent's child list, so it is deleted once.
        timer = std::make_unique<QTimer>(this);
        connect(timer.get(), &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer->start(142);
    }
}

// Stands here because unique_ptr must see complete types to delete them.
Grafik_frame::~Grafik_frame() = default;

Grafik *Grafik_frame::grafik() const
{
    return chart.get();
}

Diagramma *Grafik_frame::diagramma() const
{
    return dynamic_cast<Diagramma *>(chart.get());
}

Gistogramma *Grafik_frame::gistogramma() const
{
    return dynamic_cast<Gistogramma *>(chart.get());
}

Test_grafik *Grafik_frame::test_grafik() const
{
    return dynamic_cast<Test_grafik *>(chart.get());
}

void Grafik_frame::paintEvent(QPaintEvent *)
{
    if (chart)
        chart->draw(nullptr);
}
