/*
 * Gathers every PNG under :/icons, subfolders included, into one QIcon, which stays null if none
 * is found.
 */
#include "program_icon.h"

#include <QDirIterator>

QIcon program_icon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}
