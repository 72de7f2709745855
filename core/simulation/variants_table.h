#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A table of variants as a teacher's spreadsheet saves it as CSV: with a
// byte-order mark in the encoding it marks; without one UTF-16 where every
// second byte of the header is NUL, else UTF-8 where its valid multi-byte
// sequences outnumber its invalid bytes (a record holding one of those is
// bad), else Windows-1251; comma or semicolon separated, as the header row
// shows; fields quoted as RFC 4180 has them.

// The largest table read, far above a group's: a spreadsheet of 100,000 rows
// is some 20 MB.
inline constexpr qint64 variants_size_limit = qint64(64) << 20;

struct Table_record
{
    int line = 0; // of the file, where the record starts, from 1
    QStringList cells;
    QString error; // why the record cannot be read, in Russian; empty when it can
};

// The records one at a time, so that a long table is never held as cells.
class Variants_reader
{
public:
    explicit Variants_reader(QByteArrayView bytes);

    QChar separator() const { return separator_; }
    // With semicolons a spreadsheet writes numbers with a decimal comma.
    bool decimal_comma() const { return separator_ == ';'; }
    // Trimmed; empty for a file without a record.
    const QStringList &header() const { return header_; }

    // The next record after the header, blank ones (empty cells only) left
    // out and counted; nothing at the end.
    std::optional<Table_record> next();
    int blank_records() const { return blank_records_; }

private:
    std::optional<Table_record> next_of_file();
    QString invalid_byte_in(qsizetype from, qsizetype to) const;

    QString text;
    // Where the text has a U+FFFD for a byte that is not UTF-8, and the byte.
    std::vector<std::pair<qsizetype, unsigned char>> invalid_bytes;
    QChar separator_ = ',';
    QStringList header_;
    qsizetype at = 0;
    int line = 1;
    int blank_records_ = 0;
};

struct Variants_table
{
    QChar separator = ',';
    bool decimal_comma() const { return separator == ';'; }
    QStringList header;
    QList<Table_record> records; // the rows after the header, blank lines left out
};

// The whole table at once, for a table known to be small.
Variants_table read_variants_table(QByteArrayView bytes);
