#pragma once

#include <QString>
#include <QStringList>

// The desktop program's own options, -h/--help, -v/--version and --grading; every other
// argument is the toolkit's (-platform, -style, ...).

// Whether the arguments, the program's name first, ask for the help or the
// version, which the program prints instead of opening its window.
bool answered_without_window(const QStringList &arguments);

// The help or the version the arguments ask for, as homework-batch prints
// them; empty when they ask for neither.
QString command_line_answer(const QStringList &arguments);

// Whether the arguments ask for the teacher's window instead of the main one.
bool grading_window_asked(const QStringList &arguments);
