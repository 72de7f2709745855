/*
 * Parses the program's own options out of an argument list that also holds the toolkit's. Each
 * query builds a fresh Own_options and shares no state with the others, so they can be called in
 * any order.
 */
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
    QCommandLineOption grading{"grading",
                               "Opens the teacher's window, which grades a table of variants."};

    explicit Own_options(const QStringList &arguments)
    {
        parser.setApplicationDescription(
            "Opens the reliability homework's main window, or with --grading the teacher's.\n"
            "Any other argument goes to the Qt toolkit, as -platform offscreen or -style\n"
            "fusion do.");
        // The toolkit's own single-dash words (-platform, -qwindowgeometry) are
        // no clusters of one-letter options, so none of them reads as -h or -v.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Options go in before parse(), which recognises only those added by then. parse() is used
        // because process() would end the program at an unknown option.
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(grading);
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
    // Help is tested first: given both -h and -v, the answer is the help alone.
    if (options.parser.isSet(options.help))
        return options.parser.helpText();
    // Name and version come from QCoreApplication, so they must be set before this call to show
    // here.
    if (options.parser.isSet(options.version))
        return QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion()
               + '\n';
    return {};
}

bool grading_window_asked(const QStringList &arguments)
{
    const Own_options options(arguments);
    return options.parser.isSet(options.grading);
}
