#include "batch/Batch_options.h"
#include "batch/Batch_runner.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Only a report paints (its histograms), so only a report needs a GUI
    // application; the offscreen platform spares it a display.
    const Batch_parse parsed = parse_batch_options(arguments);
    const bool paints = parsed.outcome == Batch_parse::Run && !parsed.options.report_dir.isEmpty();
    std::unique_ptr<QCoreApplication> app;
    if (paints) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName("homework-batch");

    const Batch_outcome outcome = run_batch(QCoreApplication::arguments());
    std::fputs(outcome.out.toUtf8().constData(), stdout);
    std::fputs(outcome.err.toUtf8().constData(), stderr);
    return outcome.exit_code;
}
