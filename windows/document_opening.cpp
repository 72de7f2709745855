#include "document_opening.h"

#include <QUrl>

#ifdef Q_OS_LINUX
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>
#else
#include <QDesktopServices>
#endif

void open_document(const QUrl &document, QObject *owner, Opened opened,
                   std::chrono::milliseconds patience)
{
#ifdef Q_OS_LINUX
    // QDesktopServices says true once xdg-open has started, whether or not
    // it then finds a program for the document.
    auto *process = new QProcess(owner);
    // A browser the opener starts keeps these when the opener ends.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto pending = std::make_shared<Opened>(std::move(opened));
    // The first answer is the one told.
    auto tell = [pending](bool answer) {
        if (*pending)
            std::exchange(*pending, {})(answer);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, tell](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         tell(false);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, tell](int code, QProcess::ExitStatus status) {
                         tell(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QTimer::singleShot(patience, process, [tell] { tell(true); });
    process->start(QStringLiteral("xdg-open"),
                   {document.isLocalFile() ? document.toLocalFile() : document.toString()});
#else
    Q_UNUSED(owner);
    Q_UNUSED(patience);
    opened(QDesktopServices::openUrl(document));
#endif
}
