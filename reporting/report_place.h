#pragma once

#include "report_assembly.h"

#include <QString>

// Where a report is made: from the fragment set of the current folder when it
// holds one (a teacher's set wins), else in a working folder of the user's own.

// The shipped fragment set, built into the programs.
inline const QString builtin_fragments_folder = QStringLiteral(":/templates");
// The user's working folder, in the documents folder.
inline const QString work_folder_name = QStringLiteral("Домашнее задание по надёжности");

// Whether the folder holds a fragment set: its first fragment is there.
bool holds_fragments(const QString &folder);

// The folder the working folder is made in: the one set for this process,
// else the system's documents folder (the home folder where the system names
// none).
QString documents_folder();
// Sets the documents folder for this process; an empty one gives the
// system's back. Where the system, not HOME, names the documents folder
// (Windows, macOS), this is how a test keeps the user's own out of reach.
void set_documents_folder(const QString &folder);

// The user's working folder: work_folder_name in the documents folder.
QString work_folder();

struct Report_place
{
    QString fragments; // the folder the fragments are read from
    QString output;    // the folder whose report/ the report goes into
    bool own = false;  // the user's working folder, not the current one
};

// The current folder when it holds a fragment set, else the user's working folder.
Report_place report_place(const QString &current_folder);

// Makes the working folder and its report/ folder where they are missing and
// copies in each built-in fragment the folder lacks; the fragments there are
// kept as they are, since the user may have edited them. Written, or
// Open_error with report_document_name when a folder cannot be made, or
// Write_error with the fragment that could not be copied (names relative to
// the working folder).
Report_outcome prepare_work_folder(const QString &folder);
