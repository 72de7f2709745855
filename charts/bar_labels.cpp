#include "bar_labels.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cstdint>

namespace {

int digit_count(std::int64_t i)
{
    int digits = 1;
    for (; i >= 10; i /= 10)
        ++digits;
    return digits;
}

double label_width(std::int64_t i, const Digit_advances &advances)
{
    double width = 0;
    for (; i > 0; i /= 10)
        width += advances[i % 10];
    return width;
}

// The first i in [from, count] for which holds(i), where holds fails up to
// some i and holds from there on; count + 1 when it never holds. Probes at
// doubling distances from `from`, then halves the last gap: the cost grows
// with the logarithm of the distance, not with the distance.
template <typename Holds>
std::int64_t first_holding(std::int64_t from, std::int64_t count, Holds holds)
{
    std::int64_t fails = from - 1; // where holds is known to fail (or before the range)
    std::int64_t probe = from;
    for (std::int64_t distance = 1;; distance *= 2) {
        if (probe > count) {
            probe = count + 1;
            break;
        }
        if (holds(probe))
            break;
        fails = probe;
        probe = from + distance;
    }
    while (probe - fails > 1) {
        const std::int64_t middle = fails + (probe - fails) / 2;
        if (holds(middle))
            probe = middle;
        else
            fails = middle;
    }
    return probe;
}

// Falling positions: the numbers after the last one shown need at least its
// digits, so none keeps clear before the first that far to the left; a few
// numbers from there are checked one by one (digits of uneven advance make
// the check not monotone); past those, the first that keeps clear even at
// the widest digits, so the cost stays bounded.
std::int64_t next_clear_falling(std::int64_t last, std::int64_t count,
                                const std::function<int(int)> &x, const Digit_advances &advances)
{
    constexpr int checked_one_by_one = 64;
    const double left = x(int(last));
    const auto [narrowest, widest] = std::minmax_element(advances.begin(), advances.end());
    const double shortest = digit_count(last) * *narrowest;
    const double longest = digit_count(count) * *widest;
    const auto clear = [&](std::int64_t i) { return x(int(i)) + label_width(i, advances) <= left; };
    std::int64_t i = first_holding(last + 1, count,
                                   [&](std::int64_t j) { return x(int(j)) + shortest <= left; });
    for (int checked = 0; i <= count && checked < checked_one_by_one; ++i, ++checked) {
        if (clear(i))
            return i;
    }
    return first_holding(i, count, [&](std::int64_t j) { return x(int(j)) + longest <= left; });
}

} // namespace

QList<int> bar_labels_shown(int count, const std::function<int(int)> &x,
                            const Digit_advances &advances)
{
    QList<int> shown;
    if (count <= 0)
        return shown;
    const bool rising = x(count) >= x(1);
    std::int64_t last = 1;
    while (last <= count) {
        shown.append(int(last));
        if (rising) {
            // Boxes further right start no earlier: the first clear of the last box.
            const double right = x(int(last)) + label_width(last, advances);
            last =
                first_holding(last + 1, count, [&](std::int64_t i) { return x(int(i)) >= right; });
        } else {
            last = next_clear_falling(last, count, x, advances);
        }
    }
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
    painter.drawGlyphRun(QPointF(0, 0), run);
}
