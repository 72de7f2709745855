#pragma once

#include "model/Assignment.h"
#include "model/Interval.h"
#include "report_assembly.h"
#include "report_pictures.h"
#include "simulation/run_mode.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Background_run;
class Dialog_report;
class Grafik_frame;
class QProgressBar;
class QProgressDialog;
class QTimer;
class Run_ensemble;
class System_model;
class Ui_Form_grafiki;
struct Judged_runs;
struct Run_result;

// The results window: runs the simulation, shows its three figures, the
// operation-repair diagram and the histograms of up and down lengths; on
// request, the long-run values beside the figures and the run compared with
// runs of its own assignment and length, made in the background while the
// rest of the window stays in use. Unticked at start, for teachers who leave
// the values to their students. A run expected to be
// long goes on a thread of its own behind a progress dialog that can cancel
// it; a cancelled run leaves the window as it was. On a screen too small for
// it the window keeps within the screen and its charts scroll.
class Form_grafiki : public QWidget
{
    Q_OBJECT

public:
    explicit Form_grafiki(QWidget *parent = nullptr);
    ~Form_grafiki() override;

    // The report's two histogram pictures, up periods then down periods.
    QList<Report_picture> chart_pictures() const;
    // Writes them into the folder report, both or neither: false when they
    // were not written, and then the earlier pictures are kept.
    bool save_chart_images();

    Grafik_frame *diagramma_frame() const { return frame_diagramma; }
    Grafik_frame *rabota_frame() const { return frame_rabota; }
    Grafik_frame *vosst_frame() const { return frame_vosst; }

    // The cost of one event by which the window reckons how long a run will
    // take (run_seconds_per_event); tests make short runs long with it.
    void set_seconds_per_event(double seconds) { seconds_per_event = seconds; }

    // Figures of the last run, read by the report.
    double kg = 0.0;
    double t0 = 0.0;
    double tv = 0.0;
    // The assignment of the run shown (the store's before the first run)
    // and what its report's run.json says of it.
    Assignment shown_assignment() const;
    const Report_run &shown_run() const { return shown_run_data; }

signals:
    // The run shown has been judged against its ensemble, and the panel says how.
    void comparison_shown();

private slots:
    void _exit();
    void open_report_dlg();

public slots:
    void drawGrafiki();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Resizes the window to `wanted`, or as near as its screen's available
    // area allows, moving it into that area when it sticks out.
    void keep_on_screen(QSize wanted);
    // The check box beside the buttons, or above them where the screen is
    // too narrow for both in one row.
    void fit_bottom_row(int available_width);
    // The warning of the last run, over the window once it is shown.
    void show_pending_warning();
    // The long-run values under the figures, shown while the box is ticked.
    void show_theory(bool shown);
    // How to read the comparison, beneath it while it is shown and done.
    void show_reading();
    // The run shown judged against its assignment's ensemble, which is
    // started where it is neither done nor under way.
    void show_comparison();
    void show_ensemble_progress();
    void stop_ensemble();
    void end_ensemble();
    void start_background_run(const Assignment &assignment);
    void show_progress();
    void cancel_background_run();
    void end_background_run();
    // The figures into the labels, the records to the charts, and the warning
    // of a run cut short.
    void show_run(const Run_result &result, const QList<Interval> &elem_intervals,
                  const QList<Interval> &up_intervals, const QList<Interval> &down_intervals,
                  const Assignment &assignment, std::uint64_t seed);

    std::unique_ptr<Ui_Form_grafiki> ui;
    std::unique_ptr<System_model> model;
    Grafik_frame *frame_diagramma;
    Grafik_frame *frame_rabota;
    Grafik_frame *frame_vosst;
    // The dialog opened last, while it is open: a closed one is freed at once.
    QPointer<Dialog_report> report_dialog;
    // Unset: run_seconds_per_event of the assignment run.
    std::optional<double> seconds_per_event;
    // The run going on its own thread, its progress dialog (owned by this
    // window) and its bar (owned by the dialog), and its test time.
    std::unique_ptr<Background_run> background;
    QProgressDialog *progress_dialog = nullptr;
    QProgressBar *progress_bar = nullptr;
    // The assignment of the run on its own thread, copied when it started,
    // and the seed of its stream.
    Assignment background_assignment;
    std::uint64_t background_seed = 0;
    Report_run shown_run_data;
    // The warning of the run shown last, until it is shown over the window.
    QString pending_warning;
    // The assignment of the run shown and its figures as judged, none where
    // undefined; unset before the first run.
    std::optional<Assignment> judged_assignment;
    std::array<std::optional<double>, 3> judged_figures;
    // The ensemble under way and its progress timer (owned by this window).
    std::unique_ptr<Run_ensemble> ensemble;
    QTimer *ensemble_timer = nullptr;
    // The runs of the ensemble done last, kept for its assignment's next runs.
    std::unique_ptr<Judged_runs> ensemble_judged;
    std::uint64_t ensemble_judged_seed = 0;
};
