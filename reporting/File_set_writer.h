#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QImage;

// Writes a set of files into one folder so that afterwards the folder holds
// either the whole new set or, after any failure, exactly what it held before.
// Every file is first written whole to a temporary file beside its target;
// only then are they put in place, in the order they were added, the earlier
// ones kept aside until the last is in place. A target that is a link or
// anything but a regular file is refused before anything is written: renaming
// over it, or writing beside what it points to, could replace a device.
//
// One writer at a time: the folder is locked for the whole write. Before its
// first rename a writer leaves a journal of its moves in the folder, synced to
// the disk, so that the next writer can settle what a killed one left: it
// completes the swap when every new file is there whole, else it puts the
// earlier files back; then it removes every hidden file of the writers' naming.
class File_set_writer
{
public:
    // The operations on a file of the set, in the order they happen; the
    // journal is written once, between the last Flush and the first Set_aside.
    enum class Step { Create, Write, Flush, Journal, Set_aside, Put_in_place };
    // Asked before each operation (for the journal with the set's first
    // name); a system error number (ENOSPC, EACCES, ...) makes that operation
    // fail as the system would with it, 0 lets it go on. A seam for the tests
    // of full disks, failed renames and killed writers.
    using Fault = std::function<int(Step step, const QString &name)>;

    struct Failure
    {
        QString name;   // the file of the set that was not written, as added
        QString reason; // the system's own words where it gave its reason
        int error = 0;  // the system's error number, 0 where none is known
        // Another writer held the folder all the while the writer waited.
        bool busy = false;
    };

    // How long a writer waits for another to finish with the folder.
    static constexpr std::chrono::milliseconds default_lock_wait{10000};

    explicit File_set_writer(QString folder, Fault fault = {},
                             std::chrono::milliseconds lock_wait = default_lock_wait);

    // name: a bare file name in the folder.
    void add(const QString &name, QByteArray bytes);
    // Encoded to PNG at once; a picture that cannot be encoded fails the set.
    void add_png(const QString &name, const QImage &image);

    // Empty when the whole set is in place.
    std::optional<Failure> commit();
    // Only what commit does first: under the folder's lock, settles what a
    // killed writer left there. Empty when it is settled.
    std::optional<Failure> settle();

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        bool encoded = true;
        QString temporary; // the written copy while it is not in place
        QString aside;     // where the earlier file goes while the set is not whole
        bool set_aside = false;
        bool placed = false;
    };

    QString path_of(const QString &name) const;
    int failing(Step step, const QString &name) const;
    std::optional<Failure> write_set();
    std::optional<Failure> write_temporary(Entry &entry);
    std::optional<Failure> write_journal();
    std::optional<Failure> put_in_place(Entry &entry);
    void roll_back();
    void discard_temporaries();
    void remove_asides();
    void remove_journal();

    QString folder;
    Fault fault;
    std::chrono::milliseconds lock_wait;
    QList<Entry> entries;
};
