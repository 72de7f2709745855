#include "Form_grafiki.h"

#include "ui_Form_grafiki.h"

#include "button_keys.h"
#include "screen_fit.h"

#include "Diagramma.h"
#include "Dialog_report.h"
#include "File_set_writer.h"
#include "Gistogramma.h"
#include "Grafik_frame.h"
#include "model/Task_params.h"
#include "model/assignment_options.h"
#include "model/exact_values.h"
#include "report_assembly.h"
#include "simulation/Background_run.h"
#include "simulation/Figures.h"
#include "simulation/Run_ensemble.h"
#include "simulation/System_model.h"
#include "simulation/expected_events.h"
#include "simulation/figure_notes.h"
#include "simulation/run_warning.h"
#include "simulation/theory_texts.h"
#include "usable_cpus.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The wait cursor over the whole program while it lives.
class Wait_cursor
{
public:
    Wait_cursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wait_cursor() { QGuiApplication::restoreOverrideCursor(); }

    Wait_cursor(const Wait_cursor &) = delete;
    Wait_cursor &operator=(const Wait_cursor &) = delete;
};

// The progress bar's steps from the start of a run to its test time.
constexpr int progress_steps = 1000;

int progress_step(double reached, double test_time)
{
    const double share = reached / test_time;
    // Also false for NaN, which no int holds.
    if (!(share > 0))
        return 0;
    return int(std::min(share, 1.0) * progress_steps);
}

// How often the comparison tells how many of its runs have ended.
constexpr int comparison_progress_ms = 100;

// The smallest a chart is painted; the charts' area scrolls rather than shrink it.
constexpr QSize chart_minimum(420, 150);

} // namespace

Form_grafiki::Form_grafiki(QWidget *parent) :
    QWidget(parent), ui(std::make_unique<Ui_Form_grafiki>())
{
    ui->setupUi(this);
    setLayout(ui->gridLayout);

    connect(ui->pushButton_recalculate, &QPushButton::clicked, this, &Form_grafiki::drawGrafiki);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->pushButton_exit, &QPushButton::clicked, this, &Form_grafiki::_exit);
    connect(ui->pushButton_report, &QPushButton::clicked, this, &Form_grafiki::open_report_dlg);
    connect(ui->checkBox_theory, &QCheckBox::toggled, this, &Form_grafiki::show_theory);
    ensemble_timer = new QTimer(this);
    connect(ensemble_timer, &QTimer::timeout, this, &Form_grafiki::show_ensemble_progress);
    show_theory(ui->checkBox_theory->isChecked());
    ui->label_figures_note->hide();
    // The windows are not dialogs: Esc has to be given its meaning.
    auto *close_key = new QShortcut(QKeySequence::Cancel, this);
    connect(close_key, &QShortcut::activated, this, &QWidget::close);

    model = std::make_unique<System_model>();

    frame_diagramma = new Grafik_frame(this, Grafik_frame::Kind::Diagram);
    frame_rabota = new Grafik_frame(this, Grafik_frame::Kind::Histogram);
    frame_vosst = new Grafik_frame(this, Grafik_frame::Kind::Histogram);

    frame_diagramma->setMinimumSize(chart_minimum);
    frame_rabota->setMinimumSize(chart_minimum);
    frame_vosst->setMinimumSize(chart_minimum);
    // A window short enough for a small screen still shows one whole chart.
    ui->scrollArea_charts->setMinimumHeight(chart_minimum.height());

    frame_diagramma->grafik()->set_title(
        QStringLiteral("Диаграмма работоспособности-восстановления системы"));
    frame_rabota->grafik()->set_title(up_histogram_title);
    frame_vosst->grafik()->set_title(down_histogram_title);

    ui->verticalLayout->addWidget(frame_diagramma);
    ui->verticalLayout_2->addWidget(frame_rabota);
    ui->verticalLayout_3->addWidget(frame_vosst);
    press_buttons_by_enter(*this);
    // The window opens to run again.
    ui->pushButton_recalculate->setFocus();
}

Form_grafiki::~Form_grafiki() = default;

void Form_grafiki::drawGrafiki()
{
    // The progress dialog is modal: a second run can only be asked for by
    // the program itself, and waits for no one.
    if (background)
        return;
    const Assignment assignment = Assignment::from_store();
    // Runs of another assignment would judge nothing shown from now on.
    if (ensemble && ensemble->seed() != ensemble_seed(assignment))
        stop_ensemble();
    const Run_mode mode = run_mode(expected_events(assignment),
                                   seconds_per_event.value_or(run_seconds_per_event(assignment)));
    if (mode == Run_mode::Background) {
        start_background_run(assignment);
        return;
    }

    QList<Interval> elem_intervals;
    QList<Interval> up_intervals;
    QList<Interval> down_intervals;
    std::optional<Wait_cursor> wait;
    if (mode == Run_mode::Wait_cursor)
        wait.emplace();
    // Every run draws from a stream of its own seed, so the batch command
    // repeats it.
    const std::uint64_t seed = draw_run_seed();
    Random_stream stream(seed);
    const Run_result result = model->run(assignment, elem_intervals, up_intervals, down_intervals,
                                         System_model::max_events, &stream);
    wait.reset();
    show_run(result, elem_intervals, up_intervals, down_intervals, assignment, seed);
}

void Form_grafiki::start_background_run(const Assignment &assignment)
{
    background_assignment = assignment;
    background_seed = draw_run_seed();
    background = std::make_unique<Background_run>(assignment, background_seed, [this] {
        QMetaObject::invokeMethod(this, &Form_grafiki::end_background_run, Qt::QueuedConnection);
    });

    progress_dialog = new QProgressDialog(QStringLiteral("Моделирование…"),
                                          QStringLiteral("Отмена"), 0, progress_steps, this);
    progress_dialog->setWindowTitle(windowTitle());
    progress_dialog->setWindowModality(Qt::ApplicationModal);
    // The bar is set directly: the dialog's own setValue() would process
    // events, and so might end the run inside it.
    progress_bar = new QProgressBar(progress_dialog);
    progress_dialog->setBar(progress_bar);
    progress_bar->setRange(0, progress_steps);
    // Shown from the event loop, once the caller has shown this window, so
    // that it is the topmost modal window.
    progress_dialog->setMinimumDuration(0);
    progress_dialog->setValue(0);
    connect(progress_dialog, &QProgressDialog::canceled, this,
            &Form_grafiki::cancel_background_run);
    auto *progress_timer = new QTimer(progress_dialog);
    connect(progress_timer, &QTimer::timeout, this, &Form_grafiki::show_progress);
    progress_timer->start(100);
}

void Form_grafiki::show_progress()
{
    progress_bar->setValue(progress_step(background->reached(), background_assignment.test_time));
}

void Form_grafiki::cancel_background_run()
{
    background->cancel();
}

void Form_grafiki::end_background_run()
{
    Background_run::Outcome outcome = background->take();
    background.reset();
    delete progress_dialog;
    progress_dialog = nullptr;
    progress_bar = nullptr;
    if (outcome.result.stop != Run_result::Cancelled)
        show_run(outcome.result, outcome.elem, outcome.up, outcome.down, background_assignment,
                 background_seed);
}

void Form_grafiki::show_run(const Run_result &result, const QList<Interval> &elem_intervals,
                            const QList<Interval> &up_intervals,
                            const QList<Interval> &down_intervals, const Assignment &assignment,
                            std::uint64_t seed)
{
    shown_run_data = {QCoreApplication::applicationName(),
                      QCoreApplication::applicationVersion(),
                      seed,
                      result.periods.up_periods,
                      result.periods.down_periods,
                      result.stop == Run_result::Clock_stalled};
    ui->label_theory_seed->setText(
        QStringLiteral("Зерно прогона: %1. Тот же прогон даёт команда: %2")
            .arg(QString::number(seed), batch_command(assignment, seed)));
    ui->label_theory_seed->setVisible(ui->checkBox_theory->isChecked());
    // The labels give the whole run's figures; the charts show and scale the
    // records it kept, which past the record budget are its beginning only.
    const Figures figures = result.figures();
    const Figures kept =
        result.records_cut() ? compute_figures(up_intervals, down_intervals) : figures;
    t0 = figures.t0;
    tv = figures.tv;
    kg = figures.kg;
    const std::int64_t failures = result.periods.down_periods;
    ui->label_gotovnost->setText(QString::number(kg, 'g', 6));
    ui->label_do_otkaza->setText(QString::number(t0, 'g', 6));
    // A system that never went down has no mean time to repair, nor its unit.
    ui->label_vosst->setText(failures > 0 ? QString::number(tv, 'g', 6) : QStringLiteral("—"));
    ui->label_7->setVisible(failures > 0);
    ui->label_figures_note->setText(figures_note(failures));
    ui->label_figures_note->setVisible(!ui->label_figures_note->text().isEmpty());
    const Theory_texts theory = theory_texts(
        exact_values(assignment), exact_values_as_drawn(assignment), assignment.test_time);
    ui->label_theory_textbook->setText(theory.textbook);
    ui->label_theory_as_drawn->setText(theory.as_drawn);
    ui->label_theory_share->setText(up_share_text(up_time_share(result.periods), failures));
    judged_assignment = assignment;
    judged_figures =
        printed_figures(figures, result.periods.up_periods, result.periods.down_periods);
    show_comparison();

    // The charts share the run's lists: no record is copied.
    Diagramma *diagramma = frame_diagramma->diagramma();
    diagramma->set_intervals(elem_intervals, up_intervals, down_intervals);
    diagramma->set_t_max(assignment.test_time);
    // Past the record budget the diagram opens on the records' stretch.
    diagramma->set_records_end(result.records_cut() ? result.records_end
                                                    : std::numeric_limits<double>::infinity());
    // A run keeps at most System_model::max_events system periods, so the counts fit an int.
    Gistogramma *rabota = frame_rabota->gistogramma();
    rabota->set_intervals(up_intervals);
    rabota->set_scale(int(up_intervals.size()), kept.max_up);
    Gistogramma *vosst = frame_vosst->gistogramma();
    vosst->set_intervals(down_intervals);
    vosst->set_scale(int(down_intervals.size()), kept.max_down);

    // The warning is about the results shown: it waits for the window, whose
    // caller shows it after the run.
    pending_warning = run_warning(result);
    if (!pending_warning.isEmpty() && isVisible())
        QMetaObject::invokeMethod(this, &Form_grafiki::show_pending_warning, Qt::QueuedConnection);
}

void Form_grafiki::show_pending_warning()
{
    if (pending_warning.isEmpty() || !isVisible())
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), pending_warning,
                                QMessageBox::Ok, this);
    pending_warning.clear();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void Form_grafiki::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    keep_on_screen(size());
    if (!pending_warning.isEmpty())
        QMetaObject::invokeMethod(this, &Form_grafiki::show_pending_warning, Qt::QueuedConnection);
}

void Form_grafiki::keep_on_screen(QSize wanted)
{
    const QMargins margins = frame_margins(*this);
    fit_bottom_row(screen()->availableGeometry().width() - margins.left() - margins.right());
    place_on_screen(*this, wanted);
}

void Form_grafiki::fit_bottom_row(int available_width)
{
    QBoxLayout *row = ui->horizontalLayout;
    row->setAlignment(ui->horizontalLayout_buttons, Qt::AlignRight);
    row->setDirection(QBoxLayout::LeftToRight);
    ui->horizontalSpacer->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->invalidate();
    layout()->activate();
    if (minimumSizeHint().width() <= available_width)
        return;
    row->setDirection(QBoxLayout::TopToBottom);
    // Between the two rows the spacer would only add height.
    ui->horizontalSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->invalidate();
    layout()->activate();
}

void Form_grafiki::show_reading()
{
    ui->label_theory_reading->setVisible(ui->checkBox_theory->isChecked()
                                         && !ui->label_theory_reading->text().isEmpty());
}

void Form_grafiki::show_comparison()
{
    if (!judged_assignment || !ui->checkBox_theory->isChecked())
        return;
    const std::uint64_t seed = ensemble_seed(*judged_assignment);
    if (ensemble_judged && ensemble_judged_seed == seed) {
        ui->label_theory_comparison->setText(
            comparison_text(judge_figures(*ensemble_judged, judged_figures), ensemble_runs));
        ui->label_theory_reading->setText(comparison_reading());
        show_reading();
        emit comparison_shown();
        return;
    }
    if (!ensemble || ensemble->seed() != seed) {
        stop_ensemble();
        // The news carries nothing: the end of an ensemble stopped since finds
        // another one, not yet ended, or none.
        ensemble = std::make_unique<Run_ensemble>(*judged_assignment, usable_cpus(), [this] {
            QMetaObject::invokeMethod(this, &Form_grafiki::end_ensemble, Qt::QueuedConnection);
        });
        ensemble_timer->start(comparison_progress_ms);
    }
    show_ensemble_progress();
}

void Form_grafiki::show_ensemble_progress()
{
    if (!ensemble)
        return;
    ui->label_theory_comparison->setText(comparison_progress_text(ensemble->done(), ensemble_runs));
    ui->label_theory_reading->clear();
    show_reading();
}

void Form_grafiki::stop_ensemble()
{
    ensemble_timer->stop();
    // The runs stop at their next check; their end, queued, is then of no
    // generation under way.
    ensemble.reset();
}

void Form_grafiki::end_ensemble()
{
    if (!ensemble || !ensemble->ended_already())
        return;
    const std::uint64_t seed = ensemble->seed();
    Judged_runs judged = ensemble->take();
    stop_ensemble();
    if (judged.runs == 0)
        return;
    ensemble_judged = std::make_unique<Judged_runs>(std::move(judged));
    ensemble_judged_seed = seed;
    show_comparison();
}

void Form_grafiki::show_theory(bool shown)
{
    ui->label_theory_textbook->setVisible(shown);
    ui->label_theory_as_drawn->setVisible(shown);
    ui->label_theory_share->setVisible(shown);
    ui->label_theory_comparison->setVisible(shown);
    ui->label_theory_seed->setVisible(shown && !ui->label_theory_seed->text().isEmpty());
    if (shown)
        show_comparison();
    else
        stop_ensemble();
    show_reading();
    if (!shown || !isVisible())
        return;
    // The values take room from the charts: the window grows by as much, as
    // far as the screen allows, before the charts scroll.
    layout()->activate();
    const int hidden = ui->scrollAreaWidgetContents_charts->minimumSizeHint().height()
                       - ui->scrollArea_charts->viewport()->height();
    if (hidden > 0)
        keep_on_screen(size() + QSize(0, hidden));
}

Assignment Form_grafiki::shown_assignment() const
{
    return judged_assignment.value_or(Assignment::from_store());
}

QList<Report_picture> Form_grafiki::chart_pictures() const
{
    return histogram_pictures(*frame_rabota->gistogramma(), *frame_vosst->gistogramma());
}

bool Form_grafiki::save_chart_images()
{
    File_set_writer writer(report_folder_name);
    for (const Report_picture &picture : chart_pictures())
        writer.add_png(picture.name, picture.image);
    return !writer.commit();
}

void Form_grafiki::_exit()
{
    QCoreApplication::exit(0);
}

void Form_grafiki::open_report_dlg()
{
    report_dialog = new Dialog_report(this);
    report_dialog->setAttribute(Qt::WA_DeleteOnClose);
    report_dialog->exec();
}
