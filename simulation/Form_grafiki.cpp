/*
 * Runs the simulation on request and fills the window from that one run: the labels from the whole
 * run's totals, the charts from the interval lists it kept. The constructor wires the buttons and
 * builds the model and the three chart frames, which drawGrafiki() then relies on. Each draw also
 * leaves kg, t0 and tv for later readers, and the histogram pictures are taken from the same
 * frames the window shows.
 */
#include "Form_grafiki.h"

#include "ui_Form_grafiki.h"

#include "Figures.h"
#include "batch_means.h"
#include "run_warning.h"
#include "System_model.h"
#include "theory_texts.h"
#include "charts/Diagramma.h"
#include "charts/Gistogramma.h"
#include "charts/Grafik_frame.h"
#include "model/Task_params.h"
#include "model/exact_values.h"
#include "reporting/Dialog_report.h"
#include "reporting/File_set_writer.h"
#include "reporting/report_assembly.h"

#include <QCoreApplication>
#include <QMessageBox>

Form_grafiki::Form_grafiki(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui_Form_grafiki>())
{
    ui->setupUi(this);
    setLayout(ui->gridLayout);

    connect(ui->pushButton_recalculate, &QPushButton::clicked, this, &Form_grafiki::drawGrafiki);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->pushButton_exit, &QPushButton::clicked, this, &Form_grafiki::_exit);
    connect(ui->pushButton_report, &QPushButton::clicked, this, &Form_grafiki::open_report_dlg);
    connect(ui->checkBox_theory, &QCheckBox::toggled, this, &Form_grafiki::show_theory);
    // The toggled signal comes only on a change, so the labels are matched to the box's initial
    // state here.
    show_theory(ui->checkBox_theory->isChecked());

    model = std::make_unique<System_model>();

    frame_diagramma = new Grafik_frame(this, Grafik_frame::Kind::Diagram);
    frame_rabota = new Grafik_frame(this, Grafik_frame::Kind::Histogram);
    frame_vosst = new Grafik_frame(this, Grafik_frame::Kind::Histogram);

    frame_diagramma->setMinimumSize(420, 150);
    frame_rabota->setMinimumSize(420, 150);
    frame_vosst->setMinimumSize(420, 150);

    frame_diagramma->grafik()->set_title(QStringLiteral("Диаграмма работоспособности-восстановления системы"));
    frame_rabota->grafik()->set_title(up_histogram_title);
    frame_vosst->grafik()->set_title(down_histogram_title);

    ui->verticalLayout->addWidget(frame_diagramma);
    ui->verticalLayout_2->addWidget(frame_rabota);
    ui->verticalLayout_3->addWidget(frame_vosst);
}

// Defined here, where Ui_Form_grafiki and System_model can be complete types, as unique_ptr needs
// to delete them.
Form_grafiki::~Form_grafiki() = default;

void Form_grafiki::drawGrafiki()
{
    // The run appends to these lists, so each draw starts with empty ones.
    QList<Interval> elem_intervals;
    QList<Interval> up_intervals;
    QList<Interval> down_intervals;
    const Run_result result = model->run(elem_intervals, up_intervals, down_intervals);

    // The labels give the whole run's figures; the charts show and scale the
    // records it kept, which past the record budget are its beginning only.
    const Figures figures = result.figures();
    // When nothing was cut the lists hold the whole run, so its figures serve the charts too and
    // the lists are not walked again.
    const Figures kept = result.records_cut() ? compute_figures(up_intervals, down_intervals) : figures;
    t0 = figures.t0;
    tv = figures.tv;
    kg = figures.kg;
    ui->label_gotovnost->setText(QString::number(kg, 'g', 6));
    ui->label_do_otkaza->setText(QString::number(t0, 'g', 6));
    ui->label_vosst->setText(QString::number(tv, 'g', 6));
    // The run is of the store's assignment, as read now.
    const Assignment assignment = Assignment::from_store();
    const Theory_texts theory = theory_texts(figures, figure_errors(result.periods),
                                             exact_values(assignment), exact_values_as_drawn(assignment));
    ui->label_theory_textbook->setText(theory.textbook);
    ui->label_theory_as_drawn->setText(theory.as_drawn);
    ui->label_theory_deviation->setText(theory.deviation);

    // The charts share the run's lists: no record is copied.
    Diagramma *diagramma = frame_diagramma->diagramma();
    diagramma->set_intervals(elem_intervals, up_intervals, down_intervals);
    diagramma->set_t_max(get_test_time());
    // A run keeps at most System_model::max_events system periods, so the counts fit an int.
    Gistogramma *rabota = frame_rabota->gistogramma();
    rabota->set_intervals(up_intervals);
    // The scale is the largest kept length: a longer period after the cut would stretch the axis
    // for a bar that is not there.
    rabota->set_scale(int(up_intervals.size()), kept.max_up);
    Gistogramma *vosst = frame_vosst->gistogramma();
    vosst->set_intervals(down_intervals);
    vosst->set_scale(int(down_intervals.size()), kept.max_down);

    update();

    // The message box blocks until it is closed, so it comes after the labels and charts have been
    // set.
    const QString warning = run_warning(result);
    if (!warning.isEmpty())
        QMessageBox::warning(this, windowTitle(), warning);
}

void Form_grafiki::show_theory(bool shown)
{
    ui->label_theory_textbook->setVisible(shown);
    ui->label_theory_as_drawn->setVisible(shown);
    ui->label_theory_deviation->setVisible(shown);
}

QList<Report_picture> Form_grafiki::chart_pictures() const
{
    return {{up_histogram_name, histogram_picture(*frame_rabota->gistogramma())},
            {down_histogram_name, histogram_picture(*frame_vosst->gistogramma())}};
}

bool Form_grafiki::save_chart_images()
{
    File_set_writer writer(report_folder_name);
    for (const Report_picture &picture : chart_pictures())
        writer.add_png(picture.name, picture.image);
    // The result of commit() converts to true on failure, hence the negation.
    return !writer.commit();
}

void Form_grafiki::_exit()
{
    // Ends the event loop of the whole application, while the close button closes just this
    // window.
    QCoreApplication::exit(0);
}

void Form_grafiki::open_report_dlg()
{
    report_dialog = new Dialog_report(this);
    report_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks until the dialog closes and then deletes it, so report_dialog is null again
    // afterwards.
    report_dialog->exec();
}
