#include "Form_grafiki.h"
#include "Grafik_frame.h"
#include "fixtures/chart_images.h"
#include "fixtures/on_screen.h"
#include "fixtures/run_assignments.h"
#include "model/random_source.h"

#include <QCheckBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// Short runs: a few milliseconds each, records and figures different every time.
const Assignment short_run = assignment_of(0, DIST_EXP, 50, 5, 2e5);

} // namespace

class Tst_results_on_screen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void first_run();
    void every_recalculation();
    void background_run();
    void theory_ticked_and_unticked();
    void closed_and_reopened();
    void a_run_without_repairs_shows_an_empty_histogram();

private:
    void show_first_run();
    template <class T> T *find(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<Form_grafiki> window;
};

void Tst_results_on_screen::init()
{
    random_source::seed(5);
    short_run.to_store();
    window = std::make_unique<Form_grafiki>();
}

void Tst_results_on_screen::cleanup()
{
    window.reset();
}

// As the main window starts it: a run, then the window shown.
void Tst_results_on_screen::show_first_run()
{
    window->drawGrafiki();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Tst_results_on_screen::first_run()
{
    show_first_run();
    QVERIFY(screen_shows_window(*window));
}

void Tst_results_on_screen::every_recalculation()
{
    show_first_run();
    QVERIFY(screen_shows_window(*window));
    const QImage first = flushed(*window);
    for (int run = 1; run <= 6; ++run) {
        QTest::mouseClick(find<QPushButton>("pushButton_recalculate"), Qt::LeftButton);
        QVERIFY2(screen_shows_window(*window),
                 qPrintable(QStringLiteral("recalculation %1").arg(run)));
    }
    // The fixture's runs differ, so the screen must have changed.
    QVERIFY(flushed(*window) != first);
}

void Tst_results_on_screen::background_run()
{
    show_first_run();
    QVERIFY(screen_shows_window(*window));
    // A short run given the cost of a long one goes to its thread.
    window->set_seconds_per_event(1.0);
    QTest::mouseClick(find<QPushButton>("pushButton_recalculate"), Qt::LeftButton);
    QVERIFY(window->findChild<QProgressDialog *>());
    // Under ThreadSanitizer a run is many times slower.
    QVERIFY(QTest::qWaitFor([&] { return !window->findChild<QProgressDialog *>(); }, 60000));
    QVERIFY(screen_shows_window(*window));
}

void Tst_results_on_screen::theory_ticked_and_unticked()
{
    show_first_run();
    QCheckBox *theory = find<QCheckBox>("checkBox_theory");
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(theory, Qt::LeftButton);
        QVERIFY2(screen_shows_window(*window), theory->isChecked() ? "ticked" : "unticked");
    }
}

void Tst_results_on_screen::closed_and_reopened()
{
    show_first_run();
    QVERIFY(screen_shows_window(*window));
    QTest::mouseClick(find<QPushButton>("pushButton_close"), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    show_first_run();
    QVERIFY(screen_shows_window(*window));
}

QTEST_MAIN(Tst_results_on_screen)
#include "tst_results_on_screen.moc"

// The system never goes down: the repair histogram, with no bars, shows its
// frame and note on the screen, as a fresh paint shows it.
void Tst_results_on_screen::a_run_without_repairs_shows_an_empty_histogram()
{
    assignment_of(0, DIST_EXP, 1e12, 5, 1e3).to_store();
    show_first_run();
    QWidget *const vosst = window->vosst_frame();
    // The charts scroll where the window is low: the histogram scrolled into view.
    find<QScrollArea>("scrollArea_charts")->ensureWidgetVisible(vosst, 0, 0);
    QVERIFY(screen_shows_window(*window));
    const QRect visible = vosst->visibleRegion().boundingRect();
    QVERIFY2(visible.height() * 2 > vosst->height(), "the histogram is mostly out of view");
    const QImage shown = flushed_part(*vosst).copy(visible);
    QCOMPARE(differing_pixels(shown, fresh(*vosst).copy(visible)), 0);
    // Ink in the middle of the plot: the note, where a blank chart has none.
    const QRect middle =
        QRect(vosst->width() / 4, vosst->height() / 3, vosst->width() / 2, vosst->height() / 3)
            .intersected(visible)
            .translated(-visible.topLeft());
    QVERIFY(ink_pixels(shown.copy(middle)) > 20);
}
