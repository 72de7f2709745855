#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QPaintDevice;

// Where a label left of the plot starts, and in which font.
struct Y_label_place
{
    int x = 0;
    QFont font;
};

// A label in font, wanted at x, whose end would come closer than 2 pixels
// to frame_left moves left to end 2 pixels before it; where that would take
// it past 0, it starts at 0 in the largest smaller font size that fits there
// (the smallest size when none does). Elsewhere it stays at x in font.
// device: what the font is measured for.
Y_label_place y_label_place(const QString &text, int x, int frame_left, const QFont &font,
                            const QPaintDevice *device);

// Of count labels one above the other, label j with its baseline at
// baseline(j), every stride-th is shown, and the last: stride is the least
// of 1, 2, 4, 8, ... that leaves at least 1 pixel between the text boxes
// (ascent and descent of the font) of labels shown, or the one that shows
// only the first and the last.
int y_label_stride(int count, const std::function<int(int)> &baseline, const QFont &font,
                   const QPaintDevice *device);

// Whether label j of count is shown at that stride.
bool y_label_shown(int j, int count, int stride);

// A label wanted at x that would end past right_edge moves left to end
// there, but no further than to start at 0.
int end_label_x(const QString &text, int x, int right_edge, const QFont &font,
                const QPaintDevice *device);
