/*
 * Builds a whole report for each of three assignments and checks it twice: as a document, then as
 * a browser draws it. A seeded run in Form_grafiki supplies the figures and the two histogram
 * pictures, and assemble_report() joins them with the fragments in a temporary folder. The page is
 * parsed as XML to check its elements and pictures. Where chromium is found, a screenshot is then
 * searched for the pictures' colours, whose topmost rows give their order on the page.
 */
#include "Form_grafiki.h"
#include "fixtures/report_fragments.h"
#include "fixtures/text_lines.h"
#include "logic_scheme.h"
#include "model/Task_params.h"
#include "model/random_source.h"
#include "report_assembly.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// The macro specializes a Qt template, so it stands outside the unnamed namespace. Both types are
// columns of the data table below.
Q_DECLARE_METATYPE(Dist_kind)
Q_DECLARE_METATYPE(Stage_params)

namespace {

// Topmost row holding the colour, or -1; with the number of such pixels.
struct Colour_presence
{
    int first_row = -1;
    int count = 0;
};

Colour_presence find_colour(const QImage &image, QColor colour)
{
    Colour_presence found;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The mask drops the top byte, so only red, green and blue are compared. The match is
            // exact: a blended pixel at the edge of a shape does not count.
            if ((line[x] & 0xffffff) == (colour.rgb() & 0xffffff)) {
                // Rows are scanned from the top, so the first match is the topmost one and later
                // matches only add to the count.
                if (found.first_row < 0)
                    found.first_row = y;
                ++found.count;
            }
        }
    }
    return found;
}

// The fragments write XHTML-compatible HTML5; only the program's own line
// breaks inside the parameter cells are written in the short HTML form.
QString as_xml(QString html)
{
    // An XML reader takes a bare <br> as an element left open and reports an error at the next
    // closing tag.
    return html.replace(u"<br>"_s, u"<br/>"_s);
}

} // namespace

class Tst_report_sample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sample_report_data();
    void sample_report();

private:
    QString templates;
};

void Tst_report_sample::initTestCase()
{
    templates = QFINDTESTDATA("../reporting/templates");
    QVERIFY2(!templates.isEmpty(), "the shipped template folder reporting/templates is not found");
    // The folder must hold exactly the listed fragments: an extra file fails here just as a
    // missing one does.
    QCOMPARE(entries_of(templates), sorted_report_fragment_names());
}

void Tst_report_sample::sample_report_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<Dist_kind>("bezotkaz_kind");
    QTest::addColumn<Stage_params>("bezotkaz");
    QTest::addColumn<Dist_kind>("vosst_kind");
    QTest::addColumn<Stage_params>("vosst");

    // niu, t, liambda, sigma, t1
    QTest::newRow("group 0, exponential laws") << 0 << DIST_EXP << Stage_params{0, 0, 0.0001, 0, 0}
                                               << DIST_EXP << Stage_params{0, 0, 0.0002, 0, 0};
    QTest::newRow("group 1, Weibull failures, normal repairs")
        << 1 << DIST_VEIB << Stage_params{1.2, 0, 0, 0, 8000} << DIST_NORM
        << Stage_params{0, 0, 0, 200, 1500};
    // Both laws are DIST_EXP here, yet liambda is 0 in both stages: the values stand in the other
    // fields.
    QTest::newRow("group 2") << 2 << DIST_EXP << Stage_params{1.1, 6000, 0, 1000, 10000} << DIST_EXP
                             << Stage_params{0, 0.0005, 0, 0, 0};
}

void Tst_report_sample::sample_report()
{
    QFETCH(int, gruppa);
    QFETCH(Dist_kind, bezotkaz_kind);
    QFETCH(Stage_params, bezotkaz);
    QFETCH(Dist_kind, vosst_kind);
    QFETCH(Stage_params, vosst);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir work(dir.path());
    const QString not_copied = copy_report_fragments(templates, dir.path());
    QVERIFY2(not_copied.isEmpty(), qPrintable(not_copied));
    QVERIFY(work.mkdir(u"report"_s));
    // The pictures of all three groups are saved, so the check of the page's pictures below shows
    // that the report picks the one of its own group.
    for (std::int32_t g = 0; g < 3; ++g)
        QVERIFY(paint_logic_scheme(g).save(work.filePath(u"report/"_s + logic_picture_name(g))));

    // The assignment lives in a shared store, which has to be filled before the run.
    // Assignment::from_store() reads it again for the report, so nothing may change it in between.
    set_gruppa(gruppa);
    set_dist_kind(STAGE_BEZOTKAZ, bezotkaz_kind);
    set_dist_kind(STAGE_VOSST, vosst_kind);
    set_stage_params(STAGE_BEZOTKAZ, bezotkaz);
    set_stage_params(STAGE_VOSST, vosst);
    set_test_time(100000.0);
    // A fixed seed gives the same run every time, so the check for a down period below does not
    // depend on luck.
    random_source::seed(20120901);
    Form_grafiki results;
    results.drawGrafiki();
    // The down histogram's bars are looked for below.
    QVERIFY2(results.tv > 0, "the seed's run has no down period");
    // save_chart_images() takes no folder, so the current folder is moved to the scratch one
    // around the call. It is moved back before the result is checked, because a failed QVERIFY
    // returns at once and would leave the later rows in a deleted folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool saved = results.save_chart_images();
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(saved);
    const Report_outcome outcome = assemble_report(
        {u"Петров П. П."_s, 17, u"Вельдамов"_s, 2024}, Assignment::from_store(),
        {results.t0, results.tv, results.kg}, results.shown_run(), dir.path(), dir.path());
    QCOMPARE(outcome.kind, Report_outcome::Kind::Written);

    QFile file(work.filePath(u"report/report.htm"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(with_newlines(file.readAll()));
    QVERIFY(html.startsWith(u"<!DOCTYPE html>\n"_s));

    QXmlStreamReader xml(as_xml(html));
    QStringList pictures;
    QStringList elements;
    // atEnd() also turns true on a parsing error, so the loop ends on a broken page and hasError()
    // tells the two cases apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements.append(xml.name().toString());
        if (xml.name() == u"img"_s)
            pictures.append(xml.attributes().value(u"src"_s).toString());
    }
    QVERIFY2(!xml.hasError(),
             qPrintable(u"line %1: %2"_s.arg(xml.lineNumber()).arg(xml.errorString())));
    QCOMPARE(elements.mid(0, 4), (QStringList{u"html"_s, u"head"_s, u"meta"_s, u"title"_s}));
    QVERIFY(elements.contains(u"body"_s));
    // The list is exact in number and order. The sources are bare file names, resolved against the
    // report folder where the page itself lies.
    QCOMPARE(pictures, (QStringList{logic_picture_name(gruppa), u"1.png"_s, u"2.png"_s}));
    for (const QString &picture : pictures)
        QVERIFY2(!QImage(work.filePath(u"report/"_s + picture)).isNull(), qPrintable(picture));
    QCOMPARE(QImage(work.filePath(u"report/1.png"_s)).size(), QSize(700, 420));
    QCOMPARE(QImage(work.filePath(u"report/2.png"_s)).size(), QSize(700, 420));

    // The document is checked above without a browser; only its rendering needs one.
    const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
    // QSKIP leaves the function, so the row is reported as skipped although the checks above have
    // passed.
    if (chromium.isEmpty())
        QSKIP("chromium is not on PATH: the rendering check needs the Debian package chromium");
    // A profile of its own keeps the browser away from the user's settings and from an instance
    // that is already running.
    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    const QString shot = work.filePath(u"shot.png"_s);
    QStringList arguments{u"--headless"_s,
                          u"--disable-gpu"_s,
                          u"--disable-quic"_s,
                          u"--no-first-run"_s,
                          u"--disable-background-networking"_s,
                          u"--disable-component-update"_s,
                          u"--disable-sync"_s,
                          u"--user-data-dir="_s + profile.path(),
                          u"--hide-scrollbars"_s,
                          u"--window-size=1000,4000"_s,
                          u"--screenshot="_s + shot};
#ifdef Q_OS_UNIX
    // Chromium refuses to start as root with its sandbox on, as happens in containers.
    if (geteuid() == 0)
        arguments.append(u"--no-sandbox"_s);
#endif
    arguments.append(QUrl::fromLocalFile(work.filePath(u"report/report.htm"_s)).toString());
    QProcess browser;
    browser.start(chromium, arguments);
    QVERIFY2(browser.waitForFinished(120000), "chromium did not finish in 120 s");
    QImage screenshot(shot);
    // A browser that ran but wrote no picture shows up here, with its own error output as the
    // message.
    QVERIFY2(!screenshot.isNull(), browser.readAllStandardError().constData());
    // Kept in the build's tests folder for a look at what the browser showed.
    screenshot.save(u"report_sample_%1.png"_s.arg(gruppa));

    // The structure picture comes first, then the up histogram, then the down one.
    const Colour_presence scheme = find_colour(screenshot, logic_block_fill);
    const Colour_presence green = find_colour(screenshot, QColor(0, 142, 0));
    const Colour_presence red = find_colour(screenshot, QColor(255, 0, 0));
    // The counts are checked before the order, because a colour that is not found has first_row
    // -1, which would pass as lying above any row, for example -1 < 300.
    QVERIFY2(scheme.count > 1000, "the structure picture is not visible");
    QVERIFY2(green.count > 100, "the up histogram's bars are not visible");
    QVERIFY2(red.count > 100, "the down histogram's bars are not visible");
    QVERIFY(scheme.first_row < green.first_row);
    QVERIFY(green.first_row < red.first_row);
    // Only group 2 is checked for the voter block's own fill colour.
    if (gruppa == 2)
        QVERIFY2(find_colour(screenshot, logic_voter_fill).count > 500,
                 "the two-out-of-three block is not visible");
}

QTEST_MAIN(Tst_report_sample)
#include "tst_report_sample.moc"
