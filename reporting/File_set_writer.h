#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
class File_set_writer
{
public:
    // The operations on a file of the set, in the order they happen.
    enum class Step { Create, Write, Flush, Set_aside, Put_in_place };
    // Asked before each operation; true makes that operation fail as the
    // system would. A seam for the tests of full disks and failed renames.
    using Fault = std::function<bool(Step step, const QString &name)>;

    struct Failure
    {
        QString name; // the file of the set that was not written, as added
        QString reason;
    };

    explicit File_set_writer(QString folder, Fault fault = {});

    // name: a bare file name in the folder.
    void add(const QString &name, QByteArray bytes);
    // Encoded to PNG at once; a picture that cannot be encoded fails the set.
    void add_png(const QString &name, const QImage &image);

    // Empty when the whole set is in place.
    std::optional<Failure> commit();

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        bool encoded = true;
        QString temporary; // the written copy while it is not in place
        QString aside;     // the earlier file while the set is not whole
        bool placed = false;
    };

    QString path_of(const QString &name) const;
    bool failing(Step step, const Entry &entry) const;
    std::optional<Failure> write_temporary(Entry &entry);
    std::optional<Failure> put_in_place(Entry &entry);
    void roll_back();
    void discard_temporaries();
    void remove_asides();

    QString folder;
    Fault fault;
    QList<Entry> entries;
};
