#include "Batch_runner.h"
#include "Run_progress.h"
#include "checking.h"
#include "file_system.h"
#include "grading.h"
#include "simulation/Batch_options.h"
#include "windows_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

namespace {

// A closed standard stream would lend its number to the next file the
// program opens, and the results would go there: each closed one is held on
// /dev/null, opened for reading only, so that writing to it fails as it should.
void hold_closed_streams()
{
#ifdef Q_OS_UNIX
    for (int fd = 0; fd <= 2; ++fd) {
        // open takes the lowest free number: this one, the lower ones being open by now.
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", O_RDONLY);
    }
#endif
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The private runtime folders, "homework-batch-PID-XXXXXX" in the temporary
// folder, PID their owner's process id.
const QString runtime_folder_prefix = QStringLiteral("homework-batch-");

// Removes the private runtime folders of earlier runs whose owner no longer
// runs: a killed run could not remove its own. Only the user's own are looked
// at, as `own` is.
void remove_orphaned_runtime_folders(const QString &own)
{
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(runtime_folder_prefix + QStringLiteral("(\\d+)-\\w+")));
    const QFileInfo own_info(own);
    const QFileInfoList folders = QDir(own_info.path())
                                      .entryInfoList({runtime_folder_prefix + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        const QRegularExpressionMatch match = name.match(folder.fileName());
        if (match.hasMatch() && folder.ownerId() == own_info.ownerId()
            && folder.filePath() != own_info.filePath()
            && !process_runs(match.captured(1).toLongLong()))
            QDir(folder.filePath()).removeRecursively();
    }
}
#endif

// A GUI application looks in the user's runtime folder for a sandbox's marker
// when it picks its platform theme. Where the session names no such folder
// (XDG_RUNTIME_DIR unset: su, cron, a container) the toolkit makes
// /tmp/runtime-USER and warns on standard error. A report's run gets a private
// runtime folder of its own instead, for its life, as the XDG rules allow:
// made with mode 0700 and removed at the end, or by the next run where this
// one was killed.
std::unique_ptr<QTemporaryDir> private_runtime_folder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        auto folder = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath())
                .filePath(runtime_folder_prefix
                          + QString::number(QCoreApplication::applicationPid())
                          + QStringLiteral("-XXXXXX")));
        if (folder->isValid()) {
            remove_orphaned_runtime_folders(folder->path());
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
            return folder;
        }
    }
#endif
    return nullptr;
}

// The platform a report paints on, whatever QT_QPA_PLATFORM says: an inherited
// xcb without a display, or a name the toolkit lacks, would abort the command.
// Offscreen needs no display and takes its fonts from fontconfig; on Windows
// it has no fonts, and the windows platform paints without showing a window.
#ifdef Q_OS_WIN
constexpr char batch_platform[] = "windows";
#else
constexpr char batch_platform[] = "offscreen";
#endif

// Writes the whole text by its length, a NUL of a cell too, and flushes it;
// false when that failed, with the reason.
bool put(const QByteArray &bytes, std::FILE *stream, QString &reason)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream)
            == std::size_t(bytes.size())
        && std::fflush(stream) == 0 && !std::ferror(stream))
        return true;
    reason = errno != 0 ? qt_error_string(errno) : QStringLiteral("write error");
    return false;
}

bool put(const QString &text, std::FILE *stream, QString &reason)
{
    return put(text.toUtf8(), stream, reason);
}

} // namespace

int main(int argc, char *argv[])
{
    hold_closed_streams();
#ifdef _WIN32
    // The results and the messages are written as UTF-8 (Russian group names, λ, σ):
    // the console shows them so only in its UTF-8 code page.
    SetConsoleOutputCP(CP_UTF8);
#endif
    QCoreApplication::setApplicationName("homework-batch");
    QCoreApplication::setApplicationVersion(HOMEWORK_VERSION);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Only a report paints (its histograms), so only a report needs a GUI
    // application, on batch_platform whatever the session names.
    const Batch_parse parsed = parse_batch_options(arguments);
    const bool paints = parsed.outcome == Batch_parse::Run && !parsed.options.report_dir.isEmpty();
    std::unique_ptr<QTemporaryDir> runtime_folder;
    std::unique_ptr<QCoreApplication> app;
    if (paints) {
        runtime_folder = private_runtime_folder();
        qputenv("QT_QPA_PLATFORM", batch_platform);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    // Long work shows how far it got on a terminal's standard error, and work
    // expected to take long says so first. Ctrl-C stops it at once, as the
    // system's default for the signal does. Where no one watches, the work is
    // not asked how far it got: a table's rows are then not counted first.
    const bool watched = is_terminal(stderr);
    if (parsed.outcome == Batch_parse::Run && watched) {
        if (const double seconds = expected_seconds(parsed.options); seconds > long_work_seconds)
            std::fputs(long_work_notice(seconds).toUtf8().constData(), stderr);
    }
    Run_progress progress(stderr, parsed.options.runs);
    QElapsedTimer timer;
    timer.start();
    // A table's rows show the rows done, once the table is read.
    std::optional<Run_progress> rows_progress;
    const Runs_progress runs_progress = [&](int done, double least_share) {
        progress.update(done, least_share, double(timer.nsecsElapsed()) / 1e9);
    };
    const Rows_progress table_progress = [&](int done, int rows) {
        if (!rows_progress)
            rows_progress.emplace(stderr, rows, Run_progress::Counted::rows);
        rows_progress->update(done, 0.0, double(timer.nsecsElapsed()) / 1e9);
    };
    const Batch_outcome outcome =
        !parsed.options.check_dirs.isEmpty()
            ? run_check(QCoreApplication::arguments(), watched ? table_progress : Rows_progress())
        : parsed.options.variants_file.isEmpty()
            ? run_batch(QCoreApplication::arguments(), watched ? runs_progress : Runs_progress())
            : run_grading(
                QCoreApplication::arguments(), watched ? table_progress : Rows_progress(),
                // A table's rows go out as they are graded, not kept to the end.
                [](const QByteArray &bytes, QString &reason) { put(bytes, stdout, reason); });
    progress.finish();
    if (rows_progress)
        rows_progress->finish();
    QString reason;
    const bool written = put(outcome.out, stdout, reason);
    QString unused;
    put(outcome.err, stderr, unused);
    if (!written) {
        put("homework-batch: cannot write the results: " + reason + "\n", stderr, unused);
        return 1;
    }
    return outcome.exit_code;
}
