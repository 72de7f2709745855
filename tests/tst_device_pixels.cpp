#include "charts/Device_pixels.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

// How the charts find the size they are laid out for.
class Tst_device_pixels : public QObject
{
    Q_OBJECT

private slots:
    void pictures_count_device_pixels_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("logical");
        QTest::newRow("ratio 1") << QSize(700, 420) << 1.0 << QSize(700, 420);
        QTest::newRow("ratio 2") << QSize(1400, 840) << 2.0 << QSize(700, 420);
        QTest::newRow("ratio 1.25") << QSize(875, 525) << 1.25 << QSize(700, 420);
        QTest::newRow("ratio 1.5") << QSize(1050, 630) << 1.5 << QSize(700, 420);
        QTest::newRow("ratio 1.75") << QSize(1225, 735) << 1.75 << QSize(700, 420);
        // Rounded up from 700 * 1.1 = 770.0000000000001: still 700.
        QTest::newRow("ratio 1.1") << QSize(770, 462) << 1.1 << QSize(700, 420);
        QTest::newRow("a part pixel left over") << QSize(1401, 841) << 2.0 << QSize(700, 420);
        QTest::newRow("empty") << QSize(0, 0) << 2.0 << QSize(0, 0);
    }

    void pictures_count_device_pixels()
    {
        QFETCH(QSize, size);
        QFETCH(double, ratio);
        QFETCH(QSize, logical);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // The ratio the painter scales by, which a device keeps in steps of
        // 1 / 65536; a null picture has none (0): 1 stands for it.
        const int ratio_thousandths = size.isEmpty() ? 1000 : qRound(ratio * 1000);
        Device_pixels pixels = device_pixels(image);
        QCOMPARE(pixels.logical, logical);
        QCOMPARE(pixels.device, size);
        QCOMPARE(qRound(pixels.ratio * 1000), ratio_thousandths);

        QPixmap pixmap(size);
        pixmap.setDevicePixelRatio(ratio);
        pixels = device_pixels(pixmap);
        QCOMPARE(pixels.logical, logical);
        QCOMPARE(pixels.device, size);
        QCOMPARE(qRound(pixels.ratio * 1000), ratio_thousandths);
    }

    void widgets_count_logical_pixels()
    {
        QWidget widget;
        widget.resize(700, 420);
        const double ratio = widget.devicePixelRatioF();
        const Device_pixels pixels = device_pixels(widget);
        QCOMPARE(pixels.logical, QSize(700, 420));
        QCOMPARE(pixels.device, QSize(qRound(700 * ratio), qRound(420 * ratio)));
        QCOMPARE(pixels.ratio, ratio);
    }
};

QTEST_MAIN(Tst_device_pixels)
#include "tst_device_pixels.moc"
