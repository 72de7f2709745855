#pragma once

#include "Chart_colours.h"
#include "model/Task_params.h"
#include "raster/plot_frame.h"

#include <QPoint>
#include <QSize>
#include <QString>

// Right end of the value axis for a law and its parameters.
double test_x_max(Dist_kind kind, const Stage_params &params);

// Where the generator test chart puts its plot area, value axis and title on
// a device of a given size, for the law it samples.
struct Test_chart_layout
{
    QSize size; // of the device painted on
    int margin = 21;
    int plot_width = 0;
    int plot_height = 0;
    double x_max = 0.0; // the value at the plot's right edge
    QPoint title_at;    // the title's baseline origin
    Chart_colours colours;
};

// kind and params: the sampled stage's law, as the store holds it when the chart is painted.
Test_chart_layout test_chart_layout(QSize size, Dist_kind kind, const Stage_params &params,
                                    const QString &title);

// The frame of a chart of this layout (raster/plot_frame.h).
Plot_frame plot_frame(const Test_chart_layout &layout);
