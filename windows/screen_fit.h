#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QLayout;
class QScrollArea;
class QWidget;

// A window on a screen too small for it: within the screen, its content
// scrolled, not cut.

// Where a window's frame goes so that it lies within the available area: as
// it is when it fits; otherwise no larger than the area, and moved only as far
// as it must to lie in it.
QRect placed_within(const QRect &frame, const QRect &available);

// The window's frame around its content: known once the window exists on most
// platforms; on others none, and the window manager keeps the title bar on the
// screen.
QMargins frame_margins(const QWidget &window);

// Resizes the window to `size`, or as near as its screen's available area
// allows, moving it into that area when it sticks out: a window the system
// placed itself stays where it was put when it fits.
void place_on_screen(QWidget &window, QSize size);

// Lays the window's content out in a scroll area filling the window, without
// a frame: where the window has room the content lies as it would without it.
QScrollArea *scrolled_content(QWidget &window, QLayout *content);

// At the window's show: the size wanted, grown to what the content in the
// area needs, as far as the screen's available area allows, and within that
// area, moved only if it must be; no smaller than least where there is room.
void fit_to_screen(QWidget &window, const QScrollArea &area, QSize wanted, QSize least);
