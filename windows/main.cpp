#include "Glavnoe_okno.h"
#include "Okno_proverki.h"
#include "command_line.h"
#include "model/random_source.h"
#include "program_icon.h"
#include "program_identity.h"
#include "toolkit_translation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    set_program_identity();
    // The help and the version need no display: they are answered before the
    // toolkit looks for one, which it would abort the program without.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (answered_without_window(arguments)) {
        const QCoreApplication app(argc, argv);
        const QString answer = command_line_answer(QCoreApplication::arguments());
        return std::fputs(answer.toUtf8().constData(), stdout) == EOF || std::fflush(stdout) != 0;
    }
    QApplication app(argc, argv);
    // Ties the windows to the desktop entry, whose icon Wayland shows.
    QGuiApplication::setDesktopFileName(program_id());
    QApplication::setWindowIcon(program_icon());
    // Without the file the standard buttons stay in English.
    QTranslator toolkit_translation;
    install_toolkit_translation(toolkit_translation);
    if (grading_window_asked(QCoreApplication::arguments())) {
        QGuiApplication::setDesktopFileName(grading_window_id());
        Okno_proverki window;
        window.show();
        return app.exec();
    }
    Glavnoe_okno window;
    window.show();
    random_source::seed_from_clock();
    return app.exec();
}
