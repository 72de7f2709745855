#pragma once

#include "Chart_colours.h"
#include "raster/plot_frame.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>

// Where a histogram puts its plot area, grid, bars and title on a device of
// a given size. Bar i (1..bar_count) starts at
// left_offset + (i - 1) * (bar_width + bar_gap) + bar_gap.
struct Histogram_layout
{
    QSize size; // of the device painted on
    int margin = 21;
    int plot_left = 52;
    // 2.5 margins: where bars and labels are measured from, kept real until a sum is truncated.
    double left_offset = 52.5;
    int plot_width = 0;
    int plot_height = 0;
    int bar_width = 0;
    int bar_gap = 0;
    int grid_step = 0; // from the base line to the top of the eight grid lines
    QPoint title_at;   // the title's baseline origin
    Chart_colours colours;
    QColor grid{142, 142, 142};
};

// No bars (bar_count 0 or below) have no width and no gap.
Histogram_layout histogram_layout(QSize size, int bar_count, const QString &title);

// Bars under 3 device pixels wide are shown as their envelope, spread evenly
// over the plot's width: bar i (from 1) spans the logical x of
// [envelope_edge(i - 1), envelope_edge(i)).
bool histogram_envelope_shown(const Histogram_layout &layout, double ratio);
double envelope_edge(double left_offset, int plot_width, qsizetype bars, qsizetype i);

// The baseline origin's x of bar i's number: as the bars stand, or at the
// left of its span in an envelope.
int bar_label_x(const Histogram_layout &layout, qsizetype bars, bool envelope, qsizetype i);

// The frame of a chart of this layout (raster/plot_frame.h).
Plot_frame plot_frame(const Histogram_layout &layout);
