#include "report_place.h"

#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString first_fragment = u"report1_variant.txt"_s;

QString &set_documents()
{
    static QString folder;
    return folder;
}

} // namespace

bool holds_fragments(const QString &folder)
{
    return QFileInfo::exists(QDir(folder).filePath(first_fragment));
}

QString documents_folder()
{
    if (!set_documents().isEmpty())
        return set_documents();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void set_documents_folder(const QString &folder)
{
    set_documents() = folder;
}

QString work_folder()
{
    return QDir(documents_folder()).filePath(work_folder_name);
}

Report_place report_place(const QString &current_folder)
{
    if (holds_fragments(current_folder))
        return {current_folder, current_folder, false};
    const QString own = work_folder();
    return {own, own, true};
}

Report_outcome prepare_work_folder(const QString &folder)
{
    const QDir work(folder);
    if (!work.mkpath(report_folder_name))
        return {Report_outcome::Kind::Open_error, report_document_name, {}};
    const QDir builtin(builtin_fragments_folder);
    for (const QString &name : builtin.entryList(QDir::Files, QDir::Name)) {
        // A name that stands there as anything, a folder or a broken link
        // too, is the user's: reading it tells what is wrong with it.
        const QFileInfo there(work.filePath(name));
        if (there.exists() || there.isSymLink())
            continue;
        QFile source(builtin.filePath(name));
        if (!source.open(QIODevice::ReadOnly))
            return {Report_outcome::Kind::Write_error, name, source.errorString()};
        // Written whole or not at all, with the user's own permissions: the
        // built-in file is read-only, and a copy of it would be too.
        const QByteArray bytes = source.readAll();
        if (bytes.size() != source.size())
            return {Report_outcome::Kind::Write_error, name, source.errorString()};
        if (const std::optional<Whole_file_failure> failure =
                write_whole_file(there.filePath(), bytes))
            return {Report_outcome::Kind::Write_error, name, failure->reason, failure->error};
    }
    return {Report_outcome::Kind::Written, {}, {}};
}
