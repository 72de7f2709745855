#pragma once

#include "charts/Grafik_frame.h"
#include "charts/Test_grafik.h"
#include "model/Task_params.h"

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

// A strip of a test chart's picture outside its plot area, without the left
// sixth, where the labels that depend on the random sample stand.
inline QImage chart_band(QWidget *frame, int top, int height)
{
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int left = image.width() / 6;
    return image.copy(left, top, image.width() - left - 1, height);
}

// Above the plot area: the title.
inline QImage title_band(QWidget *frame)
{
    return chart_band(frame, 1, 19);
}

// Below the plot area: the right end of the value axis, which follows the law.
inline QImage axis_band(QWidget *frame)
{
    return chart_band(frame, frame->height() - 19, 17);
}

// A test chart of the given size, showing the given title and sampling the given stage.
struct Reference_chart
{
    Reference_chart(QSize size, const QString &title, Stage stage = STAGE_BEZOTKAZ) : frame(nullptr, 0)
    {
        frame.resize(size);
        frame.test_grafik()->set_title(title);
        frame.test_grafik()->set_stage(stage);
    }
    Grafik_frame frame;
};

inline QImage title_band_showing(QSize size, const QString &title)
{
    Reference_chart reference(size, title);
    return title_band(&reference.frame);
}
