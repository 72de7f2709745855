/*
 * Saves one logic scheme picture per group into the folder given, stopping at the first that
 * cannot be written. The exit code is 0 when all are saved, 1 after a failed save and 2 for wrong
 * usage.
 */
#include "logic_scheme.h"
#include "model/groups.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

// Usage: logic_pictures FOLDER
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Runs without a display, from the build and run commands.
    char platform_option[] = "-platform";
    char platform[] = "offscreen";
    char *qt_argv[] = {argv[0], platform_option, platform, nullptr};
    // QGuiApplication keeps a reference to this count, so it must outlive app.
    int qt_argc = 3;
    QGuiApplication app(qt_argc, qt_argv);

    for (std::int32_t gruppa = 0; gruppa < group_count; ++gruppa) {
        const QString file = QDir(folder).filePath(logic_picture_name(gruppa));
        if (!paint_logic_scheme(gruppa).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
