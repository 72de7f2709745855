#include "regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

// "larger than 16 MiB", or in bytes for a limit of no whole MiB.
QString limit_text(qint64 limit)
{
    constexpr qint64 mib = qint64(1) << 20;
    if (limit % mib == 0)
        return QString("larger than %1 MiB").arg(limit / mib);
    return QString("larger than %1 bytes").arg(limit);
}

} // namespace

std::optional<QByteArray> read_regular_file(const QString &path, qint64 limit,
                                            Read_failure &failure)
{
    // Where there is nothing, the open below says so in the system's words.
    const QFileInfo info(path);
    if (info.isDir()) {
        failure = {qt_error_string(EISDIR), EISDIR};
        return std::nullopt;
    }
    if (info.exists() && !info.isFile()) {
        failure = {QStringLiteral("is not a regular file"), 0};
        return std::nullopt;
    }
    if (info.size() > limit) {
        failure = {limit_text(limit), EFBIG};
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = {file.errorString(), 0};
        return std::nullopt;
    }
    // The file may have grown since it was asked about.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        failure = {file.errorString(), 0};
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        failure = {limit_text(limit), EFBIG};
        return std::nullopt;
    }
    return bytes;
}
