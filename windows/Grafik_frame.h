#pragma once

#include <QFrame>

#include <memory>
#include <optional>

class Diagramma;
class Gistogramma;
class Grafik;
class Test_grafik;

// The widget that shows one chart: the generator test chart (repainted
// every 142 ms), the diagram or a histogram.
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
    void paintEvent(QPaintEvent *event) override;

private:
    Grafik_frame(QWidget *parent, std::optional<Kind> kind);

    std::unique_ptr<Grafik> chart;
};
