/*
 * Checks which bar numbers get a label, bar_labels_shown(), and how they are painted,
 * draw_bar_labels(). The choice is compared with a slow search over the steps, and the painting,
 * pixel by pixel, with a picture made by one drawText() per number. Both sides take their
 * positions from label_row(); digit widths come from the painter's font or, where the exact step
 * matters, from fixed tables.
 */
#include "bar_labels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Number i's baseline origin, as a histogram's bars place their labels.
std::function<int(int)> label_row(int first, double step)
{
    // Places are cut to whole pixels, so a fractional step gives uneven gaps: from 70 with step
    // 0.3, numbers 1 to 4 stand at 70 and number 5 at 71.
    return [first, step](int i) { return int(first + (i - 1) * step); };
}

Digit_advances advances_of(const QFont &font)
{
    const QFontMetricsF metrics(font);
    Digit_advances advances;
    for (int d = 0; d < 10; ++d)
        advances[d] = metrics.horizontalAdvance(QChar(u'0' + d));
    return advances;
}

double width_of(int i, const Digit_advances &advances)
{
    // A number is as wide as the sum of its digits' advances, with no kerning between them.
    double width = 0;
    for (const QChar digit : QString::number(i))
        width += advances[digit.digitValue()];
    return width;
}

// The space between two numbers' boxes, negative where they overlap.
double gap_between(int i, int j, const std::function<int(int)> &x, const Digit_advances &advances)
{
    // Taking the larger left and the smaller right edge makes the order of the two irrelevant, as
    // falling rows need: boxes 70 to 77 and 79 to 86 give 79 - 77 = 2 either way.
    const double left = std::max<double>(x(i), x(j));
    const double right = std::min(x(i) + width_of(i, advances), x(j) + width_of(j, advances));
    return left - right;
}

bool boxes_overlap(int i, int j, const std::function<int(int)> &x, const Digit_advances &advances)
{
    // Boxes that just touch, with a gap of 0, do not overlap.
    return gap_between(i, j, x, advances) < 0;
}

// Each step of 1, 2, 5, 10, 20, ... tried in turn, every pair of neighbours
// of 1 and its multiples checked: the first whose numbers are 2 pixels apart.
QList<int> shown_by_trying_each_step(int count, const std::function<int(int)> &x,
                                     const Digit_advances &advances)
{
    // The leading digit picks the next step: 1 and 5 are doubled, 2 becomes 5, so 20 / 2 * 5 = 50.
    // The loop ends at the latest when step exceeds count, since number 1 alone has no neighbour.
    for (std::int64_t step = 1;;
         step = QString::number(step).front() == u'2' ? step / 2 * 5 : step * 2) {
        // Number 1 is shown at every step. Step 1 goes on from 2 so as not to repeat it; step 5
        // gives 1, 5, 10, 15.
        QList<int> shown{1};
        for (std::int64_t i = step == 1 ? 2 : step; i <= count; i += step)
            shown.append(int(i));
        bool apart = true;
        for (qsizetype k = 1; k < shown.size(); ++k)
            apart = apart && gap_between(shown[k - 1], shown[k], x, advances) >= 2;
        if (apart)
            return shown;
    }
}

// 700 x 420 logical pixels at the device pixel ratio.
QImage white_picture(double ratio = 1)
{
    // The size is in device pixels while painting stays in logical ones: ratio 1.25 gives 875 x
    // 525. The ratio must be set before a painter opens the picture.
    QImage image(qRound(700 * ratio), qRound(420 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// The font a painter on a fresh picture draws with.
QFont painter_font()
{
    QImage image = white_picture();
    return QPainter(&image).font();
}

// The expected picture. It uses the same baseline, 414, as drawn_as_labels(), without which the
// two could not match.
QImage drawn_one_by_one(const QList<int> &numbers, const std::function<int(int)> &x,
                        double ratio = 1)
{
    QImage image = white_picture(ratio);
    QPainter painter(&image);
    for (int i : numbers)
        painter.drawText(x(i), 414, QString::number(i));
    return image;
}

QImage drawn_as_labels(int count, const std::function<int(int)> &x, double ratio = 1)
{
    QImage image = white_picture(ratio);
    QPainter painter(&image);
    draw_bar_labels(painter, count, x, 414);
    return image;
}

} // namespace

// The labels of a histogram's bars, drawn as one run of glyphs, against one
// drawText() per label shown.
class Tst_bar_labels : public QObject
{
    Q_OBJECT

private slots:
    void same_picture_as_drawing_each_data();
    void same_picture_as_drawing_each();
    void crowded_numbers_keep_clear_of_each_other_data();
    void crowded_numbers_keep_clear_of_each_other();
    void the_step_is_the_least_that_leaves_2_px_data();
    void the_step_is_the_least_that_leaves_2_px();
    void same_picture_at_other_ratios_data();
    void same_picture_at_other_ratios();
};

void Tst_bar_labels::same_picture_as_drawing_each_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("step");
    QTest::newRow("three bars apart") << 3 << 70 << 165;
    // Number 22 already stands at 70 + 21 * 30 = 700, the picture's width, so the later ones are
    // chosen but not visible.
    QTest::newRow("past the right edge") << 100 << 70 << 30;
    QTest::newRow("one digit, 11 px apart") << 9 << 70 << 11;
    // The last number stands at 670 - 14 * 40 = 110, still inside the picture.
    QTest::newRow("falling") << 15 << 670 << -40;
    // With no bars the list must be empty and the picture must stay white.
    QTest::newRow("none") << 0 << 70 << 3;
}

void Tst_bar_labels::same_picture_as_drawing_each()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, step);
    const auto x = label_row(first, step);
    const Digit_advances advances = advances_of(painter_font());
    QList<int> every;
    for (int i = 1; i <= count; ++i) {
        // The row is one where neighbours keep 2 pixels apart.
        QVERIFY(i == 1 || gap_between(i - 1, i, x, advances) >= 2);
        every.append(i);
    }
    QCOMPARE(bar_labels_shown(count, x, advances), every);
    QCOMPARE(drawn_as_labels(count, x), drawn_one_by_one(every, x));
}

void Tst_bar_labels::crowded_numbers_keep_clear_of_each_other_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<double>("step");
    QTest::newRow("a hundred, 5 px apart") << 100 << 70 << 5.0;
    QTest::newRow("overlapping, 1 px apart") << 2000 << 70 << 1.0;
    QTest::newRow("all in one place") << 5000 << 70 << 0.0;
    QTest::newRow("past the right edge") << 300 << 70 << 9.0;
    QTest::newRow("a million in 595 px") << 1000000 << 70 << 595e-6;
    QTest::newRow("falling, 4 px apart") << 150 << 600 << -4.0;
    QTest::newRow("a million in 595 px, falling") << 1000000 << 650 << -595e-6;
}

void Tst_bar_labels::crowded_numbers_keep_clear_of_each_other()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(double, step);
    const auto x = label_row(first, step);
    const Digit_advances advances = advances_of(painter_font());
    const QList<int> shown = bar_labels_shown(count, x, advances);

    // The rows are too dense for all numbers, so some must have been left out.
    QVERIFY(shown.size() < count);
    QCOMPARE(shown.front(), 1);
    for (qsizetype k = 1; k < shown.size(); ++k) {
        QVERIFY(shown[k] > shown[k - 1]);
        QVERIFY2(!boxes_overlap(shown[k - 1], shown[k], x, advances),
                 qPrintable(QStringLiteral("%1 over %2").arg(shown[k]).arg(shown[k - 1])));
    }
    // Boxes clear of each other fit side by side between the first and the last number's place.
    const double narrowest = *std::min_element(advances.begin(), advances.end());
    // The distance is absolute because in a falling row the last number stands left of the first.
    const double span = std::abs(x(count) - x(1)) + width_of(count, advances);
    // No label is narrower than the narrowest digit: a span of 602 and a digit of 7 allow at most
    // 602 / 7 + 1 = 87 labels.
    QVERIFY(shown.size() <= span / narrowest + 1);
    QCOMPARE(drawn_as_labels(count, x), drawn_one_by_one(shown, x));
}

void Tst_bar_labels::the_step_is_the_least_that_leaves_2_px_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<double>("step");
    QTest::addColumn<Digit_advances>("advances");
    // Fixed widths make the expected step independent of the installed fonts. In the uneven table
    // a 1 is 3 wide and a 9 is 12, so the tightest pair depends on the digits and not just on
    // their number.
    const Digit_advances even{7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const Digit_advances uneven{6, 3, 7, 7, 8, 7, 7, 6, 9, 12};
    QTest::newRow("even digits, 1 px apart") << 3000 << 70 << 1.0 << even;
    QTest::newRow("uneven digits, 1 px apart") << 3000 << 70 << 1.0 << uneven;
    QTest::newRow("uneven digits, 0.3 px apart") << 20000 << 70 << 0.3 << uneven;
    QTest::newRow("uneven digits, 1 px apart, falling") << 3000 << 650 << -1.0 << uneven;
    QTest::newRow("uneven digits, 6 px apart, falling") << 200 << 650 << -6.0 << uneven;
    QTest::newRow("one number") << 1 << 70 << 5.0 << uneven;
    // Step 5 holds up to 100, but 100 is 21 wide and 105 starts 20 further on, an overlap of 1, so
    // step 10 is the answer.
    QTest::newRow("145 numbers, 4 px apart") << 145 << 70 << 4.0 << even;
    // With digits 7 wide, the next three rows leave 0, 1 and 2 pixels between neighbours. Only the
    // last may show every number; in the others 1 and 2 are too close, so step 5 leaves 1 and 5.
    QTest::newRow("one digit, touching") << 9 << 70 << 7.0 << even;
    QTest::newRow("one digit, 1 px apart") << 9 << 70 << 8.0 << even;
    QTest::newRow("one digit, 2 px apart") << 9 << 70 << 9.0 << even;
    QTest::newRow("a million in 595 px") << 1000000 << 70 << 595e-6 << uneven;
    // No two numbers can be apart here, so the search runs on to step 10000, past the count, and
    // leaves number 1 alone.
    QTest::newRow("all in one place") << 5000 << 70 << 0.0 << even;
}

void Tst_bar_labels::the_step_is_the_least_that_leaves_2_px()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(double, step);
    QFETCH(Digit_advances, advances);
    const auto x = label_row(first, step);
    QCOMPARE(bar_labels_shown(count, x, advances), shown_by_trying_each_step(count, x, advances));
}

void Tst_bar_labels::same_picture_at_other_ratios_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("ratio");
    for (const double ratio : {2.0, 1.25, 1.5, 1.75}) {
        QTest::addRow("three bars apart, ratio %g", ratio) << 3 << 70 << 165.0 << ratio;
        QTest::addRow("past the right edge, ratio %g", ratio) << 100 << 70 << 30.0 << ratio;
        QTest::addRow("falling, ratio %g", ratio) << 15 << 670 << -40.0 << ratio;
        QTest::addRow("a hundred, 5 px apart, ratio %g", ratio) << 100 << 70 << 5.0 << ratio;
        QTest::addRow("a million in 595 px, ratio %g", ratio) << 1000000 << 70 << 595e-6 << ratio;
    }
}

// The run of glyphs on a picture of another device pixel ratio, against
// one drawText() per label shown there.
void Tst_bar_labels::same_picture_at_other_ratios()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(double, step);
    QFETCH(double, ratio);
    const auto x = label_row(first, step);
    // The numbers are chosen once, with the font widths at ratio 1, and must be the ones drawn at
    // the other ratios too.
    const QList<int> shown = bar_labels_shown(count, x, advances_of(painter_font()));
    const QImage labels = drawn_as_labels(count, x, ratio);
    QCOMPARE(labels.size(), QSize(qRound(700 * ratio), qRound(420 * ratio)));
    // Keeps the comparison below from passing on two blank pictures.
    QVERIFY(labels != white_picture(ratio));
    QCOMPARE(labels, drawn_one_by_one(shown, x, ratio));
}

// Measuring and drawing text needs a GUI application, which this macro creates.
QTEST_MAIN(Tst_bar_labels)
#include "tst_bar_labels.moc"
