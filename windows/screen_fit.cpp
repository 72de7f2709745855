/*
 * Sizes and places windows by their outer frame: margins are added to the content's geometry, the
 * result is fitted to the available area, and the margins come off again before Qt is given a
 * size. fit_to_screen works on the area scrolled_content returns, so the content must be laid out
 * first, and it sets the size limits before placing the window.
 */
#include "screen_fit.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// One place along an axis: `start` as it is when [start, start + length)
// lies within [from, from + room), else as near to it as lies within.
int placed_along(int start, int length, int from, int room)
{
    // With start 1800, length 400, from 0 and room 1920, min gives 1520, so the far edge lands on
    // 1920. The outer max keeps the near edge inside.
    return std::max(from, std::min(start, from + room - length));
}

} // namespace

QRect placed_within(const QRect &frame, const QRect &available)
{
    const QSize size = frame.size().boundedTo(available.size());
    return {placed_along(frame.x(), size.width(), available.x(), available.width()),
            placed_along(frame.y(), size.height(), available.y(), available.height()), size.width(),
            size.height()};
}

QMargins frame_margins(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

void place_on_screen(QWidget &window, QSize size)
{
    const QMargins margins = frame_margins(window);
    const QRect now = window.geometry().marginsAdded(margins);
    const QRect placed =
        placed_within(QRect(window.geometry().topLeft(), size).marginsAdded(margins),
                      window.screen()->availableGeometry());
    if (placed == now)
        return;
    // Only resizing leaves the position to the window system; setGeometry would ask for one.
    if (placed.topLeft() == now.topLeft())
        window.resize(placed.marginsRemoved(margins).size());
    else
        window.setGeometry(placed.marginsRemoved(margins));
}

QScrollArea *scrolled_content(QWidget &window, QLayout *content)
{
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_window"));
    contents->setLayout(content);
    auto *area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("scrollArea_window"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Tab goes from control to control, as without the area; the area shows each one reached.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(contents);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

void fit_to_screen(QWidget &window, const QScrollArea &area, QSize wanted, QSize least)
{
    const QSize room =
        window.screen()->availableGeometry().marginsRemoved(frame_margins(window)).size();
    const QSize size = wanted.expandedTo(area.widget()->minimumSizeHint());
    // A minimum larger than the room would push the window past the screen.
    window.setMinimumSize(least.boundedTo(room));
    // Raised before placing, since a lower maximum would clamp the resize.
    window.setMaximumSize(window.maximumSize().expandedTo(size));
    place_on_screen(window, size);
}
