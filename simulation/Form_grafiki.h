#pragma once

#include "reporting/report_pictures.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class Dialog_report;
class Grafik_frame;
class System_model;
class Ui_Form_grafiki;

// The results window: runs the simulation, shows its three figures, the
// operation-repair diagram and the histograms of up and down lengths; on
// request, the long-run values beside the figures. Unticked at start, for
// teachers who leave the values to their students.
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

    // Figures of the last run, read by the report.
    double kg = 0.0;
    double t0 = 0.0;
    double tv = 0.0;

private slots:
    void _exit();
    void open_report_dlg();

public slots:
    void drawGrafiki();

private:
    // The long-run values under the figures, shown while the box is ticked.
    void show_theory(bool shown);

    std::unique_ptr<Ui_Form_grafiki> ui;
    std::unique_ptr<System_model> model;
    Grafik_frame *frame_diagramma;
    Grafik_frame *frame_rabota;
    Grafik_frame *frame_vosst;
    // The dialog opened last, while it is open: a closed one is freed at once.
    QPointer<Dialog_report> report_dialog;
};
