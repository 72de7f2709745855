/*
 * Checks the size in logical pixels, the size in device pixels and the ratio that device_pixels()
 * reports for images, pixmaps and widgets, and which ratios fast_painting_fits() accepts. Pictures
 * are created with a size in device pixels and widgets with one in logical pixels, so the two
 * kinds of device are converted in opposite directions.
 */
#include "Device_pixels.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

// How the charts find the size they are laid out for and whether their own
// pixel work fits the device.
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
        // 1401 / 2 = 700.5 and 841 / 2 = 420.5: the half pixel is dropped, where rounding to
        // nearest would give 701 and 421.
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
        // Compared in thousandths because a step of 1 / 65536 is about 0.000015: the kept value of
        // 1.1 may differ from 1.1 by that much and still gives 1100.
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
        // Depends on the screen the test runs on, so the expected device size is worked out from
        // it and not written down as numbers.
        const double ratio = widget.devicePixelRatioF();
        const Device_pixels pixels = device_pixels(widget);
        QCOMPARE(pixels.logical, QSize(700, 420));
        QCOMPARE(pixels.device, QSize(qRound(700 * ratio), qRound(420 * ratio)));
        QCOMPARE(pixels.ratio, ratio);
    }

    void fast_painting_fits_ratios_1_and_2_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("fits");
        QTest::newRow("1") << 1.0 << true;
        QTest::newRow("2") << 2.0 << true;
        QTest::newRow("1.25") << 1.25 << false;
        QTest::newRow("1.5") << 1.5 << false;
        QTest::newRow("1.75") << 1.75 << false;
        // A difference of 1e-7 must already be refused, which rules out a tolerant comparison with
        // 1 or 2.
        QTest::newRow("a hair above 1") << 1.0000001 << false;
        QTest::newRow("a hair below 2") << 1.9999999 << false;
        // Being a whole number is not enough: 3 is refused like the fractions.
        QTest::newRow("3") << 3.0 << false;
        QTest::newRow("0.5") << 0.5 << false;
    }

    void fast_painting_fits_ratios_1_and_2()
    {
        QFETCH(double, ratio);
        QFETCH(bool, fits);
        QCOMPARE(fast_painting_fits(ratio), fits);
    }
};

// Creates a full application object, which QPixmap and QWidget need before they may be
// constructed.
QTEST_MAIN(Tst_device_pixels)
#include "tst_device_pixels.moc"
