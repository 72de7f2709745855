/*
 * The first overload passes the toolkit's folder to the second. Installing keeps only a pointer,
 * so the caller's translator must outlive its use.
 */
#include "toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool install_toolkit_translation(QTranslator &translator)
{
    return install_toolkit_translation(translator,
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool install_toolkit_translation(QTranslator &translator, const QString &folder)
{
    return translator.load(QStringLiteral("qtbase_ru"), folder)
           && QCoreApplication::installTranslator(&translator);
}
