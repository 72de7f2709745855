#include "Dialog_report.h"

#include "ui_Dialog_report.h"

#include "Form_grafiki.h"
#include "document_opening.h"
#include "report_assembly.h"
#include "report_pictures.h"
#include "report_place.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

#include <utility>

namespace {

// The last report's details, under the program's organisation and application names.
const QString fio_key = QStringLiteral("report/fio");
const QString prepod_key = QStringLiteral("report/prepod");
const QString variant_key = QStringLiteral("report/variant");
const QString year_key = QStringLiteral("report/year");

// A settings file that cannot be written is said once in the program's life,
// not at every report.
bool not_remembered_said = false;

} // namespace

Dialog_report::Dialog_report(Form_grafiki *results) :
    QDialog(results), ui(std::make_unique<Ui_Dialog_report>()), results(results),
    opener([results](const QUrl &document, std::function<void(bool)> opened) {
        // The answer may come after the dialog is gone, to the results window.
        open_document(document, results, std::move(opened));
    })
{
    ui->setupUi(this);
    setLayout(ui->gridLayout);
    offer_remembered();
    // After the form's own accept() and reject(): the dialog is hidden before
    // the report's messages appear.
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &Dialog_report::report);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
}

Dialog_report::~Dialog_report() = default;

void Dialog_report::set_report_opener(Report_opener report_opener)
{
    opener = std::move(report_opener);
}

void Dialog_report::report()
{
    Report_details details;
    details.fio = ui->lineEdit_fio->text();
    details.variant = static_cast<std::int16_t>(ui->spinBox_variant->value());
    details.prepod = ui->lineEdit_prepod->text();
    details.year = ui->spinBox_year->value();

    const Report_place place = report_place(QDir::currentPath());
    Report_outcome outcome;
    if (place.own)
        outcome = prepare_work_folder(place.output);
    if (outcome.kind == Report_outcome::Kind::Written) {
        // The run shown, though the main window's inputs may have changed since.
        const Assignment assignment = results->shown_assignment();
        const QList<Report_picture> pictures =
            report_pictures(results->chart_pictures(),
                            QDir(place.output).filePath(report_folder_name), assignment.gruppa);
        outcome = assemble_report(details, assignment, {results->t0, results->tv, results->kg},
                                  results->shown_run(), place.fragments, place.output, pictures);
    }
    // The user did not choose the working folder: its files are named in full.
    const QString file = QDir::toNativeSeparators(
        place.own ? QDir(place.output).filePath(outcome.file) : outcome.file);
    if (outcome.kind == Report_outcome::Kind::Written) {
        const bool remembered = remember(details);
        show_written(QDir(place.output).filePath(report_document_name));
        if (!remembered && !std::exchange(not_remembered_said, true))
            QMessageBox::warning(this, tr("Отчёт"),
                                 tr("Не удалось сохранить данные для следующего отчёта"));
        return;
    }
    const QString failure = failure_text(outcome.kind);
    // Another program's report: there is no file of this one to name.
    const QString text =
        outcome.kind == Report_outcome::Kind::Busy ? failure : failure + QLatin1Char(' ') + file;
    QMessageBox box(QMessageBox::Critical, failure, text, QMessageBox::Ok, this);
    box.setInformativeText(failure_reason_text(outcome));
    box.exec();
}

void Dialog_report::offer_remembered()
{
    const QSettings settings;
    ui->lineEdit_fio->setText(settings.value(fio_key, ui->lineEdit_fio->text()).toString());
    ui->lineEdit_prepod->setText(
        settings.value(prepod_key, ui->lineEdit_prepod->text()).toString());
    // The spin boxes keep a remembered number within their ranges.
    ui->spinBox_variant->setValue(
        settings.value(variant_key, ui->spinBox_variant->value()).toInt());
    ui->spinBox_year->setValue(settings.value(year_key, ui->spinBox_year->value()).toInt());
}

bool Dialog_report::remember(const Report_details &details)
{
    QSettings settings;
    settings.setValue(fio_key, details.fio);
    settings.setValue(prepod_key, details.prepod);
    settings.setValue(variant_key, int(details.variant));
    settings.setValue(year_key, details.year);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void Dialog_report::show_written(const QString &document)
{
    const QString shown = QDir::toNativeSeparators(document);
    QMessageBox box(QMessageBox::Information, tr("Отчёт"),
                    tr("Отчёт report.htm сгенерирован успешно!"), QMessageBox::Ok, this);
    box.setInformativeText(tr("Файл отчёта: %1").arg(shown));
    QPushButton *open = box.addButton(tr("Открыть отчёт"), QMessageBox::ActionRole);
    open->setObjectName(QStringLiteral("pushButton_open_report"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() != open)
        return;
    const QPointer<QWidget> window = parentWidget();
    opener(QUrl::fromLocalFile(document), [window, shown](bool opened) {
        if (!opened)
            QMessageBox::warning(window, tr("Отчёт"), tr("Не удалось открыть отчёт ") + shown);
    });
}
