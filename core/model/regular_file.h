#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Why a file was not read.
struct Read_failure
{
    QString reason; // the system's own words where it gave them
    int error = 0;  // the system's error number, 0 where none is known
};

// The bytes of a regular file, or of the one a link names, up to `limit`.
// Anything else, a folder, a FIFO or a device, is refused before it is
// opened, since a FIFO would hold the open forever and a device may never
// end; a file past the limit is refused, saying the limit.
std::optional<QByteArray> read_regular_file(const QString &path, qint64 limit,
                                            Read_failure &failure);
