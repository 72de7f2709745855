#include "fixtures/chart_geometry.h"
#include "fixtures/chart_images.h"
#include "fixtures/title_band.h"

#include "Diagramma.h"
#include "Gistogramma.h"
#include "Grafik_frame.h"
#include "Test_grafik.h"
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QImageReader>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const double t_max = 1000;

// Records drawn one by one on the widget, over a diagram of none.
class Direct_diagram : public QWidget
{
public:
    Direct_diagram(QWidget *parent, const QList<Interval> &records) :
        QWidget(parent), records(records)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        Diagramma frame_only(this);
        frame_only.set_t_max(t_max);
        frame_only.draw(nullptr);
        draw_records_directly(this, t_max, records);
    }

private:
    QList<Interval> records;
};

// A chart of a frame's kind, built on its own.
std::unique_ptr<Grafik> chart_alone(int kind, QPaintDevice *device)
{
    switch (kind) {
    case 0:
        return std::make_unique<Test_grafik>(device);
    case 1:
        return std::make_unique<Diagramma>(device);
    default:
        return std::make_unique<Gistogramma>(device);
    }
}

// A title and a few records for any chart; the test chart samples a normal law.
void give_example(Grafik *chart)
{
    chart->set_title(QStringLiteral("Заголовок графика"));
    if (auto *diagram = dynamic_cast<Diagramma *>(chart)) {
        diagram->set_t_max(t_max);
        diagram->set_intervals({Interval{0, 0, 400, true}, Interval{1, 100, 700, false}},
                               {Interval{3, 0, 500, true}}, {Interval{3, 500, 800, false}});
    }
    if (auto *histogram = dynamic_cast<Gistogramma *>(chart)) {
        histogram->set_intervals(
            {Interval{3, 0, 200, true}, Interval{3, 200, 500, true}, Interval{3, 500, 600, true}});
        histogram->set_scale(3, 300);
    }
    if (dynamic_cast<Test_grafik *>(chart)) {
        Stage_params p;
        p.t1 = 10;
        p.sigma = 5;
        set_stage_params(STAGE_BEZOTKAZ, p);
        set_dist_kind(STAGE_BEZOTKAZ, DIST_NORM);
    }
}

// What a chart of the kind with the example shows on a picture of that size
// when the random sequence starts at the given seed.
QImage example_picture(int kind, QSize size, std::uint64_t seed)
{
    QImage image = blank_image(size.width(), size.height());
    const std::unique_ptr<Grafik> chart = chart_alone(kind, &image);
    give_example(chart.get());
    random_source::seed(seed);
    chart->draw(nullptr);
    return image;
}

void add_chart_kinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("test chart") << 0;
    QTest::newRow("diagram") << 1;
    QTest::newRow("histogram") << 2;
}

int dark_pixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += is_dark(image.pixel(x, y));
    }
    return count;
}

} // namespace

class Tst_grafik_frame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        random_source::seed(21);
        set_gruppa(0);
    }

    void the_kind_selects_the_chart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("named");
        QTest::addColumn<bool>("test_chart");
        QTest::addColumn<bool>("diagram");
        QTest::addColumn<bool>("histogram");
        QTest::newRow("0") << 0 << false << true << false << false;
        QTest::newRow("1") << 1 << false << false << true << false;
        QTest::newRow("2") << 2 << false << false << false << true;
        QTest::newRow("3") << 3 << false << false << false << false;
        QTest::newRow("-1") << -1 << false << false << false << false;
        QTest::newRow("Kind::Test_chart") << 0 << true << true << false << false;
        QTest::newRow("Kind::Diagram") << 1 << true << false << true << false;
        QTest::newRow("Kind::Histogram") << 2 << true << false << false << true;
    }

    void the_kind_selects_the_chart()
    {
        QFETCH(int, kind);
        QFETCH(bool, named);
        QFETCH(bool, test_chart);
        QFETCH(bool, diagram);
        QFETCH(bool, histogram);
        QWidget parent;
        auto *frame = named ? new Grafik_frame(&parent, Grafik_frame::Kind(kind))
                            : new Grafik_frame(&parent, kind);
        QCOMPARE(frame->parentWidget(), &parent);
        QCOMPARE(frame->test_grafik() != nullptr, test_chart);
        QCOMPARE(frame->diagramma() != nullptr, diagram);
        QCOMPARE(frame->gistogramma() != nullptr, histogram);
        QCOMPARE(frame->grafik() != nullptr, test_chart || diagram || histogram);

        const QList<QTimer *> timers = frame->findChildren<QTimer *>();
        QCOMPARE(timers.size(), test_chart ? 1 : 0);
        if (test_chart) {
            QCOMPARE(timers.front()->interval(), 142);
            QVERIFY(timers.front()->isActive());
        }
        frame->resize(200, 100);
        if (!frame->grafik()) {
            // Nothing painted over the background.
            const QImage shown = frame->grab().toImage();
            const QRgb background = frame->palette().color(frame->backgroundRole()).rgb();
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x)
                    QCOMPARE(shown.pixel(x, y), background);
            }
            return;
        }
        give_example(frame->grafik());
        random_source::seed(6);
        const QImage shown =
            frame->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QString difference =
            image_difference(shown, example_picture(kind, QSize(200, 100), 6));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void a_chart_draws_on_the_target_it_is_given_data() { add_chart_kinds(); }

    void a_chart_draws_on_the_target_it_is_given()
    {
        QFETCH(int, kind);
        QImage own = blank_image(300, 200);
        const QImage untouched = own;
        const std::unique_ptr<Grafik> chart = chart_alone(kind, &own);
        give_example(chart.get());

        QImage target = blank_image(700, 420);
        random_source::seed(4);
        chart->draw(&target);
        QCOMPARE(own, untouched);
        QVERIFY(target != blank_image(700, 420));
        QString difference = image_difference(target, example_picture(kind, QSize(700, 420), 4));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const QImage target_before = target;
        random_source::seed(4);
        chart->draw(nullptr);
        QCOMPARE(target, target_before);
        difference = image_difference(own, example_picture(kind, QSize(300, 200), 4));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void a_saved_picture_shows_the_chart_at_its_size_data() { add_chart_kinds(); }

    void a_saved_picture_shows_the_chart_at_its_size()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QImage own = blank_image(300, 200);
        const QImage untouched = own;
        const std::unique_ptr<Grafik> chart = chart_alone(kind, &own);
        give_example(chart.get());
        const QString file = dir.filePath(QStringLiteral("chart.png"));
        random_source::seed(9);
        QVERIFY(chart->save_image(file, 640, 400));
        QCOMPARE(own, untouched);

        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), QSize(640, 400));
        QImage expected(640, 400, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        const std::unique_ptr<Grafik> alone = chart_alone(kind, &expected);
        give_example(alone.get());
        random_source::seed(9);
        alone->draw(nullptr);
        const QString difference =
            image_difference(saved.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void a_picture_that_cannot_be_written_is_reported_data() { add_chart_kinds(); }

    void a_picture_that_cannot_be_written_is_reported()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::unique_ptr<Grafik> chart = chart_alone(kind, nullptr);
        give_example(chart.get());
        const QString in_no_folder = dir.filePath(QStringLiteral("no folder/chart.png"));
        QVERIFY(!chart->save_image(in_no_folder, 700, 420));
        QVERIFY(!QFile::exists(in_no_folder));
        const QString empty = dir.filePath(QStringLiteral("empty.png"));
        QVERIFY(!chart->save_image(empty, 0, 420));
        QVERIFY(!QFile::exists(empty));
        QVERIFY(chart->save_image(empty, 700, 420));
    }

    // The plot areas are white whatever the palette: a dark palette's light
    // text must not reach them.
    void a_dark_palette_leaves_the_chart_as_it_is_data() { add_chart_kinds(); }

    void a_dark_palette_leaves_the_chart_as_it_is()
    {
        QFETCH(int, kind);
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, Qt::white);
        Grafik_frame frame(nullptr, Grafik_frame::Kind(kind));
        frame.setPalette(dark);
        frame.resize(700, 420);
        give_example(frame.grafik());

        random_source::seed(12);
        QVERIFY2(dark_pixels(title_band(&frame)) > 50, "the title is not dark");
        random_source::seed(12);
        const QImage shown =
            frame.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QString difference =
            image_difference(shown, example_picture(kind, QSize(700, 420), 12));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void the_test_chart_repaints_by_itself()
    {
        set_dist_kind(STAGE_BEZOTKAZ, DIST_NORM);
        Stage_params p;
        p.t1 = 10;
        p.sigma = 5;
        set_stage_params(STAGE_BEZOTKAZ, p);
        Grafik_frame frame(nullptr, 0);
        frame.resize(300, 200);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QImage first = frame.grab().toImage();
        QTRY_VERIFY_WITH_TIMEOUT(frame.grab().toImage() != first, 1000);
    }

    void the_chart_paints_the_whole_frame()
    {
        QList<Interval> up;
        for (int k = 0; k < 5; ++k)
            up.append(Interval{3, 10.0 * k, 10.0 * k + k + 1, true});
        Grafik_frame frame(nullptr, 2);
        frame.setFrameStyle(QFrame::Box | QFrame::Raised);
        frame.setLineWidth(4);
        frame.resize(700, 420);
        frame.gistogramma()->set_intervals(up);
        frame.gistogramma()->set_scale(5, 5);
        frame.gistogramma()->set_title(QStringLiteral("Время работоспособности"));

        QImage expected = blank_image(700, 420);
        Gistogramma chart(nullptr);
        chart.set_intervals(up);
        chart.set_scale(5, 5);
        chart.set_title(QStringLiteral("Время работоспособности"));
        chart.draw(&expected);
        const QImage shown = frame.grab().toImage().convertToFormat(expected.format());
        const QString difference = image_difference(shown, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // On screen the frame sits inside its window: the painter's device is
    // the window, and the clipped rectangles must still come out the same.
    void the_diagram_in_a_window_is_exact()
    {
        QList<Interval> records;
        for (int k = 0; k < 4000; ++k) {
            const double start = (1.6 * rand_uniform() - 0.3) * t_max;
            const double length = (k % 3 == 0 ? 0.0 : 0.3 * rand_uniform()) * t_max;
            records.append(Interval{2 + k % 2, start, start + length, k % 5 != 0});
        }
        // Alone in their rows, so that their bottom right corners show: the
        // painter leaves that corner out only for rectangles that reach past
        // -1 in the window, not in the frame.
        records.append(Interval{0, -60, 200, true});
        records.append(Interval{1, -200, 150, false});
        const QRect place(30, 25, 700, 420);

        QWidget window;
        window.resize(760, 480);
        auto *frame = new Grafik_frame(&window, 1);
        frame->setGeometry(place);
        frame->diagramma()->set_t_max(t_max);
        frame->diagramma()->set_intervals(records.mid(0, 1000), records.mid(1000, 2000),
                                          records.mid(3000));

        QWidget direct_window;
        direct_window.resize(760, 480);
        auto *direct = new Direct_diagram(&direct_window, records);
        direct->setGeometry(place);

        const QImage shown = window.grab().toImage();
        const QImage expected = direct_window.grab().toImage();
        const QString difference = image_difference(shown, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(Tst_grafik_frame)
#include "tst_grafik_frame.moc"
