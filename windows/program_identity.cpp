#include "program_identity.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <algorithm>

QString program_id()
{
    return QStringLiteral(HOMEWORK_APP_ID);
}

QString grading_window_id()
{
    return QStringLiteral(HOMEWORK_GRADING_ID);
}

void set_program_identity()
{
    // A reversed domain: the organisation's domain, then the application's name.
    QStringList parts = program_id().split(QLatin1Char('.'));
    QCoreApplication::setApplicationName(parts.takeLast());
    QCoreApplication::setOrganizationName(parts.last());
    std::reverse(parts.begin(), parts.end());
    QCoreApplication::setOrganizationDomain(parts.join(QLatin1Char('.')));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOMEWORK_VERSION));
#ifdef Q_OS_WIN
    // A settings file, as elsewhere, rather than the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
#endif
}
