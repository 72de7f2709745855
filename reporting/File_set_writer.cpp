#include "File_set_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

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

QString reason_of(const QFile &file, const QString &otherwise)
{
    return file.error() != QFileDevice::NoError ? file.errorString() : otherwise;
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

} // namespace

File_set_writer::File_set_writer(QString folder, Fault fault) :
    folder(std::move(folder)), fault(std::move(fault))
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
    if (!entries.isEmpty() && !QFileInfo(folder).isDir())
        return Failure{entries.first().name, u"the folder does not exist"_s};

    for (Entry &entry : entries) {
        if (std::optional<Failure> failure = write_temporary(entry)) {
            discard_temporaries();
            return failure;
        }
    }
    for (Entry &entry : entries) {
        if (std::optional<Failure> failure = put_in_place(entry)) {
            roll_back();
            discard_temporaries();
            return failure;
        }
    }
    remove_asides();
    return std::nullopt;
}

QString File_set_writer::path_of(const QString &name) const
{
    return QDir(folder).filePath(name);
}

bool File_set_writer::failing(Step step, const Entry &entry) const
{
    return fault && fault(step, entry.name);
}

std::optional<File_set_writer::Failure> File_set_writer::write_temporary(Entry &entry)
{
    QFile file(unused_name(QDir(folder), entry.name, u"new"_s));
    // NewOnly: never opens what another has put at the name meanwhile, a link above all.
    if (failing(Step::Create, entry) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Failure{entry.name, reason_of(file, u"cannot be created"_s)};
    entry.temporary = file.fileName();
    if (failing(Step::Write, entry) || file.write(entry.bytes) != entry.bytes.size())
        return Failure{entry.name, reason_of(file, u"cannot be written whole"_s)};
    if (failing(Step::Flush, entry) || !file.flush())
        return Failure{entry.name, reason_of(file, u"cannot be flushed"_s)};
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Failure{entry.name, file.errorString()};
    return std::nullopt;
}

std::optional<File_set_writer::Failure> File_set_writer::put_in_place(Entry &entry)
{
    const QString target = path_of(entry.name);
    // Checked again: the folder may have changed while the set was written.
    if (const QString why = refusal(target); !why.isEmpty())
        return Failure{entry.name, why};
    if (QFileInfo::exists(target)) {
        QFile earlier(target);
        const QString aside = unused_name(QDir(folder), entry.name, u"old"_s);
        if (failing(Step::Set_aside, entry) || !earlier.rename(aside))
            return Failure{entry.name, reason_of(earlier, u"cannot be set aside"_s)};
        entry.aside = aside;
    }
    QFile written(entry.temporary);
    if (failing(Step::Put_in_place, entry) || !written.rename(target))
        return Failure{entry.name, reason_of(written, u"cannot be put in place"_s)};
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
        if (!entry->aside.isEmpty())
            QFile::rename(entry->aside, target);
        entry->placed = false;
        entry->aside.clear();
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
        if (!entry.aside.isEmpty())
            remove_file(entry.aside);
        entry.aside.clear();
    }
}
