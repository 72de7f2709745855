#include "whole_file.h"

#include "file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString temporary_infix = u".homework-"_s;
const QString temporary_suffix = u".tmp"_s;

// A piece of the bytes per write: the seam, and a system that writes less,
// see each.
constexpr qint64 piece = qint64(1) << 20;

Whole_file_failure system_failure(int error, const QString &otherwise)
{
    return {error != 0 ? qt_error_string(error) : otherwise, error};
}

// The failure of the file's last operation, which was begun with errno
// cleared: called at once, before anything else can set errno.
Whole_file_failure file_failure(const QFile &file, const QString &otherwise)
{
    const int error = last_file_error();
    return system_failure(error,
                          file.error() != QFileDevice::NoError ? file.errorString() : otherwise);
}

// The process id in a temporary file's name beside the target, or -1 for
// any other name.
long long leftover_pid(const QString &name, const QString &target_name)
{
    const QString prefix = target_name + temporary_infix;
    if (!name.startsWith(prefix) || !name.endsWith(temporary_suffix))
        return -1;
    const QStringView digits = QStringView(name).sliced(
        prefix.size(), name.size() - prefix.size() - temporary_suffix.size());
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        }))
        return -1;
    bool number = false;
    const long long pid = digits.toLongLong(&number);
    return number ? pid : -1;
}

// The temporary files of the target that processes no longer running left;
// those of this process are its own earlier failures.
void remove_leftovers(const QDir &folder, const QString &target_name)
{
    const long long own = QCoreApplication::applicationPid();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const long long pid = leftover_pid(name, target_name);
        if (pid >= 0 && (pid == own || !process_runs(pid)))
            QFile::remove(folder.filePath(name));
    }
}

} // namespace

bool replace_file(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    QFile::remove(to);
    return QFile::rename(from, to);
}

QString whole_file_temporary(const QString &target_name, long long pid)
{
    return target_name + temporary_infix + QString::number(pid) + temporary_suffix;
}

Whole_file_writer::Whole_file_writer(Write_fault fault) : fault(std::move(fault))
{}

Whole_file_writer::~Whole_file_writer()
{
    discard();
}

void Whole_file_writer::discard()
{
    if (file && !target.isEmpty()) {
        file->close();
        QFile::remove(file->fileName());
    }
    file.reset();
}

std::optional<Whole_file_failure> Whole_file_writer::failed(Whole_file_failure why)
{
    failure = why;
    discard();
    return failure;
}

std::optional<Whole_file_failure> Whole_file_writer::open(const QString &path)
{
    if (failure)
        return failure;
    // Tells of what a link names, and of the link itself by isSymLink().
    const QFileInfo info(path);
    if (info.isDir())
        return failed(system_failure(EISDIR, {}));
    if (info.isSymLink() && !info.exists())
        return failed({u"is a link to nothing"_s, 0});
    if (info.exists() && !info.isFile()) {
        // A FIFO or a device: its own write errors are the failures.
        file = std::make_unique<QFile>(path);
        errno = 0;
        if (!file->open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return failed(file_failure(*file, u"cannot be opened"_s));
        return std::nullopt;
    }
    target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QFileInfo in_place(target);
    const QDir folder = in_place.absoluteDir();
    if (!folder.exists())
        return failed(system_failure(ENOENT, {}));
    remove_leftovers(folder, in_place.fileName());
    // Unbuffered: a failed write is the system's own, with its error number;
    // NewOnly: never opens what another has put at the name meanwhile.
    file = std::make_unique<QFile>(folder.filePath(
        whole_file_temporary(in_place.fileName(), QCoreApplication::applicationPid())));
    errno = 0;
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // Another's file may stand at the name: it is not this writer's to remove.
        const Whole_file_failure why = file_failure(*file, u"cannot be created"_s);
        file.reset();
        return failed(why);
    }
    return std::nullopt;
}

std::optional<Whole_file_failure> Whole_file_writer::append(QByteArrayView bytes)
{
    if (failure)
        return failure;
    if (!file)
        return failed({u"not open"_s, 0});
    qint64 offset = 0;
    while (offset < bytes.size()) {
        qint64 count = std::min(piece, bytes.size() - offset);
        if (fault) {
            if (const int error = fault(written + offset, count))
                return failed(system_failure(error, {}));
        }
        errno = 0;
        const qint64 done = count > 0 ? file->write(bytes.data() + offset, count) : 0;
        if (done <= 0)
            return failed(file_failure(*file, u"cannot be written"_s));
        offset += done;
    }
    written += offset;
    return std::nullopt;
}

std::optional<Whole_file_failure> Whole_file_writer::commit()
{
    if (failure)
        return failure;
    if (!file)
        return failed({u"not open"_s, 0});
    errno = 0;
    if (!file->flush() || (!target.isEmpty() && !sync_file(file->handle())))
        return failed(file_failure(*file, u"cannot be flushed"_s));
    file->close();
    if (file->error() != QFileDevice::NoError)
        return failed(file_failure(*file, file->errorString()));
    const std::unique_ptr<QFile> written_file = std::move(file);
    if (target.isEmpty())
        return std::nullopt;
    const QFileInfo earlier(target);
    if (earlier.exists())
        QFile::setPermissions(written_file->fileName(), earlier.permissions());
    errno = 0;
    if (!replace_file(written_file->fileName(), target)) {
        const int error = last_file_error();
        QFile::remove(written_file->fileName());
        failure = system_failure(error, u"cannot be put in place"_s);
        return failure;
    }
    sync_folder(QFile::encodeName(earlier.absolutePath()).constData());
    return std::nullopt;
}

std::optional<Whole_file_failure> write_whole_file(const QString &path, const QByteArray &bytes,
                                                   const Write_fault &fault)
{
    Whole_file_writer writer(fault);
    if (std::optional<Whole_file_failure> failure = writer.open(path))
        return failure;
    if (std::optional<Whole_file_failure> failure = writer.append(bytes))
        return failure;
    return writer.commit();
}
