#include "bar_labels.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <array>

void draw_bar_labels(QPainter &painter, int count, const std::function<int(int)> &x, int y)
{
    if (count <= 0)
        return;
    const QRawFont font = QRawFont::fromFont(painter.font());
    const QList<quint32> digit_glyphs = font.glyphIndexesForString(QStringLiteral("0123456789"));
    const QList<QPointF> digit_advances = font.advancesForGlyphIndexes(digit_glyphs);
    if (digit_glyphs.size() != 10 || digit_advances.size() != 10) {
        for (int i = 1; i <= count; ++i)
            painter.drawText(x(i), y, QString::number(i));
        return;
    }

    QList<quint32> glyphs;
    QList<QPointF> positions;
    std::array<int, 10> digits;
    for (int i = 1; i <= count; ++i) {
        int length = 0;
        for (int rest = i; rest > 0; rest /= 10)
            digits[length++] = rest % 10;
        QPointF at(x(i), y);
        while (length > 0) {
            const int d = digits[--length];
            glyphs.append(digit_glyphs[d]);
            positions.append(at);
            at += digit_advances[d];
        }
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
}
