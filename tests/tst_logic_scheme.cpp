/*
 * Looks at the pixels of the pictures paint_logic_scheme returns and works out from them what was
 * drawn. areas_of turns a picture and a fill colour into bounding boxes; the tests then count
 * these boxes, compare their positions and cut the labels out of them. The expected counts come
 * from a data table for three structures and from elements_in_group for the core's groups.
 */
#include "logic_scheme.h"
#include "model/groups.h"

#include "fixtures/chart_images.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// Bounding boxes of the large connected areas of one colour: the blocks
// (small pieces inside the digits' loops are left out).
QList<QRect> areas_of(const QImage &picture, QColor colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    // One flag per pixel, row after row: (x, y) is at y * width + x. The widening to qsizetype
    // comes before the multiplication, so that the product is not formed in int.
    QList<bool> seen(qsizetype(image.width()) * image.height(), false);
    QList<QRect> areas;
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            const qsizetype start = qsizetype(y0) * image.width() + x0;
            if (seen[start] || image.pixel(x0, y0) != wanted)
                continue;
            QRect box(x0, y0, 1, 1);
            int count = 0;
            QList<QPoint> stack{{x0, y0}};
            seen[start] = true;
            // A flood fill over the four direct neighbours with its own stack, so a large block
            // needs no deep recursion. A pixel is marked when it is pushed, not when it is taken
            // off; otherwise several neighbours could push it and count would be too high.
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++count;
                box = box.united(QRect(p, QSize(1, 1)));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (!image.rect().contains(q))
                        continue;
                    const qsizetype i = qsizetype(q.y()) * image.width() + q.x();
                    if (!seen[i] && image.pixel(q) == wanted) {
                        seen[i] = true;
                        stack.append(q);
                    }
                }
            }
            // A block that just passes the size check below, 41 by 31, covers 1271 pixels with its
            // label, well above this limit.
            if (count > 500)
                areas.append(box);
        }
    }
    return areas;
}

// std::unique drops only neighbouring repeats, so the values are sorted first: 10, 80, 10, 80
// becomes 10, 10, 80, 80 and gives 2. The list is taken by value, which leaves the caller's order
// alone.
int distinct(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return int(std::unique(values.begin(), values.end()) - values.begin());
}

} // namespace

class Tst_logic_scheme : public QObject
{
    Q_OBJECT

private slots:
    void blocks_of_each_structure_data();
    void blocks_of_each_structure();
    void every_group_pictured_with_its_elements();
    void labels_are_drawn_in_letters_data();
    void labels_are_drawn_in_letters();
};

void Tst_logic_scheme::blocks_of_each_structure_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("voters");
    QTest::newRow("three in parallel") << 0 << 3 << 1 << 0;
    QTest::newRow("three branches of two in series") << 1 << 3 << 2 << 0;
    QTest::newRow("two out of three") << 2 << 3 << 1 << 1;
}

void Tst_logic_scheme::blocks_of_each_structure()
{
    QFETCH(int, gruppa);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, voters);

    const QImage picture = paint_logic_scheme(gruppa);
    QVERIFY(!picture.isNull());
    const QList<QRect> blocks = areas_of(picture, logic_block_fill);
    QCOMPARE(blocks.size(), rows * columns);
    QList<int> tops;
    QList<int> lefts;
    for (const QRect &block : blocks) {
        tops.append(block.top());
        lefts.append(block.left());
        QVERIFY(block.width() > 40 && block.height() > 30);
    }
    QCOMPARE(distinct(tops), rows);
    QCOMPARE(distinct(lefts), columns);

    const QList<QRect> voter = areas_of(picture, logic_voter_fill);
    QCOMPARE(voter.size(), voters);
    if (voters) {
        // After every block, level with the middle branch.
        std::sort(tops.begin(), tops.end());
        // The data has a voter only with three rows and one column, so there are three tops and
        // index 3 / 2 = 1 is the middle branch.
        const int middle_top = tops[tops.size() / 2];
        for (const QRect &block : blocks) {
            QVERIFY(voter.first().left() > block.right());
            if (block.top() == middle_top)
                QVERIFY(std::abs(voter.first().center().y() - block.center().y()) <= 1);
        }
    }
}

// The pictures' table and the core's group table, row for row.
void Tst_logic_scheme::every_group_pictured_with_its_elements()
{
    QStringList names;
    for (std::int32_t gruppa = 0; gruppa < group_count; ++gruppa) {
        QCOMPARE(areas_of(paint_logic_scheme(gruppa), logic_block_fill).size(),
                 elements_in_group(gruppa));
        names.append(logic_picture_name(gruppa));
    }
    // Equal names collapse into one here, so the count matches group_count only when the groups'
    // picture names all differ.
    names.removeDuplicates();
    QCOMPARE(names.size(), group_count);
}

void Tst_logic_scheme::labels_are_drawn_in_letters_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::newRow("three in parallel") << 0;
    QTest::newRow("three branches of two in series") << 1;
    QTest::newRow("two out of three") << 2;
}

// Every block shows its label; the labels differ, so a font's letters differ
// where a box for every letter would be the same.
void Tst_logic_scheme::labels_are_drawn_in_letters()
{
    QFETCH(int, gruppa);
    const QImage picture = paint_logic_scheme(gruppa).convertToFormat(QImage::Format_RGB32);
    QList<QImage> labels;
    for (const QRect &block : areas_of(picture, logic_block_fill))
        labels.append(picture.copy(block));
    // Without this an empty list would pass, since the loops below would have nothing to check.
    QVERIFY(labels.size() >= 3);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        QVERIFY2(ink_pixels(labels[i]) > 10, "a block without its label");
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(labels[i] != labels[j], "two blocks' labels are drawn alike");
    }
    for (const QRect &voter : areas_of(picture, logic_voter_fill))
        QVERIFY2(ink_pixels(picture.copy(voter)) > 10, "the voter without its label");
}

QTEST_MAIN(Tst_logic_scheme)
#include "tst_logic_scheme.moc"
