/*
 * Puts one results window on simulated screens of different sizes and scale factors and checks
 * that its buttons, value labels and charts can be seen or scrolled to. A new window is built
 * before each test function and data row and destroyed after it, so no ticked box or size carries
 * over. The window stays hidden until show_on() places it on a named screen: what is set before
 * that call counts towards the opening size, what is clicked after it has to fit into a window
 * already open. One test checks the screens themselves, because the limits used in the others rest
 * on their sizes.
 */
#include "Form_grafiki.h"
#include "Grafik_frame.h"
#include "fixtures/comparison_wait.h"
#include "fixtures/offscreen_screens.h"
#include "model/random_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>

// The results window on the screens students have.

class Tst_results_screens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void the_screens_are_as_configured_data();
    void the_screens_are_as_configured();
    void small_screens_show_every_button_data();
    void small_screens_show_every_button();
    void every_chart_can_be_scrolled_to();
    void opens_at_its_size_on_a_large_screen();
    void values_grow_the_window_where_there_is_room();

private:
    void show_on(const char *screen_name);
    // Found by object name, so renaming the widget in the form gives null at run time, not a
    // compile error.
    QCheckBox *theory_box() const { return window->findChild<QCheckBox *>("checkBox_theory"); }
    QScrollArea *charts_area() const
    {
        return window->findChild<QScrollArea *>("scrollArea_charts");
    }

    std::unique_ptr<Form_grafiki> window;
};

void Tst_results_screens::init()
{
    // Seeded before the window is built, so that whatever it draws from this source starts from
    // the same state in each test.
    random_source::seed(1);
    window = std::make_unique<Form_grafiki>();
}

void Tst_results_screens::cleanup()
{
    window.reset();
}

void Tst_results_screens::show_on(const char *screen_name)
{
    show_on_screen(*window, QString::fromLatin1(screen_name));
}

void Tst_results_screens::the_screens_are_as_configured_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<double>("ratio");
    // The logical size is the pixel size divided by the ratio: 1366 / 1.5 = 910.7, rounded to 911,
    // and 768 / 1.5 = 512.
    QTest::newRow("1366x768 at 150 %") << "laptop_150" << QSize(911, 512) << 1.5;
    QTest::newRow("1920x1080 at 200 %") << "full_hd_200" << QSize(960, 540) << 2.0;
    QTest::newRow("1920x1080 at 100 %") << "desktop_100" << QSize(1920, 1080) << 1.0;
    QTest::newRow("1366x768 at 200 %") << "laptop_200" << QSize(683, 384) << 2.0;
}

void Tst_results_screens::the_screens_are_as_configured()
{
    QFETCH(QString, name);
    QFETCH(QSize, logical);
    QFETCH(double, ratio);
    const QScreen *screen = screen_named(name);
    QVERIFY(screen);
    QCOMPARE(screen->availableGeometry().size(), logical);
    // Under a QT_SCALE_FACTOR no screen's ratio is below it.
    const double scale_factor = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    // With QT_SCALE_FACTOR=2 the 1.5 row expects 2.0; with it unset, the default of 1 leaves each
    // row its own ratio.
    QCOMPARE(screen->devicePixelRatio(), std::max(ratio, scale_factor));
}

void Tst_results_screens::small_screens_show_every_button_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("values");
    QTest::addColumn<bool>("run"); // the values of a run shown, ticked after it
    QTest::newRow("150 %") << "laptop_150" << false << false;
    QTest::newRow("150 %, the values shown") << "laptop_150" << true << false;
    QTest::newRow("200 %") << "full_hd_200" << false << false;
    QTest::newRow("200 %, the values shown") << "full_hd_200" << true << false;
    // Narrower than the check box and the buttons in one row.
    QTest::newRow("1366x768 at 200 %") << "laptop_200" << false << false;
    QTest::newRow("1366x768 at 200 %, the values shown") << "laptop_200" << true << false;
    // The panel's lines, longer than the screen is wide, wrap.
    QTest::newRow("1366x768 at 150 %, a run's values ticked") << "laptop_150" << true << true;
    QTest::newRow("1366x768 at 200 %, a run's values ticked") << "laptop_200" << true << true;
}

void Tst_results_screens::small_screens_show_every_button()
{
    QFETCH(QString, screen);
    QFETCH(bool, values);
    QFETCH(bool, run);
    // Ticked before showing, the values are part of the opening size. Rows with `run` set leave
    // the box alone here, so that the panel appears in a window that is already open.
    if (values && !run)
        theory_box()->setChecked(true);
    // At most 900x440 logical pixels: a 1366x768 screen at 150 %, less a taskbar.
    QVERIFY2(window->minimumSizeHint().width() <= 900,
             qPrintable(QString::number(window->minimumSizeHint().width())));
    QVERIFY2(window->minimumSizeHint().height() <= 440,
             qPrintable(QString::number(window->minimumSizeHint().height())));
    show_on(qPrintable(screen));
    if (run) {
        window->drawGrafiki();
        theory_box()->click();
        QVERIFY(wait_for_comparison(*window));
        // Lets pending layout and resize events take effect, since the labels' geometry is read
        // next.
        QApplication::processEvents();
        for (const char *name : {"label_theory_textbook", "label_theory_as_drawn",
                                 "label_theory_share", "label_theory_comparison"}) {
            const QLabel *label = window->findChild<QLabel *>(name);
            QVERIFY2(!label->text().isEmpty() && label->isVisible(), name);
            // Whole within the window.
            QVERIFY2(window->rect().contains(
                         QRect(label->mapTo(window.get(), QPoint(0, 0)), label->size())),
                     name);
            // A wrapped label needs the height that goes with its actual width; with less, its
            // last lines would be cut off.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString("%1: %2 of %3 high, %4 wide; window %5x%6")
                                    .arg(name)
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))
                                    .arg(label->width())
                                    .arg(window->width())
                                    .arg(window->height())));
        }
    }
    // The minimum in force once the window is shown, as against the hint read before. A larger one
    // would keep the window from shrinking to a small screen.
    QVERIFY(window->minimumWidth() <= 900);
    QVERIFY(window->minimumHeight() <= 440);

    const QRect available = window->screen()->availableGeometry();
    // The frame is compared, not just size(), because the title bar and borders take room on the
    // screen too.
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QString("%1x%2 at %3,%4")
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())));
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    // Keeps the loop below from passing on an empty list. A button added to the window has to
    // raise this number.
    QCOMPARE(buttons.size(), 4);
    for (const QPushButton *button : buttons) {
        QVERIFY2(button->isVisible(), qPrintable(button->text()));
        QVERIFY2(available.contains(on_screen(button)), qPrintable(button->text()));
        // Not covered by another part of the window.
        QCOMPARE(window->childAt(button->mapTo(window.get(), button->rect().center())), button);
    }
    QVERIFY(theory_box()->isVisible());
    QVERIFY(available.contains(on_screen(theory_box())));
}

void Tst_results_screens::every_chart_can_be_scrolled_to()
{
    show_on("laptop_150");
    QScrollArea *area = charts_area();
    QVERIFY(area);
    // If all the charts fitted without scrolling, the loop below would prove nothing about
    // reaching them.
    QVERIFY(area->verticalScrollBar()->isVisible());
    for (Grafik_frame *frame :
         {window->diagramma_frame(), window->rabota_frame(), window->vosst_frame()}) {
        // Charts are drawn no smaller than on a large screen.
        QVERIFY(frame->height() >= 150);
        area->ensureWidgetVisible(frame, 0, 0);
        // Mapped after the scrolling, so this is where the chart now lies. contains() asks for the
        // whole chart, which one taller than the viewport could not meet.
        const QRect in_view(frame->mapTo(area->viewport(), QPoint(0, 0)), frame->size());
        QVERIFY(area->viewport()->rect().contains(in_view));
    }
}

void Tst_results_screens::opens_at_its_size_on_a_large_screen()
{
    show_on("desktop_100");
    QCOMPARE(window->size(), QSize(857, 584));
    QVERIFY(!charts_area()->verticalScrollBar()->isVisible());
    QVERIFY(!charts_area()->horizontalScrollBar()->isVisible());
    // The charts fill the window's width as they did outside a scroll area.
    for (Grafik_frame *frame :
         {window->diagramma_frame(), window->rabota_frame(), window->vosst_frame()}) {
        QCOMPARE(frame->mapTo(window.get(), QPoint(0, 0)).x(), 20);
        // With the left edge at 20, this leaves 857 - 20 - 817 = 20 on the right as well.
        QCOMPARE(frame->width(), 817);
        QVERIFY(frame->height() >= 150);
    }
}

void Tst_results_screens::values_grow_the_window_where_there_is_room()
{
    show_on("desktop_100");
    const int height = window->height();
    theory_box()->click();
    // The window must have grown by the time click() returns, whereas the scroll bar is polled,
    // since it may go only after later layout events.
    QVERIFY(window->height() > height);
    QTRY_VERIFY(!charts_area()->verticalScrollBar()->isVisible());
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
}

int main(int argc, char *argv[])
{
    return run_on_offscreen_screens<Tst_results_screens>(argc, argv);
}

#include "tst_results_screens.moc"
