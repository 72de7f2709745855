#include "Okno_proverki.h"

#include "Runs_histogram_view.h"
#include "grading_table.h"
#include "model/random_source.h"
#include "model/regular_file.h"
#include "screen_fit.h"
#include "simulation/Batch_options.h"
#include "simulation/Grading_summary.h"
#include "simulation/Run_ensemble.h"
#include "simulation/Table_grading.h"
#include "simulation/grading_format.h"
#include "simulation/variants_table.h"
#include "ui_Okno_proverki.h"
#include "whole_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>

namespace {

const char *table_folder_key = "grading/table_folder";
const char *save_folder_key = "grading/save_folder";
const char *runs_key = "grading/runs";

// Where a cell keeps what it sorts by.
constexpr int sort_role = Qt::UserRole;
// Where a verdict cell keeps its verdict, for its ink on a change of palette.
constexpr int verdict_role = Qt::UserRole + 1;

const QString csv_filter = "Таблица CSV (*.csv)";
const QString json_filter = "JSON (*.json)";

} // namespace

Okno_proverki::Okno_proverki(QWidget *parent) :
    QWidget(parent), ui(std::make_unique<Ui_Okno_proverki>())
{
    ui->setupUi(this);
    widen_buttons();
    least = minimumSize();
    area = scrolled_content(*this, ui->verticalLayout);
    histograms = {ui->histogram_kg, ui->histogram_t0, ui->histogram_tv};
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        histograms[f]->setAccessibleName(
            QString("Гистограмма %1 по прогонам строки").arg(figure_table[f].symbol));

    model = new QStandardItemModel(this);
    QStringList captions;
    for (const Grading_column &column : grading_columns())
        captions.append(column.caption);
    model->setHorizontalHeaderLabels(captions);
    sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    sorted->setSortRole(sort_role);
    ui->tableView->setModel(sorted);
    // Until the teacher sorts by a column, the rows stand in the table's order.
    ui->tableView->sortByColumn(-1, Qt::AscendingOrder);
    ui->tableView->horizontalHeader()->setSectionsClickable(true);
    // The rows are numbered by their line of the table, whatever their order.
    ui->tableView->verticalHeader()->hide();

    const QSettings settings;
    ui->spinBox_runs->setValue(settings.value(runs_key, grading_default_runs).toInt());

    connect(ui->pushButton_open, &QPushButton::clicked, this, &Okno_proverki::choose_table);
    connect(ui->pushButton_save, &QPushButton::clicked, this, &Okno_proverki::choose_file_to_save);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &Okno_proverki::cancel);
    connect(ui->spinBox_runs, &QSpinBox::valueChanged, this,
            [](int runs) { QSettings().setValue(runs_key, runs); });
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Okno_proverki::show_selected);
    // The keys a teacher knows from other programs: Ctrl+O, Ctrl+S and Esc for «Отмена».
    const auto key = [this](QKeySequence::StandardKey sequence, QPushButton *button) {
        auto *shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    key(QKeySequence::Open, ui->pushButton_open);
    key(QKeySequence::Save, ui->pushButton_save);
    key(QKeySequence::Cancel, ui->pushButton_cancel);
}

Okno_proverki::~Okno_proverki() = default;

void Okno_proverki::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        fit_to_screen(*this, *area, size(), least);
}

void Okno_proverki::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colour_verdicts();
    if (event->type() == QEvent::FontChange)
        widen_buttons();
}

void Okno_proverki::widen_buttons()
{
    // The style's size hint leaves less than its button margin beside a
    // caption wider than its least button, which then looks cramped.
    for (QPushButton *button : {ui->pushButton_open, ui->pushButton_cancel, ui->pushButton_save}) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin
                                + 2);
    }
}

void Okno_proverki::choose_table()
{
    const QSettings settings;
    auto *dialog = new QFileDialog(this, "Открыть таблицу вариантов",
                                   settings.value(table_folder_key).toString(),
                                   "Таблицы вариантов (*.csv *.txt);;Все файлы (*)");
    dialog->setObjectName("fileDialog_table");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        QSettings().setValue(table_folder_key, QFileInfo(file).absolutePath());
        open_table(file);
    });
    dialog->open();
}

void Okno_proverki::open_table(const QString &path)
{
    // What ran for the last table stops, its news dropped.
    ++grading_number;
    grading.reset();
    ++detail_number;
    detail_runs.reset();
    detail_row = -1;
    rows.clear();
    model->removeRows(0, model->rowCount());
    ui->label_summary->clear();
    ui->label_time_left->clear();
    ui->pushButton_cancel->setEnabled(false);
    ui->pushButton_save->setEnabled(false);
    table_file = path;
    const QString shown = QDir::toNativeSeparators(path);

    Read_failure failure;
    const std::optional<QByteArray> bytes = read_regular_file(path, variants_size_limit, failure);
    if (!bytes) {
        ui->label_file->setText(QString("Не удалось прочитать %1: %2").arg(shown, failure.reason));
        return;
    }
    Variants_reader table(*bytes);
    if (const QString error = header_error(table.header()); !error.isEmpty()) {
        ui->label_file->setText(QString("Таблицу %1 не проверить: %2").arg(shown, error));
        return;
    }
    separator = table.separator();
    header = table.header();
    ui->label_file->setText(shown);

    Batch_options defaults;
    defaults.runs = ui->spinBox_runs->value();
    const int number = grading_number;
    grading = std::make_unique<Table_grading>(
        std::move(table), defaults, random_source::seed_from_clock(),
        [this, number](Graded_row row) {
            QMetaObject::invokeMethod(
                this,
                [this, number, row = std::move(row)]() mutable {
                    if (number == grading_number)
                        add_row(std::move(row));
                },
                Qt::QueuedConnection);
        },
        [this, number] {
            QMetaObject::invokeMethod(
                this,
                [this, number] {
                    if (number == grading_number)
                        end_grading();
                },
                Qt::QueuedConnection);
        });
    row_count = grading->rows();
    blank_records = grading->blank_records();
    ui->progressBar->setMaximum(std::max(row_count, 1));
    ui->progressBar->setValue(0);
    ui->pushButton_cancel->setEnabled(true);
    elapsed.start();
    show_progress();
}

void Okno_proverki::cancel()
{
    if (!grading)
        return;
    // The grading's later news is dropped: no row appears once this returns.
    ++grading_number;
    grading->cancel();
    ui->pushButton_cancel->setEnabled(false);
    ui->label_time_left->setText("проверка отменена");
    show_summary();
    emit grading_ended();
}

void Okno_proverki::add_row(Graded_row row)
{
    QList<QStandardItem *> items;
    for (const Grading_column &column : grading_columns()) {
        const Grading_cell cell = column.cell(row, header);
        auto *item = new QStandardItem(cell.text);
        item->setData(cell.sort_key, sort_role);
        if (cell.verdict) {
            item->setData(int(*cell.verdict), verdict_role);
            item->setData(verdict_ink(*cell.verdict, palette()), Qt::ForegroundRole);
        }
        items.append(item);
    }
    rows.push_back(std::move(row));
    model->appendRow(items);
    if (rows.size() == 1)
        ui->tableView->resizeColumnsToContents();
    show_progress();
    emit row_shown(rows.back().number);
}

void Okno_proverki::end_grading()
{
    grading.reset();
    ui->pushButton_cancel->setEnabled(false);
    ui->pushButton_save->setEnabled(true);
    ui->tableView->resizeColumnsToContents();
    show_progress();
    show_summary();
    emit grading_ended();
}

void Okno_proverki::show_progress()
{
    const int done = int(rows.size());
    ui->progressBar->setValue(done);
    ui->label_time_left->setText(time_left_text(elapsed.elapsed(), done, row_count));
}

void Okno_proverki::show_summary()
{
    Grading_summary summary;
    int errors = 0;
    for (const Graded_row &row : rows) {
        summary.add(row);
        errors += !row.error.isEmpty();
    }
    QStringList lines;
    if (const QString text = summary.text(); !text.isEmpty())
        lines.append("Итог: " + text + '.');
    if (errors > 0)
        lines.append(QString("Строк с ошибкой: %1.").arg(errors));
    if (blank_records > 0)
        lines.append(QString("Пропущено пустых строк: %1.").arg(blank_records));
    ui->label_summary->setText(lines.join(' '));
}

void Okno_proverki::colour_verdicts()
{
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            QStandardItem *item = model->item(r, c);
            const QVariant verdict = item ? item->data(verdict_role) : QVariant();
            if (verdict.isValid())
                item->setData(verdict_ink(Verdict(verdict.toInt()), palette()), Qt::ForegroundRole);
        }
}

void Okno_proverki::choose_file_to_save()
{
    const QSettings settings;
    const QString folder =
        settings.value(save_folder_key, QFileInfo(table_file).absolutePath()).toString();
    const QString name = QFileInfo(table_file).completeBaseName() + "-проверка.csv";
    auto *dialog = new QFileDialog(this, "Сохранить результаты", QDir(folder).filePath(name),
                                   csv_filter + ";;" + json_filter);
    dialog->setObjectName("fileDialog_save");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString &file) {
        QSettings().setValue(save_folder_key, QFileInfo(file).absolutePath());
        save_to(file, dialog->selectedNameFilter() == json_filter
                          || QFileInfo(file).suffix().compare("json", Qt::CaseInsensitive) == 0);
    });
    dialog->open();
}

bool Okno_proverki::save_to(const QString &path, bool json)
{
    Grading_output output(json, separator, header);
    QByteArray bytes = output.opening();
    for (const Graded_row &row : rows)
        bytes += output.row(row);
    bytes += output.closing();
    const std::optional<Whole_file_failure> failure = write_whole_file(path, bytes);
    if (!failure)
        return true;
    QMessageBox::critical(
        this, "Результаты не сохранены",
        QString("Не удалось записать %1: %2").arg(QDir::toNativeSeparators(path), failure->reason));
    return false;
}

void Okno_proverki::show_selected()
{
    ++detail_number;
    detail_runs.reset();
    const QModelIndex current = sorted->mapToSource(ui->tableView->currentIndex());
    detail_row = current.isValid() ? current.row() : -1;
    for (Runs_histogram_view *histogram : histograms) {
        histogram->chart().set_runs({}, {}, {}, {});
        histogram->update();
    }
    if (detail_row < 0 || detail_row >= int(rows.size())) {
        ui->label_detail->setText("Выберите строку таблицы.");
        return;
    }
    const Graded_row &row = rows[std::size_t(detail_row)];
    if (!row.error.isEmpty()) {
        ui->label_detail->setText(
            QString("Строка %1 не проверена: %2").arg(row.number).arg(row.error));
        return;
    }
    ui->label_detail->setText(QString("Строка %1: %2 прогонов заново из used-seed %3…")
                                  .arg(row.number)
                                  .arg(row.graded.runs)
                                  .arg(row.graded.seed));
    const int number = detail_number;
    detail_runs = std::make_unique<Run_ensemble>(
        row.graded.assignment, row.graded.seed, row.graded.runs, available_cores(), [this, number] {
            QMetaObject::invokeMethod(
                this,
                [this, number] {
                    if (number == detail_number)
                        show_detail_runs();
                },
                Qt::QueuedConnection);
        });
}

void Okno_proverki::show_detail_runs()
{
    if (!detail_runs)
        return;
    const Judged_runs runs = detail_runs->take();
    detail_runs.reset();
    const Graded_row &row = rows[std::size_t(detail_row)];
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const Figure_facts &figure = figure_table[f];
        const std::optional<double> reported = row.graded.reported[f];
        const QString title =
            QString(figure.symbol)
            + (QString(figure.unit_ru).isEmpty() ? QString() : QString(", ") + figure.unit_ru);
        const QString share =
            reported ? QString("доля %1 %").arg(shown_number(100 * row.graded.verdicts[f].share))
                     : QString("не сдано");
        histograms[f]->chart().set_runs(title, share, runs.defined[f], reported);
        histograms[f]->update();
    }
    ui->label_detail->setText(
        QString("Строка %1: %2 прогонов из used-seed %3. Черта — сданное значение; доля — "
                "часть прогонов не ближе к медиане, чем оно.")
            .arg(row.number)
            .arg(row.graded.runs)
            .arg(row.graded.seed));
    emit detail_shown();
}
