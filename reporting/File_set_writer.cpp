#include "File_set_writer.h"

#include "file_system.h"
#include "whole_file.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The writers' own hidden files in the folder: the lock, the journal, and the
// temporary and set-aside copies, ".NAME.HEX.new" and ".NAME.HEX.old".
const QString lock_name = u".file-set.lock"_s;
const QString journal_name = u".file-set.journal"_s;
const QString removal_lock_name = lock_name + u".rmlock"_s;

// Told by hand, not by a regular expression: the toolkit keeps a matcher's
// stack per thread, and under Wine a MinGW build crashed freeing it when a
// writer's thread, not one of the toolkit's, ended.
bool is_leftover(const QString &name)
{
    // ".N.H.new" at the least.
    if (name.size() < 8 || !name.startsWith(u'.')
        || !(name.endsWith(u".new"_s) || name.endsWith(u".old"_s)))
        return false;
    const QStringView stem = QStringView(name).sliced(1, name.size() - 5);
    const qsizetype dot = stem.lastIndexOf(u'.');
    if (dot < 1 || dot == stem.size() - 1)
        return false;
    return std::all_of(stem.begin() + dot + 1, stem.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// The journal: its opening line, a line for each file of the set in the order
// they go in place, "NAME/TEMPORARY/ASIDE/SIZE/SHA-256" (ASIDE empty where
// there was no earlier file), then the closing line, without which it is not
// whole and no rename has been made.
const QByteArray journal_opening = "homework file set 1\n";
const QByteArray journal_closing = "end\n";
constexpr qint64 journal_size_limit = 1024 * 1024;

struct Planned_move
{
    QString name;
    QString temporary;
    QString aside;
    qint64 size = 0;
    QByteArray sha256; // in hex
};

QByteArray sha256_of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<QList<Planned_move>> parse_journal(const QByteArray &text)
{
    if (!text.startsWith(journal_opening) || !text.endsWith(journal_closing))
        return std::nullopt;
    const QByteArray body = text.sliced(journal_opening.size(), text.size() - journal_opening.size()
                                                                    - journal_closing.size());
    QList<Planned_move> moves;
    for (const QByteArray &line : body.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('/');
        if (fields.size() != 5)
            return std::nullopt;
        Planned_move move{QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]),
                          QString::fromUtf8(fields[2]), 0, fields[4]};
        bool number = false;
        move.size = fields[3].toLongLong(&number);
        // Only the writers' own files are ever moved from.
        if (!number || move.name.isEmpty() || move.name.startsWith(u'.')
            || !is_leftover(move.temporary) || (!move.aside.isEmpty() && !is_leftover(move.aside)))
            return std::nullopt;
        moves.append(move);
    }
    return moves;
}

// Whether a regular file holds the bytes of the size and hash given.
bool holds(const QString &path, qint64 size, const QByteArray &sha256)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != size)
        return false;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) && hash.result().toHex() == sha256;
}

bool is_regular(const QString &path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

// Removes a file even where a read-only flag forbids it (Windows).
void remove_file(const QString &path)
{
    if (QFile::remove(path))
        return;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner
                                    | QFileDevice::WriteUser);
    QFile::remove(path);
}

// What a writer killed in the folder left: its swap completed when every new
// file is there whole, else the earlier files put back; then every hidden file
// of the writers' naming removed. Done under the folder's lock.
void settle_folder(const QString &folder)
{
    const QDir dir(folder);
    QFile journal(dir.filePath(journal_name));
    if (is_regular(journal.fileName()) && journal.open(QIODevice::ReadOnly)) {
        if (const std::optional<QList<Planned_move>> moves =
                parse_journal(journal.read(journal_size_limit))) {
            const auto whole = [&](const Planned_move &move) {
                return holds(dir.filePath(move.temporary), move.size, move.sha256)
                       || holds(dir.filePath(move.name), move.size, move.sha256);
            };
            const bool complete = std::all_of(moves->begin(), moves->end(), whole);
            for (const Planned_move &move : *moves) {
                const QString target = dir.filePath(move.name);
                const QString temporary = dir.filePath(move.temporary);
                const QString aside = dir.filePath(move.aside);
                if (complete) {
                    if (holds(temporary, move.size, move.sha256))
                        replace_file(temporary, target);
                } else if (!move.aside.isEmpty()) {
                    if (is_regular(aside))
                        replace_file(aside, target);
                } else if (holds(target, move.size, move.sha256)) {
                    // There was no earlier file: the new one goes.
                    remove_file(target);
                }
            }
        }
        journal.close();
    }
    const QFileInfoList hidden = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : hidden) {
        if (is_leftover(entry.fileName()))
            remove_file(entry.filePath());
    }
    // The lock of a removal of a stale lock, which a writer killed while it
    // took over that lock left; no other takes one over while this one holds
    // the folder's.
    if (is_regular(dir.filePath(removal_lock_name)))
        remove_file(dir.filePath(removal_lock_name));
    remove_file(journal.fileName());
    sync_folder(QFile::encodeName(folder).constData());
}

// Why a target may not be replaced, or empty. Looks at the path itself, not
// at what a link points to.
QString refusal(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return u"is a link"_s;
    if (info.exists() && !info.isFile())
        return u"is not a regular file"_s;
    return {};
}

bool is_taken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A hidden name beside the target that nothing holds yet.
QString unused_name(const QDir &folder, const QString &name, const QString &kind)
{
    QString path;
    do {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16);
        path = folder.filePath(u"."_s + name + u"."_s + suffix + u"."_s + kind);
    } while (is_taken(path));
    return path;
}

// A failure with the system's error number and its words, or `otherwise`
// where there is no number.
File_set_writer::Failure system_failure(const QString &name, int error, const QString &otherwise)
{
    return {name, error != 0 ? qt_error_string(error) : otherwise, error, false};
}

// A failure of the file's last operation, which was begun with errno cleared:
// called at once, before anything else can set errno.
File_set_writer::Failure file_failure(const QString &name, const QFile &file,
                                      const QString &otherwise)
{
    const int error = last_file_error();
    return system_failure(name, error,
                          file.error() != QFileDevice::NoError ? file.errorString() : otherwise);
}

// A lock that names no owner is taken over once it is this old: a writer
// killed between making its lock and writing its process id into it left it.
// A lock whose owner runs is never taken over, however old: the owner holds
// the system's lock on the file too.
constexpr int unowned_lock_ms = 1000;

// Takes the folder's lock, waiting up to `wait` for another writer; a lock
// whose owner is gone is taken over.
std::optional<File_set_writer::Failure> take_lock(QLockFile &lock, const QString &name,
                                                  std::chrono::milliseconds wait)
{
    lock.setStaleLockTime(unowned_lock_ms);
    errno = 0;
    if (lock.tryLock(wait))
        return std::nullopt;
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        return File_set_writer::Failure{name, u"another program is writing in the folder"_s, 0,
                                        true};
    case QLockFile::PermissionError:
        return system_failure(name, EACCES, {});
    default:
        return system_failure(name, last_file_error(), u"the folder cannot be locked"_s);
    }
}

} // namespace

File_set_writer::File_set_writer(QString folder, Fault fault, std::chrono::milliseconds lock_wait) :
    folder(std::move(folder)), fault(std::move(fault)), lock_wait(lock_wait)
{}

void File_set_writer::add(const QString &name, QByteArray bytes)
{
    Entry entry;
    entry.name = name;
    entry.bytes = std::move(bytes);
    entries.append(std::move(entry));
}

void File_set_writer::add_png(const QString &name, const QImage &image)
{
    Entry entry;
    entry.name = name;
    QBuffer buffer(&entry.bytes);
    entry.encoded = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
    buffer.close();
    entries.append(std::move(entry));
}

std::optional<File_set_writer::Failure> File_set_writer::commit()
{
    for (const Entry &entry : std::as_const(entries)) {
        if (!entry.encoded)
            return Failure{entry.name, u"cannot be encoded as PNG"_s};
        if (const QString why = refusal(path_of(entry.name)); !why.isEmpty())
            return Failure{entry.name, why};
    }
    if (entries.isEmpty())
        return std::nullopt;
    if (!QFileInfo(folder).isDir())
        return Failure{entries.first().name, u"the folder does not exist"_s};

    QLockFile lock(path_of(lock_name));
    if (std::optional<Failure> failure = take_lock(lock, entries.first().name, lock_wait))
        return failure;
    settle_folder(folder);
    return write_set();
}

std::optional<File_set_writer::Failure> File_set_writer::settle()
{
    QLockFile lock(path_of(lock_name));
    if (std::optional<Failure> failure = take_lock(lock, QString(), lock_wait))
        return failure;
    settle_folder(folder);
    return std::nullopt;
}

std::optional<File_set_writer::Failure> File_set_writer::write_set()
{
    for (Entry &entry : entries) {
        if (std::optional<Failure> failure = write_temporary(entry)) {
            discard_temporaries();
            return failure;
        }
    }
    if (std::optional<Failure> failure = write_journal()) {
        discard_temporaries();
        remove_journal();
        return failure;
    }
    for (Entry &entry : entries) {
        if (std::optional<Failure> failure = put_in_place(entry)) {
            roll_back();
            discard_temporaries();
            remove_journal();
            return failure;
        }
    }
    remove_asides();
    remove_journal();
    return std::nullopt;
}

QString File_set_writer::path_of(const QString &name) const
{
    return QDir(folder).filePath(name);
}

int File_set_writer::failing(Step step, const QString &name) const
{
    return fault ? fault(step, name) : 0;
}

std::optional<File_set_writer::Failure> File_set_writer::write_temporary(Entry &entry)
{
    // Unbuffered: a failed write is the system's own, with its error number.
    QFile file(unused_name(QDir(folder), entry.name, u"new"_s));
    if (const int error = failing(Step::Create, entry.name))
        return system_failure(entry.name, error, {});
    errno = 0;
    // NewOnly: never opens what another has put at the name meanwhile, a link above all.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return file_failure(entry.name, file, u"cannot be created"_s);
    entry.temporary = file.fileName();
    if (const int error = failing(Step::Write, entry.name))
        return system_failure(entry.name, error, {});
    errno = 0;
    if (file.write(entry.bytes) != entry.bytes.size())
        return file_failure(entry.name, file, u"cannot be written whole"_s);
    if (const int error = failing(Step::Flush, entry.name))
        return system_failure(entry.name, error, {});
    errno = 0;
    if (!file.flush() || !sync_file(file.handle()))
        return file_failure(entry.name, file, u"cannot be flushed"_s);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return file_failure(entry.name, file, file.errorString());
    return std::nullopt;
}

// The planned moves, synced to the disk with the folder's new names before
// the first rename, so that whatever stops the writer from then on, the next
// one knows what to complete or put back.
std::optional<File_set_writer::Failure> File_set_writer::write_journal()
{
    const QString &first = entries.first().name;
    QByteArray text = journal_opening;
    for (Entry &entry : entries) {
        if (QFileInfo::exists(path_of(entry.name)))
            entry.aside = unused_name(QDir(folder), entry.name, u"old"_s);
        text +=
            entry.name.toUtf8() + '/' + QFileInfo(entry.temporary).fileName().toUtf8() + '/'
            + (entry.aside.isEmpty() ? QByteArray() : QFileInfo(entry.aside).fileName().toUtf8())
            + '/' + QByteArray::number(entry.bytes.size()) + '/' + sha256_of(entry.bytes) + '\n';
    }
    text += journal_closing;
    if (const int error = failing(Step::Journal, first))
        return system_failure(first, error, {});
    // NewOnly, as for the set's files: the settling before removed any journal.
    QFile journal(path_of(journal_name));
    errno = 0;
    if (!journal.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
        || journal.write(text) != text.size() || !sync_file(journal.handle()))
        return file_failure(first, journal, u"the journal cannot be written"_s);
    journal.close();
    errno = 0;
    if (!sync_folder(QFile::encodeName(folder).constData()))
        return system_failure(first, last_file_error(), u"the folder cannot be synced"_s);
    return std::nullopt;
}

std::optional<File_set_writer::Failure> File_set_writer::put_in_place(Entry &entry)
{
    const QString target = path_of(entry.name);
    // Checked again: the folder may have changed while the set was written.
    if (const QString why = refusal(target); !why.isEmpty())
        return Failure{entry.name, why};
    if (QFileInfo::exists(target)) {
        if (entry.aside.isEmpty())
            entry.aside = unused_name(QDir(folder), entry.name, u"old"_s);
        QFile earlier(target);
        if (const int error = failing(Step::Set_aside, entry.name))
            return system_failure(entry.name, error, {});
        errno = 0;
        if (!earlier.rename(entry.aside))
            return file_failure(entry.name, earlier, u"cannot be set aside"_s);
        entry.set_aside = true;
    }
    QFile written(entry.temporary);
    if (const int error = failing(Step::Put_in_place, entry.name))
        return system_failure(entry.name, error, {});
    errno = 0;
    if (!written.rename(target))
        return file_failure(entry.name, written, u"cannot be put in place"_s);
    entry.temporary.clear();
    entry.placed = true;
    return std::nullopt;
}

// Puts the earlier files back, the last replaced first.
void File_set_writer::roll_back()
{
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const QString target = path_of(entry->name);
        if (entry->placed)
            QFile::remove(target);
        if (entry->set_aside)
            QFile::rename(entry->aside, target);
        entry->placed = false;
        entry->set_aside = false;
    }
}

void File_set_writer::discard_temporaries()
{
    for (Entry &entry : entries) {
        if (!entry.temporary.isEmpty())
            QFile::remove(entry.temporary);
        entry.temporary.clear();
    }
}

void File_set_writer::remove_asides()
{
    for (Entry &entry : entries) {
        if (entry.set_aside)
            remove_file(entry.aside);
        entry.set_aside = false;
    }
}

void File_set_writer::remove_journal()
{
    remove_file(path_of(journal_name));
    sync_folder(QFile::encodeName(folder).constData());
}
