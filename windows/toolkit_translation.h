#pragma once

#include <QString>

class QTranslator;

// The toolkit's own Russian translation (standard buttons, file and message
// dialogs), so they speak the language of the program's windows.

// Loads qtbase_ru from the toolkit's translation folder into translator and
// installs it in the application; false, with nothing installed, when the file
// is not there.
bool install_toolkit_translation(QTranslator &translator);

// The same from the given folder.
bool install_toolkit_translation(QTranslator &translator, const QString &folder);
