#pragma once

#include <QString>
#include <QStringList>

// The desktop program's own options, -h/--help and -v/--version; every other
// argument is the toolkit's (-platform, -style, ...).

// Whether the arguments, the program's name first, ask for the help or the
// version, which the program prints instead of opening its window.
bool answered_without_window(const QStringList &arguments);

// The help or the version the arguments ask for, as homework-batch prints
// them; empty when they ask for neither.
QString command_line_answer(const QStringList &arguments);
