/*
 * Chooses which bar numbers fit in a row and draws them as a single glyph run. bar_label_step()
 * tries steps in rising order until neighbouring boxes keep their gap, bar_labels_shown() lists
 * the numbers for that step, and draw_bar_labels() supplies the digit advances and turns the list
 * into glyphs. The choice and the drawing use the same advances, so the boxes tested are those
 * painted.
 */
#include "bar_labels.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cstdint>

namespace {

// Sums the digits from the units up; 0 would have no width, but the numbers start at 1.
double label_width(std::int64_t i, const Digit_advances &advances)
{
    double width = 0;
    for (; i > 0; i /= 10)
        width += advances[i % 10];
    return width;
}

// The space between the boxes of two numbers, negative where they overlap.
double gap_between(std::int64_t i, std::int64_t j, const std::function<int(int)> &x,
                   const Digit_advances &advances)
{
    const double x_i = x(int(i));
    const double x_j = x(int(j));
    // One of the two differences is the gap whichever number stands on the left, so x may rise or
    // fall.
    return std::max(x_j - (x_i + label_width(i, advances)), x_i - (x_j + label_width(j, advances)));
}

// 1, 2, 5, 10, 20, 50, ...
std::int64_t next_step(std::int64_t step)
{
    std::int64_t decade = 1;
    while (step >= 10 * decade)
        decade *= 10;
    // The leading digit is 1, 2 or 5: 20 has digit 2 and decade 10 and gives 50, and 50 gives 10 *
    // 10 = 100.
    const std::int64_t digit = step / decade;
    return (digit == 2 ? 5 : 2 * digit) * decade;
}

} // namespace

std::int64_t bar_label_step(int count, const std::function<int(int)> &x,
                            const Digit_advances &advances, double min_gap)
{
    if (count <= 1)
        return 1;
    const double narrowest = *std::min_element(advances.begin(), advances.end());
    const double widest = *std::max_element(advances.begin(), advances.end());
    // Every box shown after the first needs its narrowest digit and the gap
    // within the row's reach.
    const double reach = std::abs(double(x(count)) - x(1)) + 10 * widest;
    std::int64_t step = 1;
    for (;; step = next_step(step)) {
        const std::int64_t multiples = count / step;
        if (multiples == 0)
            return step; // number 1 alone
        // Number 1 is a multiple only of step 1; otherwise it is an extra box. For count 12 and
        // step 5 the boxes are 1, 5 and 10.
        const std::int64_t boxes = step == 1 ? count : multiples + 1;
        if (double(boxes - 1) * (narrowest + min_gap) > reach)
            continue;
        bool clear = true;
        std::int64_t last = 1;
        // Step 1 starts at 2, since number 1 is already the first box. The 64-bit counter can step
        // past a count near the int limit without overflowing.
        for (std::int64_t i = step == 1 ? 2 : step; clear && i <= count; i += step) {
            clear = gap_between(last, i, x, advances) >= min_gap;
            last = i;
        }
        if (clear)
            return step;
    }
}

QList<int> bar_labels_shown(int count, const std::function<int(int)> &x,
                            const Digit_advances &advances)
{
    QList<int> shown;
    if (count <= 0)
        return shown;
    const std::int64_t step = bar_label_step(count, x, advances);
    shown.append(1);
    for (std::int64_t i = step == 1 ? 2 : step; i <= count; i += step)
        shown.append(int(i));
    return shown;
}

void draw_bar_labels(QPainter &painter, int count, const std::function<int(int)> &x, int y)
{
    if (count <= 0)
        return;
    const QRawFont font = QRawFont::fromFont(painter.font());
    const QList<quint32> digit_glyphs = font.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> digit_advances = font.advancesForGlyphIndexes(digit_glyphs);
    Digit_advances advances;
    // Without one glyph and one advance for each digit no run can be built, so the numbers are
    // drawn as separate texts with advances from the font metrics.
    if (digit_glyphs.size() != 10 || digit_advances.size() != 10) {
        const QFontMetricsF metrics(painter.font());
        for (int digit = 0; digit < 10; ++digit)
            advances[digit] = metrics.horizontalAdvance(QChar(u'0' + digit));
        for (int i : bar_labels_shown(count, x, advances))
            painter.drawText(x(i), y, QString::number(i));
        return;
    }
    for (int digit = 0; digit < 10; ++digit)
        advances[digit] = digit_advances[digit].x();

    QList<quint32> glyphs;
    QList<QPointF> positions;
    std::array<int, 10> digits;
    for (int i : bar_labels_shown(count, x, advances)) {
        int length = 0;
        // Digits come out units first, 120 as 0, 2, 1, and the loop below reads them from the
        // back.
        for (int rest = i; rest > 0; rest /= 10)
            digits[length++] = rest % 10;
        QPointF at(x(i), y);
        while (length > 0) {
            const int digit = digits[--length];
            glyphs.append(digit_glyphs[digit]);
            positions.append(at);
            at += digit_advances[digit];
        }
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // The positions are already the painter's coordinates, so the run's own origin adds nothing.
    painter.drawGlyphRun(QPointF(0, 0), run);
}
