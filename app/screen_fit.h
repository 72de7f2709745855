#pragma once

#include <QSize>

class QLayout;
class QScrollArea;
class QWidget;

// A window's content on a screen too small for it: scrolled, not cut.

// Lays the window's content out in a scroll area filling the window, without
// a frame: where the window has room the content lies as it would without it.
QScrollArea *scrolled_content(QWidget &window, QLayout *content);

// At the window's show: the size wanted, grown to what the content in the
// area needs, as far as the screen's available area allows, and within that
// area, moved only if it must be; no smaller than least where there is room.
void fit_to_screen(QWidget &window, const QScrollArea &area, QSize wanted, QSize least);
