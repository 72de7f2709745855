#include "Gistogramma.h"
#include "model/Interval.h"
#include "report_pictures.h"

#include "fixtures/chart_images.h"

#include <QImage>
#include <QList>
#include <QTest>

#include <algorithm>

namespace {

// The report's histogram of periods of the lengths 1 to 5 h, titled.
QImage histogram_titled(const QString &title, bool up)
{
    QList<Interval> periods;
    for (int length = 1; length <= 5; ++length)
        periods.append(Interval{3, 10.0 * length, 11.0 * length, up});
    Gistogramma chart(nullptr);
    chart.set_title(title);
    chart.set_intervals(periods);
    chart.set_scale(int(periods.size()), 5);
    return histogram_picture(chart);
}

// Above the plot area, inside the picture's edge: where the title stands.
QImage title_band_of(const QImage &picture)
{
    return picture.convertToFormat(QImage::Format_RGB32).copy(2, 2, picture.width() - 4, 18);
}

} // namespace

class Tst_report_pictures : public QObject
{
    Q_OBJECT

private slots:
    void histogram_titles_are_drawn_in_letters_data();
    void histogram_titles_are_drawn_in_letters();
};

void Tst_report_pictures::histogram_titles_are_drawn_in_letters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("up");
    QTest::newRow("time up") << up_histogram_title << true;
    QTest::newRow("time down") << down_histogram_title << false;
}

void Tst_report_pictures::histogram_titles_are_drawn_in_letters()
{
    QFETCH(QString, title);
    QFETCH(bool, up);

    const QImage band = title_band_of(histogram_titled(title, up));
    QCOMPARE(band.size(), QSize(histogram_picture_width - 4, 18));
    QVERIFY2(ink_pixels(band) > 100, "the title band holds no text");
    // Nothing but the title stands there.
    QCOMPARE(ink_pixels(title_band_of(histogram_titled(QString(), up))), 0);
    // A font's letters, not a box for every letter, which would draw the
    // letters in another order as the same picture.
    QString reversed = title;
    std::reverse(reversed.begin(), reversed.end());
    QVERIFY2(title_band_of(histogram_titled(reversed, up)) != band,
             "the title's letters are drawn alike");
}

QTEST_MAIN(Tst_report_pictures)
#include "tst_report_pictures.moc"
