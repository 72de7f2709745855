#pragma once

#include "charts/Grafik_frame.h"
#include "charts/Test_grafik.h"

#include <QFrame>
#include <QImage>
#include <QWidget>

// Finds the chart frame among a window's children.
inline Grafik_frame *find_chart_frame(const QWidget *window)
{
    for (QFrame *frame : window->findChildren<QFrame *>())
        if (auto *chart_frame = dynamic_cast<Grafik_frame *>(frame))
            return chart_frame;
    return nullptr;
}

// The strip above a test chart's plot area where its title is drawn, without
// its left part, where the density label of the random sample stands.
inline QImage title_band(QWidget *frame)
{
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int left = image.width() / 6;
    return image.copy(left, 1, image.width() - left - 1, 19);
}

// The same strip of a test chart of the given size that shows the given title.
inline QImage title_band_showing(QSize size, const QString &title)
{
    Grafik_frame reference(nullptr, 0);
    reference.resize(size);
    reference.test_grafik()->set_title(title);
    return title_band(&reference);
}
