/*
 * Checks that install_toolkit_translation() turns the captions of Qt's standard dialog buttons
 * Russian for as long as its translator lives, and that it returns false and leaves them English
 * when given a folder without the translation. Both tests read the caption from a button box built
 * anew, so a reading shows the translators installed at that moment.
 */
#include "toolkit_translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

QString cancel_text()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

} // namespace

class Tst_toolkit_translation : public QObject
{
    Q_OBJECT

private slots:
    void standard_buttons_in_russian();
    void without_the_file_buttons_stay_english();
};

void Tst_toolkit_translation::standard_buttons_in_russian()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + u"/qtbase_ru.qm"_s))
        QSKIP("the toolkit's Russian translation is not installed (Debian: qt6-translations-l10n)");
    // The English caption first, so that the Russian one below can only come from the translator.
    QCOMPARE(cancel_text(), u"Cancel"_s);
    {
        QTranslator translator;
        QVERIFY(install_toolkit_translation(translator));
        QCOMPARE(cancel_text(), u"Отмена"_s);
    }
    // The translator removes itself with its end.
    QCOMPARE(cancel_text(), u"Cancel"_s);
}

void Tst_toolkit_translation::without_the_file_buttons_stay_english()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QTranslator translator;
    // An empty folder stands in for a system without the translation.
    QVERIFY(!install_toolkit_translation(translator, empty.path()));
    QCOMPARE(cancel_text(), u"Cancel"_s);
    QVERIFY(translator.isEmpty());
}

QTEST_MAIN(Tst_toolkit_translation)
#include "tst_toolkit_translation.moc"
