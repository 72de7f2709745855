#pragma once

#include <QFrame>

#include <memory>
#include <optional>

class Diagramma;
class Gistogramma;
class Grafik;
class Test_grafik;

// The widget that shows one chart: the generator test chart (repainted
// every 142 ms), the diagram or a histogram. The diagram's time axis zooms
// with Ctrl and the wheel about the pointer, or + and − when focused; it
// pans by dragging or with ← and →; a double click or Home shows the whole
// test; a tooltip names the period under the pointer.
class Grafik_frame : public QFrame
{
public:
    enum class Kind { Test_chart, Diagram, Histogram };

    Grafik_frame(QWidget *parent, Kind kind);
    // Kind 0 the test chart, 1 the diagram, 2 a histogram; any other kind shows nothing.
    Grafik_frame(QWidget *parent, int kind);
    ~Grafik_frame() override;

    // Null when the frame shows nothing.
    Grafik *grafik() const;
    // The chart as its concrete type; null when the frame holds another kind.
    Diagramma *diagramma() const;
    Gistogramma *gistogramma() const;
    Test_grafik *test_grafik() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Grafik_frame(QWidget *parent, std::optional<Kind> kind);

    // The diagram's view zoomed by factor about the time under x, or panned
    // by the time between two positions across the plot.
    void zoom_about(double x, double factor);
    void pan_between(double from_x, double to_x);

    std::unique_ptr<Grafik> chart;
    Diagramma *diagram = nullptr; // the chart, when it is the diagram
    std::optional<double> drag_x; // where the last drag event was
};
