/*
 * Checks the histogram in two stages: the layout, which turns the values and the student's figure
 * into a range, bin counts and a marker position, and the picture painted from it. The picture
 * test computes the layout again from the same size, font and values and probes pixels where it
 * puts the bars and the mark. The layout is thus tested by itself first and then serves as the
 * yardstick for the painting.
 */
#include "Runs_histogram.h"
#include "Runs_histogram_layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

// The small histogram of a figure over a row's runs: its bins, the student's
// mark, and the picture painted from them.

class Tst_runs_histogram : public QObject
{
    Q_OBJECT

private slots:
    void bins_take_every_finite_value_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // As the reported figure, NaN stands for none: the column holds plain doubles, and the
        // test turns it into an empty optional.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("reported inside") << QList<double>{1, 2, 3, 4} << 2.5 << 1.0 << 4.0;
        QTest::newRow("reported above widens") << QList<double>{1, 2, 3} << 5.0 << 1.0 << 5.0;
        QTest::newRow("reported below widens") << QList<double>{1, 2, 3} << -1.0 << -1.0 << 3.0;
        // Equal values would give a range of no width, so it is widened to both sides: 2 becomes 1
        // to 3, and 0 becomes -0.5 to 0.5.
        QTest::newRow("all alike") << QList<double>{2, 2, 2} << nan << 1.0 << 3.0;
        QTest::newRow("all zero") << QList<double>{0, 0} << nan << -0.5 << 0.5;
        QTest::newRow("undefined left out")
            << QList<double>{1, nan, 3, std::numeric_limits<double>::infinity()} << nan << 1.0
            << 3.0;
    }
    void bins_take_every_finite_value()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, reported);
        QFETCH(double, low);
        QFETCH(double, high);
        const std::optional<double> student =
            std::isnan(reported) ? std::nullopt : std::optional(reported);
        const Runs_histogram_layout layout =
            runs_histogram_layout(QSizeF(300, 120), QFont(), values, student);
        QCOMPARE(layout.low, low);
        QCOMPARE(layout.high, high);
        QCOMPARE(layout.counts.size(), runs_histogram_bins);
        int counted = 0;
        for (int count : layout.counts)
            counted += count;
        // Nothing finite may be lost or counted twice, including a value on the upper edge of the
        // range.
        QCOMPARE(counted,
                 int(std::ranges::count_if(values, [](double v) { return std::isfinite(v); })));
        QCOMPARE(bool(layout.marker_x), bool(student));
        if (student) {
            QVERIFY(*layout.marker_x >= layout.plot.left()
                    && *layout.marker_x <= layout.plot.right());
            QCOMPARE(*layout.marker_x, layout.x_of(*student));
        }
        // Where the values span the range, the highest in the last bin, the lowest in the first.
        if (std::ranges::count(values, low) > 0 && std::ranges::count(values, high) > 0) {
            QVERIFY(layout.counts.first() > 0);
            // Dividing the range evenly puts a value equal to `high` one past the last bin, so it
            // has to be taken back into that one.
            QVERIFY(layout.counts.last() > 0);
        }
    }

    void nothing_to_show_has_no_bins()
    {
        const Runs_histogram_layout layout =
            runs_histogram_layout(QSizeF(300, 120), QFont(), {}, std::nullopt);
        QVERIFY(layout.counts.isEmpty());
        QVERIFY(!layout.marker_x);
    }

    void the_plot_lies_below_the_title_within_the_chart()
    {
        QFont font;
        font.setPointSize(12);
        const QSizeF size(260, 90);
        const Runs_histogram_layout layout = runs_histogram_layout(size, font, {1, 2}, 1.5);
        QVERIFY(layout.plot.top() >= layout.title_rect.bottom());
        QCOMPARE(layout.title_rect.height(), QFontMetricsF(font).height());
        QVERIFY(QRectF(QPointF(0, 0), size).contains(layout.plot));
    }

    void picture_shows_the_bars_and_the_mark()
    {
        // The seed is fixed, but the standard leaves the distribution's algorithm open, so the
        // values may differ between libraries. Expectations below therefore come from the layout,
        // not from fixed numbers.
        std::mt19937 random(7);
        std::normal_distribution<double> spread(10, 2);
        QList<double> values;
        for (int i = 0; i < 200; ++i)
            values.append(spread(random));
        // Three deviations above the mean of 10, out in the tail where the bars are low.
        const double reported = 16;
        Runs_histogram chart;
        chart.set_runs("Т0, ч.", "доля 1 %", values, reported);
        QImage image(300, 120, QImage::Format_RGB32);
        // Black to begin with, so that a white pixel found later must have been painted.
        image.fill(Qt::black);
        {
            // The block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            chart.paint(painter, image.rect());
        }
        const Runs_histogram_layout layout =
            runs_histogram_layout(image.size(), QFont(), values, reported);
        const auto pixel = [&](double x, double y) { return QColor(image.pixel(int(x), int(y))); };
        const int marker = qRound(*layout.marker_x);
        // Near the top, in the middle and near the bottom, as the mark must cross the whole height
        // of the plot.
        for (double y : {layout.plot.top() + 1, layout.plot.center().y(), layout.plot.bottom() - 2})
            QCOMPARE(pixel(marker, y), Runs_histogram::marker);
        for (qsizetype i = 0; i < layout.counts.size(); ++i) {
            const QRectF bar = layout.bar(i);
            // The mark may cover the middle of a bar this close, so its colour would say nothing
            // about the bar.
            if (std::abs(bar.center().x() - marker) < 3)
                continue;
            // Each bar as high as its count says, the plot white above it.
            const double above = bar.top() - 2;
            // A bar that reaches the top of the plot has no white space above it to probe.
            if (above > layout.plot.top())
                QCOMPARE(pixel(bar.center().x(), above), QColor(Qt::white));
            // An empty bin has no bar to find, and one of 3 pixels or less is too low to probe
            // reliably inside its edge.
            if (layout.counts[i] > 0 && bar.height() > 3)
                QCOMPARE(pixel(bar.center().x(), bar.top() + 1), Runs_histogram::bars);
        }
        QCOMPARE(pixel(layout.plot.left() + 1, layout.plot.top() + 1), QColor(Qt::white));
    }
};

// Font metrics and painted text need a GUI application, so a guiless main would not do here.
QTEST_MAIN(Tst_runs_histogram)
#include "tst_runs_histogram.moc"
