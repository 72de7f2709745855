#include "Form_grafiki.h"
#include "Glavnoe_okno.h"
#include "Grafik_frame.h"
#include "fixtures/run_assignments.h"
#include "model/Random_stream.h"
#include "model/random_source.h"
#include "simulation/Background_run.h"
#include "simulation/System_model.h"
#include "simulation/expected_events.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <thread>

namespace {

// What a user sees of the results window: its labels and its charts' pictures.
struct Shown
{
    QStringList labels;
    QList<QImage> charts;

    explicit Shown(Form_grafiki &window)
    {
        for (const char *name : {"label_gotovnost", "label_do_otkaza", "label_vosst"})
            labels.append(window.findChild<QLabel *>(name)->text());
        for (Grafik_frame *frame :
             {window.diagramma_frame(), window.rabota_frame(), window.vosst_frame()})
            charts.append(frame->grab().toImage());
    }

    bool operator==(const Shown &other) const
    {
        return labels == other.labels && charts == other.charts;
    }
};

// About 4 * 10^10 events: hours of work, however fast.
const Assignment endless = assignment_of(0, DIST_EXP, 50, 5, 1e12);
// About 1.5 * 10^8 events: seconds of work, and a step of the bar within the first thousandth.
const Assignment long_run = assignment_of(0, DIST_EXP, 50, 5, 4e9);
// About 220 000 events: a few milliseconds.
const Assignment short_run = assignment_of(0, DIST_EXP, 50, 5, 2e6);

// A cost per event that puts a run of the assignment in the middle of a mode's band.
double cost_for(Run_mode mode, const Assignment &assignment)
{
    const double seconds = mode == Run_mode::Immediate ? immediate_run_seconds / 2
                           : mode == Run_mode::Wait_cursor
                               ? (immediate_run_seconds + wait_cursor_run_seconds) / 2
                               : 10 * wait_cursor_run_seconds;
    return seconds / expected_events(assignment);
}

QPushButton *cancel_button(QProgressDialog *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == "Отмена")
            return button;
    return nullptr;
}

// Under ThreadSanitizer a run is many times slower.
constexpr int run_timeout_ms = 60000;

} // namespace

Q_DECLARE_METATYPE(Run_mode)

class Tst_results_background : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void run_by_expected_time_data();
    void run_by_expected_time();
    void background_run_shows_the_run_of_its_seed();
    void cancel_leaves_the_window_as_it_was_data();
    void cancel_leaves_the_window_as_it_was();
    void program_sequence_goes_on_on_the_gui_thread();
    void closing_the_window_during_a_run_keeps_it_going();
    void destroying_the_window_during_a_run_stops_it();
    void closing_the_program_during_a_run();

private:
    QProgressDialog *dialog() const { return window->findChild<QProgressDialog *>(); }

    std::unique_ptr<Form_grafiki> window;
};

void Tst_results_background::init()
{
    random_source::seed(1);
    window = std::make_unique<Form_grafiki>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Tst_results_background::cleanup()
{
    window.reset();
}

void Tst_results_background::run_by_expected_time_data()
{
    QTest::addColumn<Run_mode>("mode");
    QTest::newRow("short") << Run_mode::Immediate;
    QTest::newRow("under a second") << Run_mode::Wait_cursor;
    QTest::newRow("long") << Run_mode::Background;
}

void Tst_results_background::run_by_expected_time()
{
    QFETCH(Run_mode, mode);
    short_run.to_store();
    window->set_seconds_per_event(cost_for(mode, short_run));
    const QString before = window->findChild<QLabel *>("label_do_otkaza")->text();
    // The draws from the program's sequence, each with the cursor of its moment and its thread.
    const std::thread::id gui = std::this_thread::get_id();
    int draws = 0;
    int off_gui_thread = 0;
    int under_wait_cursor = 0;
    Random_stream source(2);
    {
        random_source::Scripted_source scripted([&] {
            ++draws;
            off_gui_thread += std::this_thread::get_id() != gui;
            const QCursor *cursor = QGuiApplication::overrideCursor();
            under_wait_cursor += cursor && cursor->shape() == Qt::WaitCursor;
            return source.next();
        });
        window->drawGrafiki();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QProgressDialog *progress = dialog();
        QCOMPARE(progress != nullptr, mode == Run_mode::Background);
        if (progress)
            QTRY_VERIFY_WITH_TIMEOUT(!dialog(), run_timeout_ms);
    }

    QVERIFY(window->findChild<QLabel *>("label_do_otkaza")->text() != before);
    QCOMPARE(off_gui_thread, 0);
    // Only the seed of the run's own stream, in every mode: a run draws from
    // that stream, so the batch command repeats it.
    QCOMPARE(draws, 5);
    QCOMPARE(under_wait_cursor, mode == Run_mode::Wait_cursor ? draws : 0);
}

void Tst_results_background::background_run_shows_the_run_of_its_seed()
{
    short_run.to_store();
    window->set_seconds_per_event(cost_for(Run_mode::Background, short_run));
    random_source::seed(21);
    const Shown before(*window);
    window->drawGrafiki();

    // The window is left as it was until the run ends; its dialog is gone then.
    QPointer<QProgressDialog> progress = dialog();
    QVERIFY(progress);
    QCOMPARE(progress->windowModality(), Qt::ApplicationModal);
    QCOMPARE(progress->labelText(), "Моделирование…");
    QVERIFY(cancel_button(progress));
    QVERIFY(Shown(*window) == before);
    QTRY_VERIFY_WITH_TIMEOUT(!progress, run_timeout_ms);

    // A window that runs at once from the same seed of the program's
    // sequence: a run in the foreground draws from its seed's stream too.
    Form_grafiki same;
    same.show();
    QVERIFY(QTest::qWaitForWindowExposed(&same));
    same.resize(window->size());
    QTRY_COMPARE(same.diagramma_frame()->size(), window->diagramma_frame()->size());
    random_source::seed(21);
    same.drawGrafiki();
    QCOMPARE(same.shown_run().seed, window->shown_run().seed);

    QCOMPARE(bits_of(window->t0), bits_of(same.t0));
    QCOMPARE(bits_of(window->tv), bits_of(same.tv));
    QCOMPARE(bits_of(window->kg), bits_of(same.kg));
    const Shown shown(*window);
    QVERIFY(shown == Shown(same));
    QVERIFY(!(shown == before));
}

void Tst_results_background::cancel_leaves_the_window_as_it_was_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("«Отмена»") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("the dialog closed") << "close";
}

void Tst_results_background::cancel_leaves_the_window_as_it_was()
{
    QFETCH(QString, way);
    short_run.to_store();
    window->drawGrafiki();
    const Shown before(*window);
    const double t0 = window->t0;

    long_run.to_store();
    window->drawGrafiki();
    QProgressDialog *progress = dialog();
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisible());
    // The topmost modal window, over the results window.
    QCOMPARE(QApplication::activeModalWidget(), progress);
    // The bar follows the simulated time.
    auto *bar = progress->findChild<QProgressBar *>();
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, run_timeout_ms);
    QVERIFY(bar->value() < bar->maximum() / 2);
    if (way == "button")
        cancel_button(progress)->click();
    else if (way == "escape")
        QTest::keyClick(progress, Qt::Key_Escape);
    else
        progress->close();

    QTRY_VERIFY_WITH_TIMEOUT(!dialog(), run_timeout_ms);
    QVERIFY(Shown(*window) == before);
    QCOMPARE(window->t0, t0);
    // A new run is as before.
    short_run.to_store();
    window->drawGrafiki();
    QVERIFY(!(Shown(*window) == before));
}

void Tst_results_background::program_sequence_goes_on_on_the_gui_thread()
{
    // Meanwhile the GUI thread draws from the program's sequence, as the
    // generator test window does.
    long_run.to_store();
    random_source::seed(31);
    window->drawGrafiki();
    QVERIFY(dialog());
    QList<int> drawn;
    QTimer drawing;
    connect(&drawing, &QTimer::timeout, [&] {
        for (int i = 0; i < 1000; ++i)
            drawn.append(random_source::next());
    });
    drawing.start(1);
    QTRY_VERIFY_WITH_TIMEOUT(drawn.size() >= 20'000
                                 && dialog()->findChild<QProgressBar *>()->value() > 0,
                             run_timeout_ms);
    cancel_button(dialog())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog(), run_timeout_ms);
    drawing.stop();

    // The sequence after the run's seed, every integer of it.
    Random_stream same(31);
    for (int i = 0; i < 5; ++i)
        same.next();
    for (int i = 0; i < drawn.size(); ++i)
        QCOMPARE(drawn[i], same.next());
    QCOMPARE(random_source::next(), same.next());
}

void Tst_results_background::closing_the_window_during_a_run_keeps_it_going()
{
    short_run.to_store();
    window->drawGrafiki();
    const Shown before(*window);
    long_run.to_store();
    window->drawGrafiki();
    QTRY_VERIFY(dialog() && dialog()->isVisible());
    window->close();
    QVERIFY(!window->isVisible());

    // The dialog stays, and the run goes on until it is cancelled.
    QVERIFY(dialog()->isVisible());
    auto *bar = dialog()->findChild<QProgressBar *>();
    const int at_close = bar->value();
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > at_close, run_timeout_ms);
    cancel_button(dialog())->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog(), run_timeout_ms);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(Shown(*window) == before);
}

void Tst_results_background::destroying_the_window_during_a_run_stops_it()
{
    endless.to_store();
    window->drawGrafiki();
    QTRY_VERIFY(dialog() && dialog()->isVisible());
    QPointer<QProgressDialog> progress = dialog();
    window.reset();
    QVERIFY(!progress);
    // Nothing of the run is left to arrive.
    QTest::qWait(50);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void Tst_results_background::closing_the_program_during_a_run()
{
    window.reset();
    std::optional<Glavnoe_okno> main_window;
    main_window.emplace();
    main_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*main_window));
    endless.to_store();

    // Ends a loop that nothing else ends, with a code that fails the test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(run_timeout_ms);
    QTimer::singleShot(0, &*main_window, [&] {
        main_window->findChild<QPushButton *>("pushButton_grafiki")->click();
    });
    // Once the dialog is up over the results window, the program is closed.
    QPointer<QProgressDialog> progress;
    QTimer closing;
    connect(&closing, &QTimer::timeout, [&] {
        progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (progress && progress->isVisible()) {
            closing.stop();
            main_window->close();
        }
    });
    closing.start(10);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(progress);

    main_window.reset();
    QVERIFY(!progress);
}

QTEST_MAIN(Tst_results_background)
#include "tst_results_background.moc"
