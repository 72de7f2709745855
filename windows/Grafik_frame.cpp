#include "Grafik_frame.h"

#include "Diagramma.h"
#include "Gistogramma.h"
#include "Test_grafik.h"

#include <QTimer>

namespace {

std::optional<Grafik_frame::Kind> kind_of(int kind)
{
    switch (kind) {
    case 0:
        return Grafik_frame::Kind::Test_chart;
    case 1:
        return Grafik_frame::Kind::Diagram;
    case 2:
        return Grafik_frame::Kind::Histogram;
    default:
        return std::nullopt;
    }
}

std::unique_ptr<Grafik> make_chart(std::optional<Grafik_frame::Kind> kind, QPaintDevice *device)
{
    if (!kind)
        return nullptr;
    switch (*kind) {
    case Grafik_frame::Kind::Test_chart:
        return std::make_unique<Test_grafik>(device);
    case Grafik_frame::Kind::Diagram:
        return std::make_unique<Diagramma>(device);
    case Grafik_frame::Kind::Histogram:
        return std::make_unique<Gistogramma>(device);
    }
    return nullptr;
}

} // namespace

Grafik_frame::Grafik_frame(QWidget *parent, Kind kind) : Grafik_frame(parent, std::optional(kind))
{}

Grafik_frame::Grafik_frame(QWidget *parent, int kind) : Grafik_frame(parent, kind_of(kind))
{}

Grafik_frame::Grafik_frame(QWidget *parent, std::optional<Kind> kind) :
    QFrame(parent), chart(make_chart(kind, this))
{
    // Whatever holds the frame, a scroll area too, a change of its chart
    // reaches the screen.
    if (chart)
        chart->set_changed([this] { update(); });
    if (kind == Kind::Test_chart) {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer->start(142);
    }
}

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
