#include "app/Glavnoe_okno.h"
#include "app/program_icon.h"
#include "app/toolkit_translation.h"
#include "model/random_source.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Ties the windows to the desktop entry, whose icon Wayland shows.
    QGuiApplication::setDesktopFileName(QStringLiteral(HOMEWORK_APP_ID));
    QApplication::setWindowIcon(program_icon());
    // Without the file the standard buttons stay in English.
    QTranslator toolkit_translation;
    install_toolkit_translation(toolkit_translation);
    Glavnoe_okno window;
    window.show();
    random_source::seed_from_clock();
    return app.exec();
}
