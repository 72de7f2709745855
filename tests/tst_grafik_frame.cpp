/*
 * Compares what a Grafik_frame and its charts draw with the same chart drawn on its own, whether
 * the drawing goes to a grabbed widget, an image, a PNG file or the screen. Many tests give the
 * same data to a chart in the frame and to a second one outside it, then compare the pixels. The
 * random sequence is global and drawing may take numbers from it, so both drawings of an example
 * are made right after seeding with the same number. Later tests send wheel, mouse, key and
 * tooltip events to a diagram and check its view together with what reached the screen.
 */
#include "fixtures/chart_geometry.h"
#include "fixtures/chart_images.h"
#include "fixtures/title_band.h"

#include "Diagramma.h"
#include "Gistogramma.h"
#include "Grafik_frame.h"
#include "Test_grafik.h"
#include "fixtures/on_screen.h"
#include "model/Task_params.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QApplication>
#include <QImageReader>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {

// In hours. The diagrams here take it as the length of the test, except in the tooltip test, which
// needs a scale of one hour to the pixel.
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
        // This diagram is given no intervals, so it draws what it shows without records. It goes
        // first, because the records have to lie on top of it as they do in a full diagram.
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
    // The numbers 0, 1 and 2 mean the same as for Grafik_frame, but other numbers differ: here
    // they give a histogram, while a frame made with 3 or -1 holds no chart. Callers pass 0 to 2.
    switch (kind) {
    case 0:
        // The device is where draw(nullptr) puts the picture, so it must still exist at that call.
        // It may be null for a chart that is just saved to a file.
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
    // A cast to another kind gives null and its block is skipped, so one function serves a chart
    // known just as a Grafik.
    if (auto *diagram = dynamic_cast<Diagramma *>(chart)) {
        diagram->set_t_max(t_max);
        // An Interval holds the row, the start, the end and whether the period is one of work. The
        // last two lists both fill row 3 and meet at 500, with work before that hour and repair
        // after it.
        diagram->set_intervals({Interval{0, 0, 400, true}, Interval{1, 100, 700, false}},
                               {Interval{3, 0, 500, true}}, {Interval{3, 500, 800, false}});
    }
    if (auto *histogram = dynamic_cast<Gistogramma *>(chart)) {
        histogram->set_intervals(
            {Interval{3, 0, 200, true}, Interval{3, 200, 500, true}, Interval{3, 500, 600, true}});
        // The three periods above last 200, 300 and 100 hours, hence three bars and a longest one
        // of 300.
        histogram->set_scale(3, 300);
    }
    if (dynamic_cast<Test_grafik *>(chart)) {
        Stage_params p;
        p.t1 = 10;
        p.sigma = 5;
        // The parameters and the distribution are kept outside the chart. They stay set after it
        // is gone and hold for every test chart drawn later, so the frame's chart and the one
        // beside it sample the same law.
        set_stage_params(STAGE_BEZOTKAZ, p);
        set_dist_kind(STAGE_BEZOTKAZ, DIST_NORM);
    }
}

// What a chart of the kind with the example shows on a picture of that size
// when the random sequence starts at the given seed.
QImage example_picture(int kind, QSize size, std::uint64_t seed)
{
    // Declared before the chart that draws on it, so that the chart is destroyed first and does
    // not outlive its device.
    QImage image = blank_image(size.width(), size.height());
    const std::unique_ptr<Grafik> chart = chart_alone(kind, &image);
    give_example(chart.get());
    // Seeding comes after the example is given and directly before drawing, so nothing in between
    // can shift the sequence. The picture compared with this one has to be seeded in the same
    // place.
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

// Steps of a mouse wheel over the frame at a point, given to
// its window as the system gives them, so that an event the frame leaves
// goes on to the widgets under it.
void turn_wheel(QWidget *frame, QPointF point, int steps, Qt::KeyboardModifiers modifiers)
{
    // The window handle takes positions in window coordinates, so the point is moved there from
    // the frame's own.
    const QPointF at = frame->mapTo(frame->window(), point);
    // Qt counts a wheel's turn in eighths of a degree, and a usual notch is 15 degrees, which
    // gives 120. One step back is therefore -120.
    QWheelEvent event(at, frame->window()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // A widget has no window handle until its native window is created, so the window must be
    // shown before this call.
    QApplication::sendEvent(frame->window()->windowHandle(), &event);
}

// Goes straight to the frame at half its height, so a test has just x to choose. The buttons are
// those held once the event has happened: the left one for a press or a drag, none for a release.
void send_mouse(QWidget *frame, QEvent::Type type, double x, Qt::MouseButtons buttons)
{
    const QPointF at(x, frame->height() / 2.0);
    QMouseEvent event(type, at, frame->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(frame, &event);
}

// A diagram of a few hundred periods on each row, in a window of its own.
struct Diagram_window
{
    // Owns the button and the frame as their parent, so both pointers stay good for as long as
    // this struct lives and nothing else deletes them.
    QWidget window;
    Grafik_frame *frame;
    QPushButton *button;

    Diagram_window()
    {
        window.resize(740, 500);
        auto *layout = new QVBoxLayout(&window);
        // Created before the frame because the focus order follows the order of creation. The
        // panning test relies on Tab going from this button to the frame.
        button = new QPushButton(QStringLiteral("Кнопка"), &window);
        frame = new Grafik_frame(&window, Grafik_frame::Kind::Diagram);
        frame->setMinimumSize(700, 420);
        layout->addWidget(button);
        layout->addWidget(frame);
        QList<Interval> records;
        for (int row = 0; row < 4; ++row) {
            // The periods follow one another without gaps, and each row starts again at hour 0.
            // With a mean length near 4 hours, about 250 of them fill the 1000 hours.
            for (double clock = 0; clock < t_max;) {
                const double length = 1 + 6 * rand_uniform();
                // The last period is cut at t_max: from hour 997 with a length of 5 it ends at
                // 1000, and the clock goes on to 1002, which ends the loop. The state alternates
                // by the number of records so far, starting with work.
                records.append(
                    Interval{row, clock, std::min(clock + length, t_max), records.size() % 2 == 0});
                clock += length;
            }
        }
        frame->diagramma()->set_t_max(t_max);
        frame->diagramma()->set_intervals(records);
    }
};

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

// A slot whose name ends in _data fills the table of rows for the slot of the same name without
// that ending, which then runs once for each row.
class Tst_grafik_frame : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so the random numbers of one row do not depend on
    // which rows ran earlier. The group number is global as well and is put back to 0.
    void init()
    {
        random_source::seed(21);
        set_gruppa(0);
    }

    void the_kind_selects_the_chart_data()
    {
        // The column named tells which constructor the row uses, the one with the Kind or the one
        // with a plain number. Only the plain number is tried outside the range, with 3 and -1,
        // and it then has to give no chart at all.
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
        // grafik() gives the chart whatever its kind, so it is null just when the three accessors
        // above are.
        QCOMPARE(frame->grafik() != nullptr, test_chart || diagram || histogram);

        const QList<QTimer *> timers = frame->findChildren<QTimer *>();
        // The test chart is repainted by a timer of 142 milliseconds. The other kinds change when
        // they get new data or a new view, so a timer in them would be an error.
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
        // The sequence has to start here for the painting done inside grab; example_picture seeds
        // it again for its own drawing.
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
        // The chart's own device and the target differ in size, so a chart laid out for the wrong
        // one of them gives a different picture.
        QImage own = blank_image(300, 200);
        // QImage shares its pixels until one copy is written to, so this one keeps the blank state
        // while the chart may draw on the other.
        const QImage untouched = own;
        const std::unique_ptr<Grafik> chart = chart_alone(kind, &own);
        give_example(chart.get());

        QImage target = blank_image(700, 420);
        random_source::seed(4);
        chart->draw(&target);
        QCOMPARE(own, untouched);
        // Guards the next comparison, which would also pass if both drawings had left their images
        // blank.
        QVERIFY(target != blank_image(700, 420));
        QString difference = image_difference(target, example_picture(kind, QSize(700, 420), 4));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const QImage target_before = target;
        // A target holds for one call. The next draw with null must go back to the chart's own
        // device and be laid out for 300 by 200 again.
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
        // save_image draws the chart anew for the file, so the sequence is seeded just before it
        // as before a plain draw.
        random_source::seed(9);
        QVERIFY(chart->save_image(file, 640, 400));
        QCOMPARE(own, untouched);

        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), QSize(640, 400));
        // The expected picture starts out white, so the file has to have a white ground under the
        // chart and not a transparent one.
        QImage expected(640, 400, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        const std::unique_ptr<Grafik> alone = chart_alone(kind, &expected);
        give_example(alone.get());
        random_source::seed(9);
        alone->draw(nullptr);
        // A PNG may be read back in another pixel format than the one it was drawn in, so it is
        // converted before the comparison.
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
        // The folder does not exist. Saving has to return false and must not create the folder on
        // the way.
        const QString in_no_folder = dir.filePath(QStringLiteral("no folder/chart.png"));
        QVERIFY(!chart->save_image(in_no_folder, 700, 420));
        QVERIFY(!QFile::exists(in_no_folder));
        const QString empty = dir.filePath(QStringLiteral("empty.png"));
        // A width of zero gives no picture. The call has to return false and leave no empty file
        // behind.
        QVERIFY(!chart->save_image(empty, 0, 420));
        QVERIFY(!QFile::exists(empty));
        // The same name works with a proper size, which shows that the refusal above came from the
        // size and not from the path.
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
        // With the palette's white text the title would vanish on its white band and leave hardly
        // a dark pixel. The check comes before the full comparison to give a clearer message.
        QVERIFY2(dark_pixels(title_band(&frame)) > 50, "the title is not dark");
        // Seeded again because drawing for the title check may already have taken numbers from the
        // sequence.
        random_source::seed(12);
        const QImage shown =
            frame.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QString difference =
            image_difference(shown, example_picture(kind, QSize(700, 420), 12));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void the_test_chart_repaints_by_itself()
    {
        // Set before the frame exists, so that its first painting already samples this law.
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
        // The periods last 1, 2, 3, 4 and 5 hours; the one for k = 4 runs from 40 to 45. That is
        // why the scale below is five bars with a longest one of 5.
        for (int k = 0; k < 5; ++k)
            up.append(Interval{3, 10.0 * k, 10.0 * k + k + 1, true});
        Grafik_frame frame(nullptr, 2);
        // The expected picture has no border. A border of 4 pixels drawn by the QFrame, or a chart
        // moved inside it, would show up as a difference.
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

    void zooming_in_and_out_returns_the_first_view_data()
    {
        QTest::addColumn<bool>("by_keys");
        QTest::newRow("Ctrl and the wheel") << false;
        QTest::newRow("+ and −") << true;
    }

    // Each step halves the time shown, then doubles it back to the first
    // view, pixel for pixel; the screen shows every step.
    void zooming_in_and_out_returns_the_first_view()
    {
        QFETCH(bool, by_keys);
        Diagram_window shown;
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        Grafik_frame *frame = shown.frame;
        Diagramma *diagram = frame->diagramma();
        const QImage first = fresh(*frame);
        QVERIFY(screen_shows_window(shown.window));
        // A click near the top must give the frame the focus and leave the view as it is, since
        // the first step below expects exactly half of the whole test.
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(300, 5));
        QVERIFY(frame->hasFocus());

        // The time under x = 250 before zooming. The wheel zooms about the pointer, so this time
        // must stay at that x; the keys have no pointer to keep to, and the check is left out for
        // them.
        const double about = diagram->time_at(frame->size(), 250);
        const auto step = [&](bool in) {
            if (!by_keys)
                turn_wheel(frame, QPointF(250, frame->height() / 2.0), in ? 1 : -1,
                           Qt::ControlModifier);
            else
                QTest::keyClick(frame, in ? Qt::Key_Plus : Qt::Key_Minus);
        };
        // The view shrinks from 1000 hours to 500, 250, 125 and 62.5.
        for (int k = 1; k <= 4; ++k) {
            step(true);
            QCOMPARE(diagram->view().length(), t_max / (1 << k));
            if (!by_keys) {
                QCOMPARE(diagram->time_at(frame->size(), 250), about);
            }
            QVERIFY(differing_pixels(fresh(*frame), first) > 0);
            QVERIFY(screen_shows_window(shown.window));
        }
        for (int k = 1; k <= 4; ++k) {
            step(false);
            QVERIFY(screen_shows_window(shown.window));
        }
        // Four doublings bring 62.5 hours back to 1000. Both ends have to match too, so a view
        // that drifted sideways on the way would fail here.
        QCOMPARE(diagram->view(), diagram->whole_test());
        QCOMPARE(differing_pixels(fresh(*frame), first), 0);
        QCOMPARE(differing_pixels(flushed_part(*frame), first), 0);
    }

    // Without Ctrl the wheel is left to the charts' scroll area, and the view stays.
    void the_plain_wheel_is_left_to_the_scroll_area_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        QTest::newRow("plain") << int(Qt::NoModifier) << false;
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << true;
    }

    void the_plain_wheel_is_left_to_the_scroll_area()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, taken);
        Grafik_frame frame(nullptr, Grafik_frame::Kind::Diagram);
        frame.resize(700, 420);
        frame.diagramma()->set_t_max(t_max);
        const QPointF at(200, 50);
        // The frame has no parent and is not shown, so the event is sent to it directly and one
        // point serves as both the local and the global position.
        QWheelEvent event(at, at, QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(&frame, &event);
        // Qt passes a wheel event that a widget does not accept on to its parent, which is how a
        // scroll area around the frame would get it.
        QCOMPARE(event.isAccepted(), taken);
        QCOMPARE(frame.diagramma()->view().length(), taken ? t_max / 2 : t_max);
    }

    // A drag moves the view with the pointer, the arrows by a tenth of it;
    // a double click and Home show the whole test again.
    void the_view_pans_and_returns()
    {
        Diagram_window shown;
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        Grafik_frame *frame = shown.frame;
        Diagramma *diagram = frame->diagramma();
        const Time_span whole = diagram->whole_test();
        const QImage first = fresh(*frame);
        diagram->set_view(Time_span{400, 500});
        QVERIFY(screen_shows_window(shown.window));

        // The plot is 42 pixels narrower than the frame and shows 100 hours. In a frame 700 pixels
        // wide that is 100 / 658, about 0.152 hours to the pixel, and a drag of 100 pixels moves
        // the view by about 15.2 hours.
        const double hours_per_pixel = 100.0 / (frame->width() - 42);
        send_mouse(frame, QEvent::MouseButtonPress, 400, Qt::LeftButton);
        // The drag to the left is split into two moves of 50 pixels, so that a distance counted
        // twice or measured from the wrong point shows. Pulling the picture left brings later
        // hours into view, so the start grows.
        send_mouse(frame, QEvent::MouseMove, 350, Qt::LeftButton);
        send_mouse(frame, QEvent::MouseMove, 300, Qt::LeftButton);
        send_mouse(frame, QEvent::MouseButtonRelease, 300, Qt::NoButton);
        QCOMPARE(diagram->view().from, 400 + 100 * hours_per_pixel);
        QCOMPARE(diagram->view().length(), 100.0);
        QVERIFY(screen_shows_window(shown.window));
        // After the release a move without a button must not go on with the drag.
        send_mouse(frame, QEvent::MouseMove, 100, Qt::NoButton);
        QCOMPARE(diagram->view().from, 400 + 100 * hours_per_pixel);

        send_mouse(frame, QEvent::MouseButtonDblClick, 300, Qt::LeftButton);
        QCOMPARE(diagram->view(), whole);
        QVERIFY(screen_shows_window(shown.window));
        QCOMPARE(differing_pixels(flushed_part(*frame), first), 0);

        // Tab reaches the diagram from the button before it.
        shown.button->setFocus();
        QTest::keyClick(shown.button, Qt::Key_Tab);
        QVERIFY(frame->hasFocus());
        diagram->set_view(Time_span{400, 500});
        // A tenth of the 100 hours shown is 10, so the view goes to 410–510; two steps left then
        // take it through 400 to 390.
        QTest::keyClick(frame, Qt::Key_Right);
        QCOMPARE(diagram->view(), (Time_span{410, 510}));
        QTest::keyClick(frame, Qt::Key_Left);
        QTest::keyClick(frame, Qt::Key_Left);
        QCOMPARE(diagram->view(), (Time_span{390, 490}));
        QVERIFY(screen_shows_window(shown.window));
        QTest::keyClick(frame, Qt::Key_Home);
        QCOMPARE(diagram->view(), whole);
        QVERIFY(screen_shows_window(shown.window));
        QCOMPARE(differing_pixels(flushed_part(*frame), first), 0);
    }

    void a_tooltip_names_the_period_under_the_pointer()
    {
        QWidget window;
        window.resize(720, 440);
        auto *frame = new Grafik_frame(&window, Grafik_frame::Kind::Diagram);
        frame->setGeometry(10, 10, 700, 420);
        // One hour to the pixel.
        frame->diagramma()->set_t_max(658);
        // Row 1 counts from zero and is element 2 in the tooltip. The repair lasts 165 - 100.5 =
        // 64.5 hours.
        frame->diagramma()->set_intervals(
            {Interval{1, 0, 100.5, true}, Interval{1, 100.5, 165, false}}, {}, {});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const Diagram_rows g(frame->size(), 3);
        // At one hour to the pixel, 130 pixels past the margin is hour 130, which lies in the
        // repair from 100.5 to 165. Half a row's height below its top puts the pointer inside the
        // bar.
        const QPoint over_repair(g.margin + 130, g.row_top(2) + int(g.row_height) / 2);
        QHelpEvent over(QEvent::ToolTip, over_repair, frame->mapToGlobal(over_repair));
        QApplication::sendEvent(frame, &over);
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("Элемент 2: в ремонте, 100.5–165 ч (64.5 ч)"));

        // The same hour, but 4 pixels above the row, where no period is drawn. The tip shown
        // before has to go away.
        const QPoint between_rows(g.margin + 130, g.row_top(2) - 4);
        QHelpEvent between(QEvent::ToolTip, between_rows, frame->mapToGlobal(between_rows));
        QApplication::sendEvent(frame, &between);
        // QToolTip hides its text after a short delay, so the check is repeated until the tip is
        // gone.
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // What reaches the screen after each change of a histogram's bars, from
    // bars as drawn to their envelope and to none, and after each new run of
    // the diagram, is the chart's picture.
    void charts_on_screen_are_their_pictures()
    {
        QWidget window;
        const QSize size(700, 420);
        window.resize(760, 900);
        auto *histogram = new Grafik_frame(&window, Grafik_frame::Kind::Histogram);
        histogram->setGeometry(QRect(QPoint(30, 20), size));
        auto *diagram = new Grafik_frame(&window, Grafik_frame::Kind::Diagram);
        diagram->setGeometry(QRect(QPoint(30, 460), size));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives an empty string when the screen matches. The expected picture comes from a
        // separate chart with the same data, so stale content in the frame's chart cannot get into
        // both sides.
        const auto shows = [&](Grafik_frame &frame, Grafik &chart) {
            if (!screen_shows_window(window))
                return QStringLiteral("the screen is behind");
            QImage expected = blank_image(size.width(), size.height());
            chart.draw(&expected);
            return image_difference(flushed_part(frame),
                                    expected.convertToFormat(QImage::Format_RGB32));
        };

        Gistogramma histogram_alone(nullptr);
        // One frame goes through all three counts, so what is left of the earlier bars would show.
        // 2000 bars are more than the 700 pixels of the frame's width, and with 0 the bars must
        // disappear.
        for (const qsizetype bars : {9, 2000, 0}) {
            QList<Interval> lengths;
            for (qsizetype k = 0; k < bars; ++k)
                lengths.append(Interval{3, 0, 1 + 100 * rand_uniform(), true});
            // The lengths are drawn once and given to both charts; drawing them separately would
            // give two different histograms. No length exceeds 1 + 100 = 101, the top of the
            // scale.
            for (Gistogramma *chart : {histogram->gistogramma(), &histogram_alone}) {
                chart->set_intervals(lengths);
                chart->set_scale(int(bars), 101);
            }
            const QString difference = shows(*histogram, histogram_alone);
            QVERIFY2(difference.isEmpty(), qPrintable(QString::number(bars) + ": " + difference));
        }

        Diagramma diagram_alone(nullptr);
        // The second run replaces the records of the first, so the picture must keep nothing of
        // the old ones.
        for (int run = 0; run < 2; ++run) {
            QList<Interval> records;
            // The records are not sorted by time and may overlap within a row. Each lasts up to an
            // hour, less than a pixel at this scale, and one that starts near the end may reach
            // past t_max.
            for (int k = 0; k < 20000; ++k) {
                const double start = rand_uniform() * t_max;
                records.append(Interval{k % 4, start, start + rand_uniform(), k % 3 != 0});
            }
            for (Diagramma *chart : {diagram->diagramma(), &diagram_alone}) {
                chart->set_t_max(t_max);
                chart->set_intervals(records);
            }
            const QString difference = shows(*diagram, diagram_alone);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // On screen the frame sits inside its window: the painter's device is
    // the window, and the clipped rectangles must still come out the same.
    void the_diagram_in_a_window_is_exact()
    {
        QList<Interval> records;
        for (int k = 0; k < 4000; ++k) {
            // Starts range from -300 to 1300 hours, so some records lie outside the plot and
            // others cross its edges. Every third one has no length, and the rest last up to 300
            // hours.
            const double start = (1.6 * rand_uniform() - 0.3) * t_max;
            const double length = (k % 3 == 0 ? 0.0 : 0.3 * rand_uniform()) * t_max;
            records.append(Interval{2 + k % 2, start, start + length, k % 5 != 0});
        }
        // Alone in their rows, so that their bottom right corners show: the
        // painter leaves that corner out only for rectangles that reach past
        // -1 in the window, not in the frame.
        records.append(Interval{0, -60, 200, true});
        // At 658 pixels for 1000 hours this record starts about 132 pixels left of the plot, so it
        // passes the left edge of the window even though the frame stands 30 pixels inside it.
        records.append(Interval{1, -200, 150, false});
        const QRect place(30, 25, 700, 420);

        QWidget window;
        window.resize(760, 480);
        auto *frame = new Grafik_frame(&window, 1);
        frame->setGeometry(place);
        frame->diagramma()->set_t_max(t_max);
        // The three parts hold 1000, 2000 and 1002 records. Put together they are the same list in
        // the same order as the one drawn directly, which matters where records cover each other.
        frame->diagramma()->set_intervals(records.mid(0, 1000), records.mid(1000, 2000),
                                          records.mid(3000));

        // Has the same size and holds its widget at the same place, so that both paintings get the
        // same window coordinates.
        QWidget direct_window;
        direct_window.resize(760, 480);
        auto *direct = new Direct_diagram(&direct_window, records);
        direct->setGeometry(place);

        // The whole window is grabbed and not the frame alone, since the frame's own grab would
        // start its coordinates at zero and lose the offset under test.
        const QImage shown = window.grab().toImage();
        const QImage expected = direct_window.grab().toImage();
        const QString difference = image_difference(shown, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(Tst_grafik_frame)
#include "tst_grafik_frame.moc"
