/*
 * Feeds read_variants_table() the bytes of small CSV tables and checks the header, the cells, the
 * line numbers and the errors it gives back. One table text is written with a comma and with a
 * semicolon, each in three encodings, and must read the same from all six. Further rows hold
 * broken quoting, which must mark one record and leave the header readable.
 */
#include "simulation/variants_table.h"

#include <QTest>

namespace {

// Cyrillic letters as Windows-1251 writes them: А..я are 0xC0..0xFF.
QByteArray windows_1251(const QString &text)
{
    // А (0x0410) becomes 0xC0 and я (0x044F) becomes 0xFF. Other characters keep their low byte,
    // which is right for ASCII and for « and », whose codes are the same in Windows-1251.
    QByteArray bytes;
    for (QChar c : text) {
        if (c.unicode() >= 0x0410 && c.unicode() <= 0x044F)
            bytes.append(char(0xC0 + (c.unicode() - 0x0410)));
        else
            bytes.append(char(c.unicode()));
    }
    return bytes;
}

// One table, with a quoted separator, a doubled quote and a line break in a quote.
QString table_text(QChar separator)
{
    return QString("student,group,failure-lambda\r\n"
                   "\"Иванов, Иван\",ЛК7-101,5\r\n"
                   "\r\n"
                   "Петров \"Пётр\" ,1, 7\n"
                   "\"Сидорова\n«Аня» \"\"С.\"\"\",2,\n")
        .replace(',', separator)
        .replace("Пётр", "Петр"); // no Ё in the simple mapping above
}

} // namespace

class Tst_variants_table : public QObject
{
    Q_OBJECT

private slots:
    void encodings_and_separators_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QChar>("separator");
        for (QChar separator : {QChar(','), QChar(';')}) {
            const QString text = table_text(separator);
            const QByteArray tag = separator == ',' ? "comma" : "semicolon";
            QTest::newRow("utf-8 " + tag) << text.toUtf8() << separator;
            QTest::newRow("utf-8 with bom " + tag) << "\xEF\xBB\xBF" + text.toUtf8() << separator;
            QTest::newRow("windows-1251 " + tag) << windows_1251(text) << separator;
        }
    }
    void encodings_and_separators()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QChar, separator);
        const Variants_table table = read_variants_table(bytes);
        QCOMPARE(table.separator, separator);
        // A semicolon between cells leaves the comma free to be the decimal sign.
        QCOMPARE(table.decimal_comma(), separator == ';');
        QCOMPARE(table.header, QStringList({"student", "group", "failure-lambda"}));
        QCOMPARE(table.records.size(), 3);
        QCOMPARE(table.records[0].cells,
                 QStringList({"Иванов" + QString(separator) + " Иван", "ЛК7-101", "5"}));
        QCOMPARE(table.records[0].line, 2);
        // Quotes inside a cell that does not begin with one are plain text, and the spaces around
        // an unquoted cell are dropped.
        QCOMPARE(table.records[1].cells, QStringList({"Петров \"Петр\"", "1", "7"}));
        QCOMPARE(table.records[1].line, 4);
        // The separator at the end of the line yields a last, empty cell.
        QCOMPARE(table.records[2].cells, QStringList({"Сидорова\n«Аня» \"С.\"", "2", ""}));
        QCOMPARE(table.records[2].line, 5);
        for (const Table_record &record : table.records)
            QVERIFY(record.error.isEmpty());
    }

    void bad_records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("quote not closed") << QByteArray("a,b\n1,2\n3,\"4\n") << 3;
        QTest::newRow("text after a quote") << QByteArray("a,b\n1,\"2\"x\n3,4\n") << 2;
    }
    void bad_records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const Variants_table table = read_variants_table(bytes);
        QCOMPARE(table.header, QStringList({"a", "b"}));
        int bad = 0;
        for (const Table_record &record : table.records) {
            if (!record.error.isEmpty()) {
                ++bad;
                QCOMPARE(record.line, line);
            }
        }
        // One bad record must not spoil the others.
        QCOMPARE(bad, 1);
        // Holds for both rows: in the first this record is sound, in the second it is the bad one,
        // whose cells stay without the stray x.
        QCOMPARE(table.records.first().cells, QStringList({"1", "2"}));
    }

    void empty_file() { QVERIFY(read_variants_table(QByteArray("\n\n")).header.isEmpty()); }
};

QTEST_GUILESS_MAIN(Tst_variants_table)
#include "tst_variants_table.moc"
