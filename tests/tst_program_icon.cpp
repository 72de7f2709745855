/*
 * Checks the program's icon at three stages: the SVG source, the PNG files committed beside it,
 * and the pictures the program carries. The sizes in icon_sizes drive all the tests, through one
 * shared data table for those that run once per size. Pictures are compared by their largest
 * channel difference, which must be 0 between carried and committed files but may be small for a
 * new drawing of the SVG, since that depends on the installed converter.
 */
#include "program_icon.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Kept in ascending order, because holds_every_size() compares it with a sorted list.
const QList<int> icon_sizes = {16, 32, 48, 64, 128, 256};

QString committed_png(int size)
{
    // Both %1 marks take the same number, so 16 gives the folder 16x16. QFINDTESTDATA returns an
    // empty string when the file is not found, which the caller checks.
    return QFINDTESTDATA(
        u"../packaging/icons/hicolor/%1x%1/apps/ru.nadezhnost.homework.png"_s.arg(size));
}

// The largest difference of one channel between two pictures of one size.
int largest_difference(const QImage &a, const QImage &b)
{
    // Both pictures are brought to one format with colour not premultiplied by alpha, so
    // differences in storage format do not count as differences in colour.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

class Tst_program_icon : public QObject
{
    Q_OBJECT

private slots:
    void holds_every_size();
    void each_size_drawn_data();
    void each_size_drawn();
    void pngs_made_from_the_svg_data();
    void pngs_made_from_the_svg();
};

void Tst_program_icon::holds_every_size()
{
    QList<int> widths;
    for (const QSize size : program_icon().availableSizes()) {
        QCOMPARE(size.height(), size.width());
        widths.append(size.width());
    }
    // Sorting makes the comparison independent of the order in which the icon lists its sizes; a
    // missing, extra or repeated size still fails.
    std::sort(widths.begin(), widths.end());
    QCOMPARE(widths, icon_sizes);
}

void Tst_program_icon::each_size_drawn_data()
{
    QTest::addColumn<int>("size");
    for (int size : icon_sizes)
        QTest::addRow("%dx%d", size, size) << size;
}

// A square tile with rounded corners: the corner is clear, the middle element
// opaque and neither white nor the tile's blue.
void Tst_program_icon::each_size_drawn()
{
    QFETCH(int, size);
    const QImage image =
        program_icon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // QIcon may return a smaller pixmap than requested, so the size is checked before pixels are
    // read.
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    const QRgb middle = image.pixel(size / 2, size / 2);
    QCOMPARE(qAlpha(middle), 255);
    // White fails on its blue of 255, and a blue tile fails on its low red. A failure prints the
    // pixel in hexadecimal.
    QVERIFY2(qRed(middle) > 200 && qBlue(middle) < 150, qPrintable(QString::number(middle, 16)));
}

void Tst_program_icon::pngs_made_from_the_svg_data()
{
    each_size_drawn_data();
}

// The committed PNGs are the SVG as rsvg-convert draws it at each size, and
// the program carries them unchanged.
void Tst_program_icon::pngs_made_from_the_svg()
{
    QFETCH(int, size);
    const QString png = committed_png(size);
    QVERIFY2(!png.isEmpty(), "a committed PNG icon is not found");
    const QImage committed(png);
    QCOMPARE(committed.size(), QSize(size, size));
    const QImage carried(u":/icons/%1x%1/apps/ru.nadezhnost.homework.png"_s.arg(size));
    QCOMPARE(largest_difference(carried, committed), 0);

    const QString converter = QStandardPaths::findExecutable(u"rsvg-convert"_s);
    // The comparison of carried and committed pictures has already run by now, so it counts even
    // where the converter is absent.
    if (converter.isEmpty())
        QSKIP("rsvg-convert is not installed (Debian: librsvg2-bin)");
    const QString svg =
        QFINDTESTDATA("../packaging/icons/hicolor/scalable/apps/ru.nadezhnost.homework.svg");
    QVERIFY2(!svg.isEmpty(), "the SVG icon is not found");
    // Each size gets its own directory, so a drawing left by another size cannot be read by
    // mistake. It is deleted when the function ends, after the image has been loaded.
    const QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString drawn = scratch.filePath(u"drawn.png"_s);
    // execute() waits for the converter to finish, so the file can be read next. It returns a
    // negative number if the process cannot start or crashes, so 0 means a normal, successful
    // exit.
    QCOMPARE(QProcess::execute(converter, {u"-w"_s, QString::number(size), u"-h"_s,
                                           QString::number(size), svg, u"-o"_s, drawn}),
             0);
    const QImage from_svg(drawn);
    // The sizes must agree first, because largest_difference() reads both pictures at the
    // positions of the first.
    QCOMPARE(from_svg.size(), QSize(size, size));
    // Another librsvg may round an edge pixel differently.
    QVERIFY2(largest_difference(from_svg, committed) <= 2,
             "the PNG icons are older than the SVG: run packaging/icons/make_pngs.sh");
}

QTEST_MAIN(Tst_program_icon)
#include "tst_program_icon.moc"
