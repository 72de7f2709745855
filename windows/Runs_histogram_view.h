#pragma once

#include "Runs_histogram.h"

#include <QWidget>

// A row's runs of one figure, painted by the charts' Runs_histogram.
class Runs_histogram_view : public QWidget
{
    Q_OBJECT

public:
    explicit Runs_histogram_view(QWidget *parent = nullptr);

    Runs_histogram &chart() { return histogram; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Runs_histogram histogram;
};
