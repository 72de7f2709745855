/*
 * Checks how bytes of unknown encoding become text, by one table of byte strings and the text
 * expected from each. A byte order mark or valid UTF-8 decides the encoding by itself, so those
 * rows run with both fallbacks and expect the same text. The fallback matters only for the
 * remaining bytes, and the rows for it name Windows-1251, since the local 8-bit encoding depends
 * on the machine.
 */
#include "model/text_decoding.h"

#include <QByteArray>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Text_fallback)

class Tst_text_decoding : public QObject
{
    Q_OBJECT

private slots:
    void decoded_data();
    void decoded();
};

void Tst_text_decoding::decoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Text_fallback>("fallback");
    QTest::addColumn<QString>("text");

    const QString report = u"Отчёт σ=2"_s;
    const QByteArray utf8 = report.toUtf8();
    // «Отчёт» in Windows-1251, then " =2" with no σ, which the code page lacks.
    const QByteArray cp1251("\xCE\xF2\xF7\xB8\xF2 =2");
    for (const Text_fallback fallback : {Text_fallback::local_8bit, Text_fallback::windows_1251}) {
        const char *name = fallback == Text_fallback::local_8bit ? "local" : "1251";
        QTest::addRow("UTF-8 with a mark, %s", name) << "\xEF\xBB\xBF" + utf8 << fallback << report;
        QTest::addRow("UTF-8 without a mark, %s", name) << utf8 << fallback << report;
        QByteArray utf16("\xFF\xFE");
        // Little-endian, as the mark FF FE says, so the low byte goes first: О, U+041E, becomes 1E
        // 04. ASCII characters get a zero byte, which must not end the text.
        for (const QChar c : report)
            utf16 +=
                QByteArray(1, char(c.unicode() & 0xFF)) + QByteArray(1, char(c.unicode() >> 8));
        QTest::addRow("UTF-16 with a mark, %s", name) << utf16 << fallback << report;
        QTest::addRow("ASCII, %s", name)
            << QByteArray("t1=1000<br>") << fallback << u"t1=1000<br>"_s;
        QTest::addRow("empty, %s", name) << QByteArray() << fallback << QString();
    }
    QTest::newRow("Windows-1251") << cp1251 << Text_fallback::windows_1251 << u"Отчёт =2"_s;
    // The ends of both alphabet ranges, C0..DF and E0..FF, and three characters that stand outside
    // them.
    QTest::newRow("Windows-1251, every letter") << QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8\xB9")
                                                << Text_fallback::windows_1251 << u"АЯаяЁё№"_s;
    // UTF-8 cut inside its last letter is not valid UTF-8: all of it is read as 8-bit.
    QTest::newRow("UTF-8 cut short")
        << QByteArray("\xD0\x9E\xD1") << Text_fallback::windows_1251 << u"РћС"_s;
}

void Tst_text_decoding::decoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Text_fallback, fallback);
    QFETCH(QString, text);
    QCOMPARE(decoded_text(bytes, fallback), text);
}

QTEST_GUILESS_MAIN(Tst_text_decoding)
#include "tst_text_decoding.moc"
