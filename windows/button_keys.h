#pragma once

class QWidget;

// Enter and Return press the window's focused push button, as Space does. The
// toolkit gives them that meaning only to a dialog's buttons, which are auto
// default: the window's buttons are made so too.
void press_buttons_by_enter(QWidget &window);
