/*
 * Checks the report's text fragments as they lie in the template folder, then a report assembled
 * from them. Each fragment must open with one UTF-8 byte order mark and decode cleanly, while the
 * assembled document must hold none. initTestCase() finds the folder first, and both tests read
 * from it.
 */
#include "fixtures/folder_state.h"
#include "fixtures/report_fragments.h"
#include "fixtures/text_lines.h"
#include "report_assembly.h"

#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// U+FEFF encoded in UTF-8.
const QByteArray utf8_mark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

// The shipped fragments say they are UTF-8, so they read the same under any
// system encoding; the mark stays out of the report.
class Tst_shipped_fragments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fragment_marked_utf8_data();
    void fragment_marked_utf8();
    void report_without_the_marks_data();
    void report_without_the_marks();

private:
    QString templates;
};

void Tst_shipped_fragments::initTestCase()
{
    // QFINDTESTDATA gives an empty string when it finds nothing. The failure below then stops the
    // tests, which would otherwise read from a wrong folder.
    templates = QFINDTESTDATA("../reporting/templates");
    QVERIFY2(!templates.isEmpty(), "the shipped template folder reporting/templates is not found");
}

void Tst_shipped_fragments::fragment_marked_utf8_data()
{
    add_fragment_name_rows();
}

void Tst_shipped_fragments::fragment_marked_utf8()
{
    QFETCH(QString, name);
    const QByteArray bytes = read_file(QDir(templates).filePath(name));
    QVERIFY2(bytes.startsWith(utf8_mark), bytes.left(16).toHex(' ').constData());
    // By default the decoder drops a leading mark silently. With ConvertInitialBom it keeps it, so
    // a second mark right behind the one cut off below reaches the U+FEFF check.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(bytes.mid(utf8_mark.size()));
    QVERIFY2(!decoder.hasError(), "not valid UTF-8");
    QVERIFY2(!text.contains(QChar(0xFEFF)), "a second mark inside the text");
}

void Tst_shipped_fragments::report_without_the_marks_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::newRow("group 0") << 0;
    QTest::newRow("group 1") << 1;
    QTest::newRow("group 2, fixed laws") << 2;
}

// The document opens with the first fragment's text and closes with the
// last's, and no mark is left anywhere in it.
void Tst_shipped_fragments::report_without_the_marks()
{
    QFETCH(int, gruppa);
    const QTemporaryDir output;
    QVERIFY(output.isValid() && QDir(output.path()).mkdir(u"report"_s));
    const Report_outcome outcome =
        assemble_report({u"Иванов И. И."_s, 7, u"Вельдамов"_s, 2013}, Assignment::of_group(gruppa),
                        {1234.5, 8.25, 0.993361}, Report_run{}, templates, output.path());
    QCOMPARE(outcome.kind, Report_outcome::Kind::Written);

    const QByteArray document =
        with_newlines(read_file(QDir(output.path()).filePath(report_document_name)));
    QVERIFY2(!document.contains(utf8_mark), "U+FEFF in the report");
    const QByteArray first = read_file(QDir(templates).filePath(report_fragment_names.first()));
    const QByteArray last = read_file(QDir(templates).filePath(report_fragment_names.last()));
    // The 7 is the number passed to assemble_report above: the first fragment breaks off where
    // that value is filled in.
    QVERIFY(document.startsWith(first.mid(utf8_mark.size()) + '7'));
    QVERIFY(document.endsWith(last.mid(utf8_mark.size())));
}

QTEST_GUILESS_MAIN(Tst_shipped_fragments)
#include "tst_shipped_fragments.moc"
