#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

// One file written whole, or left as it was.
//
// A regular file, or a name nothing holds yet, is written to a temporary file
// beside it, "<name>.homework-<pid>.tmp", synced to the disk and only then
// renamed over it; such a file that a process no longer running left beside
// the target is removed first. A link to a regular file is followed, and the
// file it names replaced. A FIFO or a device (/dev/null, a terminal) is
// written in place, never replaced. A folder, or a link to nothing, is
// refused before anything is written.

struct Whole_file_failure
{
    QString reason; // the system's own words where it gave them
    int error = 0;  // the system's error number, 0 where none is known
};

// Asked before each write of `count` bytes from `offset` of the bytes: it may
// lower count, as a system that writes less than asked does, or give a system
// error number (ENOSPC, EIO, ...) that fails that write as the system would;
// 0 lets it go on. The tests' seam for full disks and short writes.
using Write_fault = std::function<int(qint64 offset, qint64 &count)>;

// The same, the bytes given a piece at a time as they are made: nothing is in
// place before commit(), and a writer that goes uncommitted leaves the target
// as it was (a FIFO or a device has what was written).
class Whole_file_writer
{
public:
    explicit Whole_file_writer(Write_fault fault = {});
    ~Whole_file_writer();
    Whole_file_writer(const Whole_file_writer &) = delete;
    Whole_file_writer &operator=(const Whole_file_writer &) = delete;

    // Each empty when it did what it says; after a failure the others fail too.
    std::optional<Whole_file_failure> open(const QString &path);
    std::optional<Whole_file_failure> append(QByteArrayView bytes);
    std::optional<Whole_file_failure> commit();

private:
    std::optional<Whole_file_failure> failed(Whole_file_failure failure);
    // Closes the file; a temporary one is removed.
    void discard();

    Write_fault fault;
    std::unique_ptr<QFile> file;
    QString target; // empty for a file written in place
    qint64 written = 0;
    std::optional<Whole_file_failure> failure;
};

// Empty when every byte is in place.
std::optional<Whole_file_failure> write_whole_file(const QString &path, const QByteArray &bytes,
                                                   const Write_fault &fault = {});

// Renames over what is at `to`: at once where the system replaces on rename,
// else removing it first.
bool replace_file(const QString &from, const QString &to);

// The temporary file's name beside a target of that name, for the process.
QString whole_file_temporary(const QString &target_name, long long pid);
