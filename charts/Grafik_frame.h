#pragma once

#include <QFrame>

#include <memory>

class Diagramma;
class Gistogramma;
class Grafik;
class QTimer;
class Test_grafik;

// The widget that shows one chart: kind 0 the generator test chart (repainted
// every 142 ms), 1 the diagram, 2 a histogram. Any other kind shows nothing.
class Grafik_frame : public QFrame
{
public:
    Grafik_frame(QWidget *parent, int kind);
    ~Grafik_frame() override;

    Grafik *grafik() const;
    // The chart as its concrete type; null when the frame holds another kind.
    Diagramma *diagramma() const;
    Gistogramma *gistogramma() const;
    Test_grafik *test_grafik() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<QTimer> timer;
    std::unique_ptr<Grafik> chart;
};
