/*
 * Hosts one chart in a widget, repaints it when it changes and turns mouse, wheel and key input
 * into a new time range for the diagram. The constructors come down to one that makes the chart
 * from an optional kind and keeps a second pointer, diagram, which is null for the other charts.
 * The input handlers test that pointer and leave the event to its usual course when it is null.
 * Zooming and panning ask the diagram which time lies under a position, compute a new view within
 * the whole test and hand it to set_view().
 */
#include "Grafik_frame.h"

#include "Diagramma.h"
#include "Gistogramma.h"
#include "Test_grafik.h"
#include "diagram_view.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

// A number outside 0 to 2 gives no kind, from which make_chart() makes no chart and the frame
// stays blank.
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

// One step of the wheel or of + and − halves or doubles the time shown; ← and
// → move it by a tenth.
constexpr double zoom_step = 2.0;
constexpr double pan_step = 0.1;
constexpr double wheel_step = 120.0; // QWheelEvent's angle of one step

} // namespace

Grafik_frame::Grafik_frame(QWidget *parent, Kind kind) : Grafik_frame(parent, std::optional(kind))
{}

Grafik_frame::Grafik_frame(QWidget *parent, int kind) : Grafik_frame(parent, kind_of(kind))
{}

Grafik_frame::Grafik_frame(QWidget *parent, std::optional<Kind> kind) :
    QFrame(parent), chart(make_chart(kind, this))
{
    // Points into chart, which owns the object, so it is valid as long as the frame is.
    diagram = dynamic_cast<Diagramma *>(chart.get());
    if (diagram)
        setFocusPolicy(Qt::StrongFocus);
    // Whatever holds the frame, a scroll area too, a change of its chart
    // reaches the screen.
    if (chart)
        chart->set_changed([this] { update(); });
    if (kind == Kind::Test_chart) {
        auto *timer = new QTimer(this);
        // update() is overloaded, and qOverload<>() picks the form without arguments, the one a
        // timer can call.
        connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer->start(142);
    }
}

// Defined here because the header only declares Grafik, and the unique_ptr needs the complete type
// to delete it.
Grafik_frame::~Grafik_frame() = default;

Grafik *Grafik_frame::grafik() const
{
    return chart.get();
}

Diagramma *Grafik_frame::diagramma() const
{
    return diagram;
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

bool Grafik_frame::event(QEvent *event)
{
    if (diagram && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = diagram->period_at(size(), help->pos());
        if (text.isEmpty()) {
            // Hides the tooltip of the period the pointer has just left.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QFrame::event(event);
}

void Grafik_frame::wheelEvent(QWheelEvent *event)
{
    // The plain wheel scrolls the charts' area.
    if (!diagram || !(event->modifiers() & Qt::ControlModifier)) {
        // An ignored event goes on to the parent widget, which can then scroll.
        event->ignore();
        return;
    }
    // A step of 120 gives 2^1 = 2, one of -120 gives 0.5, and a half step of 60 from a fine wheel
    // about 1.41.
    zoom_about(event->position().x(), std::pow(zoom_step, event->angleDelta().y() / wheel_step));
}

void Grafik_frame::mousePressEvent(QMouseEvent *event)
{
    if (diagram && event->button() == Qt::LeftButton) {
        // A set drag_x also marks that a drag is under way; mouseMoveEvent() pans only then.
        drag_x = event->position().x();
        setCursor(Qt::ClosedHandCursor);
    }
    QFrame::mousePressEvent(event);
}

void Grafik_frame::mouseMoveEvent(QMouseEvent *event)
{
    if (!drag_x) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    pan_between(*drag_x, event->position().x());
    // The start moves along with the pointer, so the next event pans by the new distance only.
    drag_x = event->position().x();
}

void Grafik_frame::mouseReleaseEvent(QMouseEvent *event)
{
    if (drag_x && event->button() == Qt::LeftButton) {
        drag_x.reset();
        unsetCursor();
    }
    QFrame::mouseReleaseEvent(event);
}

// The base handler would treat the double click as another press and begin a drag, so it is not
// called for the diagram.
void Grafik_frame::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!diagram) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    diagram->set_view(diagram->whole_test());
}

void Grafik_frame::keyPressEvent(QKeyEvent *event)
{
    if (!diagram) {
        QFrame::keyPressEvent(event);
        return;
    }
    const double middle = width() / 2.0;
    // A tenth of the time now visible, so the step shrinks as the view is zoomed in: 50 for a view
    // 500 long, 5 for one 50 long.
    const double step = pan_step * diagram->view().length();
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards + is Shift with =, so the bare key zooms in too.
    case Qt::Key_Equal:
        zoom_about(middle, zoom_step);
        break;
    case Qt::Key_Minus:
        zoom_about(middle, 1 / zoom_step);
        break;
    case Qt::Key_Left:
        diagram->set_view(panned_view(diagram->view(), diagram->whole_test(), -step));
        break;
    case Qt::Key_Right:
        diagram->set_view(panned_view(diagram->view(), diagram->whole_test(), step));
        break;
    case Qt::Key_Home:
        diagram->set_view(diagram->whole_test());
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

void Grafik_frame::zoom_about(double x, double factor)
{
    diagram->set_view(
        zoomed_view(diagram->view(), diagram->whole_test(), diagram->time_at(size(), x), factor));
}

void Grafik_frame::pan_between(double from_x, double to_x)
{
    // The time under the old position less that under the new one: dragging from time 30 to time
    // 50 gives -20, so the view moves back and the plot follows the pointer.
    const double shift = diagram->time_at(size(), from_x) - diagram->time_at(size(), to_x);
    diagram->set_view(panned_view(diagram->view(), diagram->whole_test(), shift));
}
