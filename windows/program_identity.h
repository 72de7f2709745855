#pragma once

#include <QString>

// The program's identity as the desktop knows it, ru.nadezhnost.homework: its
// desktop entry, its icon and the names its settings are kept under.
QString program_id();
// The teacher's window's desktop entry, ru.nadezhnost.homework.grading.
QString grading_window_id();

// Names the application after its identity, before or after the application
// object is made: organisation nadezhnost (domain nadezhnost.ru), application
// homework, and the program's version.
void set_program_identity();
