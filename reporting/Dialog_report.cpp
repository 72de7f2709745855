/*
 * Turns the form's fields into a written report and tells the user how it went. OK runs report(),
 * which gathers the typed details, the stored assignment and the results window's charts and
 * numbers, hands them to assemble_report and shows one message box for the outcome.
 */
#include "Dialog_report.h"

#include "ui_Dialog_report.h"

#include "reporting/report_assembly.h"
#include "reporting/report_pictures.h"
#include "simulation/Form_grafiki.h"

#include <QDir>
#include <QMessageBox>

#include <optional>

Dialog_report::Dialog_report(Form_grafiki *results)
    : QDialog(results), ui(std::make_unique<Ui_Dialog_report>()), results(results)
{
    ui->setupUi(this);
    setLayout(ui->gridLayout);
    // After the form's own accept() and reject(): the dialog is hidden before
    // the report's messages appear.
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &Dialog_report::report);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
}

// Defined here, where Ui_Dialog_report is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
Dialog_report::~Dialog_report() = default;

void Dialog_report::report()
{
    Report_details details;
    details.fio = ui->lineEdit_fio->text();
    details.variant = static_cast<std::int16_t>(ui->spinBox_variant->value());
    details.prepod = ui->lineEdit_prepod->text();
    details.year = ui->spinBox_year->value();

    const QString here = QDir::currentPath();
    const Assignment assignment = Assignment::from_store();
    QList<Report_picture> pictures = results->chart_pictures();
    // Without a scheme picture the report still goes ahead, with the charts alone.
    if (std::optional<Report_picture> scheme =
            structure_picture(QDir(here).filePath(report_folder_name), assignment.gruppa))
        pictures.append(*scheme);
    const Report_outcome outcome =
        assemble_report(details, assignment, {results->t0, results->tv, results->kg}, here, here, pictures);
    // With no default branch, the compiler can warn when a new kind is left unhandled.
    switch (outcome.kind) {
    case Report_outcome::Kind::Written:
        QMessageBox::information(this, tr("Отчёт"), tr("Отчёт report.htm сгенерирован успешно!"));
        break;
    case Report_outcome::Kind::Open_error:
        QMessageBox::critical(this, tr("Ошибка при открытии файла"), tr("Ошибка при открытии файла ") + outcome.file);
        break;
    case Report_outcome::Kind::Read_error:
        QMessageBox::critical(this, tr("Ошибка чтения файла"), tr("Ошибка чтения файла ") + outcome.file);
        break;
    case Report_outcome::Kind::Write_error:
        QMessageBox::critical(this, tr("Ошибка при записи файла"), tr("Ошибка при записи файла ") + outcome.file);
        break;
    }
}
