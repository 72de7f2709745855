#include "charts/bar_labels.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// The labels of a histogram's bars, drawn as one run of glyphs, against one
// drawText() per label.
class Tst_bar_labels : public QObject
{
    Q_OBJECT

private slots:
    void same_picture_as_drawing_each_data();
    void same_picture_as_drawing_each();
};

void Tst_bar_labels::same_picture_as_drawing_each_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::newRow("three bars apart") << 3 << 165;
    QTest::newRow("a hundred, 5 px apart") << 100 << 5;
    QTest::newRow("overlapping, 1 px apart") << 2000 << 1;
    QTest::newRow("all in one place") << 5000 << 0;
    QTest::newRow("past the right edge") << 300 << 9;
    QTest::newRow("none") << 0 << 3;
}

void Tst_bar_labels::same_picture_as_drawing_each()
{
    QFETCH(int, count);
    QFETCH(int, step);
    const auto x = [step](int i) { return 70 + (i - 1) * step; };
    QImage expected(700, 420, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QImage image = expected;
    {
        QPainter painter(&expected);
        for (int i = 1; i <= count; ++i)
            painter.drawText(x(i), 414, QString::number(i));
    }
    {
        QPainter painter(&image);
        draw_bar_labels(painter, count, x, 414);
    }
    QCOMPARE(image, expected);
}

QTEST_MAIN(Tst_bar_labels)
#include "tst_bar_labels.moc"
