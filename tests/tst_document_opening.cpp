#include "document_opening.h"
#include "fixtures/document_handler.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The desktop's opener: on Linux xdg-open, played by scripts put first on the
// PATH; elsewhere the system's, asked only for documents it has no program for.
class Tst_document_opening : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answer_of_the_opener_data();
    void answer_of_the_opener();
    void no_opener_is_a_failure();
    void answer_of_the_system_data();
    void answer_of_the_system();

private:
    // Puts an xdg-open running `script` first on the PATH.
    void install_opener(const QByteArray &script);

    QByteArray path;
    std::unique_ptr<QTemporaryDir> fakes;
};

void Tst_document_opening::initTestCase()
{
    path = qgetenv("PATH");
}

void Tst_document_opening::init()
{
    fakes = std::make_unique<QTemporaryDir>();
    QVERIFY(fakes->isValid());
}

void Tst_document_opening::cleanup()
{
    qputenv("PATH", path);
    fakes.reset();
}

void Tst_document_opening::install_opener(const QByteArray &script)
{
    const QString opener = fakes->filePath(u"xdg-open"_s);
    QFile file(opener);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("#!/bin/sh\nprintf '%s' \"$1\" > '"
                       + QFile::encodeName(fakes->filePath(u"argument"_s)) + "'\n" + script + "\n")
            > 0);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(fakes->path()) + ':' + path);
}

void Tst_document_opening::answer_of_the_opener_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("running");
    QTest::newRow("opens") << QByteArray("exit 0") << true << false;
    QTest::newRow("no program for the document") << QByteArray("exit 3") << false << false;
    QTest::newRow("fails after a while") << QByteArray("sleep 0.2; exit 4") << false << false;
    QTest::newRow("killed") << QByteArray("kill -9 $$") << false << false;
    // A browser it waits on: opened once the patience is over.
    QTest::newRow("waits") << QByteArray("exec sleep 30") << true << true;
    // Its exit after the patience changes nothing.
    QTest::newRow("fails after the patience") << QByteArray("sleep 1; exit 4") << true << true;
}

void Tst_document_opening::answer_of_the_opener()
{
#ifndef Q_OS_LINUX
    QSKIP("xdg-open is the opener on Linux only");
#endif
    QFETCH(QByteArray, script);
    QFETCH(bool, opened);
    QFETCH(bool, running);
    install_opener(script);
    const QString document = fakes->filePath(u"отчёт с пробелом/report.htm"_s);
    QObject owner;
    int answers = 0;
    std::optional<bool> answer;
    bool running_then = false;
    // Patience enough for the failure after a while, short of the one after the patience.
    open_document(
        QUrl::fromLocalFile(document), &owner,
        [&](bool told) {
            ++answers;
            answer = told;
            for (const QProcess *opener : owner.findChildren<QProcess *>())
                running_then = running_then || opener->state() == QProcess::Running;
        },
        600ms);
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, opened);
    QCOMPARE(running_then, running);
    QFile argument(fakes->filePath(u"argument"_s));
    QVERIFY(argument.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(argument.readAll()), document);
    // Told once, also when the opener ends later; the one that waits is ended here.
    if (script.startsWith("exec sleep"))
        for (QProcess *opener : owner.findChildren<QProcess *>())
            opener->kill();
    QTRY_VERIFY(owner.findChildren<QProcess *>().isEmpty());
    QCOMPARE(answers, 1);
}

void Tst_document_opening::no_opener_is_a_failure()
{
#ifndef Q_OS_LINUX
    QSKIP("xdg-open is the opener on Linux only");
#endif
    qputenv("PATH", QFile::encodeName(fakes->path()));
    QObject owner;
    std::optional<bool> answer;
    open_document(QUrl::fromLocalFile(fakes->filePath(u"report.htm"_s)), &owner,
                  [&](bool told) { answer = told; });
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, false);
}

void Tst_document_opening::answer_of_the_system_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("opened");
    // The handler stands in for the system's program.
    QTest::newRow("opens") << u"report.htm"_s << true << true << true;
    // No program is registered for such a name, so none is started.
    QTest::newRow("no program for the document")
        << u"report.homework-none"_s << true << false << false;
    QTest::newRow("no such document") << u"report.htm"_s << false << false << false;
}

// The system itself is asked only for documents it fails on: one it opened
// would start a real program.
void Tst_document_opening::answer_of_the_system()
{
#ifdef Q_OS_LINUX
    QSKIP("the system opens documents itself off Linux only");
#endif
    QFETCH(QString, name);
    QFETCH(bool, present);
    QFETCH(bool, handled);
    QFETCH(bool, opened);
    const QString document = fakes->filePath(u"отчёт с пробелом/"_s + name);
    if (present) {
        QVERIFY(QDir().mkpath(QFileInfo(document).path()));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("<html></html>") > 0);
    }
    QCOMPARE(QFileInfo::exists(document), present);
    Document_handler handler;
    if (handled)
        QDesktopServices::setUrlHandler(u"file"_s, &handler, "open");
    QObject owner;
    int answers = 0;
    std::optional<bool> answer;
    // The patience is for xdg-open only: the system's answer does not wait for it.
    open_document(
        QUrl::fromLocalFile(document), &owner,
        [&](bool told) {
            ++answers;
            answer = told;
        },
        std::chrono::hours(1));
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, opened);
    QCOMPARE(handler.asked, handled ? QList<QUrl>{QUrl::fromLocalFile(document)} : QList<QUrl>{});
    QCoreApplication::processEvents();
    QCOMPARE(answers, 1);
}

// The system's opener answers a GUI application only.
QTEST_MAIN(Tst_document_opening)
#include "tst_document_opening.moc"
// The fixture's stand-in opener is a QObject of this program's own.
#include "fixtures/moc_document_handler.cpp"
