/*
 * Places axis labels by measuring their text for the device they are drawn on. Labels left of the
 * plot are moved and then shrunk, stacked labels are thinned out, and a label at the right end is
 * only moved. y_label_stride() and its callers must share y_label_shown(), so that the labels
 * tested are the labels drawn.
 */
#include "axis_labels.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>

#include <cmath>

namespace {

constexpr int frame_clearance = 2;

double text_width(const QString &text, const QFont &font, const QPaintDevice *device)
{
    return QFontMetricsF(font, device).horizontalAdvance(text);
}

// The font one size below, in the unit the font is given in; false at the smallest.
bool smaller(QFont &font)
{
    // A font set in pixels reports a point size of -1 and takes the branch below. Rounding up
    // first turns 9.5 into 9 and 9 into 8.
    if (font.pointSizeF() > 0) {
        const double size = std::ceil(font.pointSizeF()) - 1;
        if (size < 1)
            return false;
        font.setPointSizeF(size);
        return true;
    }
    if (font.pixelSize() > 1) {
        font.setPixelSize(font.pixelSize() - 1);
        return true;
    }
    return false;
}

} // namespace

Y_label_place y_label_place(const QString &text, int x, int frame_left, const QFont &font,
                            const QPaintDevice *device)
{
    const int room = frame_left - frame_clearance;
    const double width = text_width(text, font, device);
    if (x + width <= room)
        return {x, font};
    const int moved = int(std::floor(room - width));
    if (moved >= 0)
        return {moved, font};
    QFont fitting = font;
    // smaller() changes the font before the text is measured again; when it returns false the
    // smallest size is kept.
    while (smaller(fitting) && text_width(text, fitting, device) > room) {
    }
    return {0, fitting};
}

int y_label_stride(int count, const std::function<int(int)> &baseline, const QFont &font,
                   const QPaintDevice *device)
{
    const QFontMetrics metrics(font, device);
    const int height = metrics.ascent() + metrics.descent();
    int stride = 1;
    // The last label is shown at any stride, so it can crowd its neighbour: of 6 labels, stride 2
    // shows 0, 2, 4 and 5. If stride 4 fails too, 8 is returned untested and leaves 0 and 5.
    for (; stride < count - 1; stride *= 2) {
        bool clear = true;
        int last = 0;
        for (int j = 1; clear && j < count; ++j) {
            if (!y_label_shown(j, count, stride))
                continue;
            clear = std::abs(baseline(j) - baseline(last)) - height >= 1;
            last = j;
        }
        if (clear)
            return stride;
    }
    return stride;
}

bool y_label_shown(int j, int count, int stride)
{
    return j % stride == 0 || j == count - 1;
}

int end_label_x(const QString &text, int x, int right_edge, const QFont &font,
                const QPaintDevice *device)
{
    const double width = text_width(text, font, device);
    if (x + width <= right_edge)
        return x;
    return std::max(int(std::floor(right_edge - width)), 0);
}
