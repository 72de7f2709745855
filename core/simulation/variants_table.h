#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// A table of variants as a teacher's spreadsheet saves it as CSV: UTF-8 with
// or without a byte-order mark, else Windows-1251; comma or semicolon
// separated, as the header row shows; fields quoted as RFC 4180 has them.

struct Table_record
{
    int line = 0; // of the file, where the record starts, from 1
    QStringList cells;
    QString error; // why the record cannot be read; empty when it can
};

struct Variants_table
{
    QChar separator = ',';
    // With semicolons a spreadsheet writes numbers with a decimal comma.
    bool decimal_comma() const { return separator == ';'; }
    QStringList header;
    QList<Table_record> records; // the rows after the header, blank lines left out
};

// The header's names are trimmed; an empty file has no header and no records.
Variants_table read_variants_table(QByteArrayView bytes);
