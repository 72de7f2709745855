#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

struct Own_options
{
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, "Shows this help."};
    QCommandLineOption version{{"v", "version"}, "Displays version information."};

    explicit Own_options(const QStringList &arguments)
    {
        parser.setApplicationDescription(
            "Opens the reliability homework's main window. Any other argument goes to the\n"
            "Qt toolkit, as -platform offscreen or -style fusion do.");
        // The toolkit's own single-dash words (-platform, -qwindowgeometry) are
        // no clusters of one-letter options, so none of them reads as -h or -v.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        // The toolkit's options are unknown here: parsing goes on past them.
        parser.parse(arguments);
    }
};

} // namespace

bool answered_without_window(const QStringList &arguments)
{
    const Own_options options(arguments);
    return options.parser.isSet(options.help) || options.parser.isSet(options.version);
}

QString command_line_answer(const QStringList &arguments)
{
    const Own_options options(arguments);
    if (options.parser.isSet(options.help))
        return options.parser.helpText();
    if (options.parser.isSet(options.version))
        return QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion()
               + '\n';
    return {};
}
