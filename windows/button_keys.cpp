/*
 * Makes each push button under the window auto default, nested ones included, when called.
 */
#include "button_keys.h"

#include <QPushButton>

void press_buttons_by_enter(QWidget &window)
{
    for (QPushButton *button : window.findChildren<QPushButton *>())
        button->setAutoDefault(true);
}
