/*
 * Checks handed-in results, either a table whose rows are simulated again or a folder of reports,
 * and lists the verdicts as they arrive. A non-empty report_folder selects the second mode, where
 * a table serves only to be matched with the reports. Opening either one calls stop_and_clear()
 * and starts a job, whose news passes through post_news() into add_row() or add_report() and at
 * the end end_grading(). Raising grading_number makes news of an earlier job void. The model's
 * rows follow the order of rows or reports, so a model row number leads back to the result through
 * shown_row().
 */
#include "Okno_proverki.h"

#include "Runs_histogram_view.h"
#include "document_opening.h"
#include "grading_table.h"
#include "model/random_source.h"
#include "model/regular_file.h"
#include "screen_fit.h"
#include "simulation/Batch_options.h"
#include "simulation/Grading_summary.h"
#include "simulation/Report_checking.h"
#include "simulation/Run_ensemble.h"
#include "simulation/Table_grading.h"
#include "simulation/grading_format.h"
#include "simulation/variants_table.h"
#include "ui_Okno_proverki.h"
#include "whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QUrl>

namespace {

// The names under which QSettings remembers the last folders and the number of runs; a renamed key
// loses what was remembered.
const char *table_folder_key = "grading/table_folder";
const char *report_folder_key = "grading/report_folder";
const char *save_folder_key = "grading/save_folder";
const char *runs_key = "grading/runs";

// Where a cell keeps what it sorts by.
constexpr int sort_role = Qt::UserRole;
// Where a verdict cell keeps whether it is flagged, for its ink on a change of palette.
constexpr int verdict_role = Qt::UserRole + 1;

const QString csv_filter = "Таблица CSV (*.csv)";
// choose_file_to_save() compares the dialog's selected filter with this very text to choose the
// format.
const QString json_filter = "JSON (*.json)";

} // namespace

Okno_proverki::Okno_proverki(QWidget *parent) :
    QWidget(parent), ui(std::make_unique<Ui_Okno_proverki>())
{
    ui->setupUi(this);
    widen_buttons();
    // Taken after the buttons are widened and before the layout goes into the scroll area, so it
    // is the least size of the form itself; showEvent() needs it later.
    least = minimumSize();
    area = scrolled_content(*this, ui->verticalLayout);
    // In the order of figure_table, since one index f serves both here and in show_detail_runs().
    histograms = {ui->histogram_kg, ui->histogram_t0, ui->histogram_tv};
    for (std::size_t f = 0; f < figure_table.size(); ++f)
        histograms[f]->setAccessibleName(
            QString("Гистограмма %1 по прогонам строки").arg(figure_table[f].symbol));

    model = new QStandardItemModel(this);
    QStringList captions;
    for (const Grading_column &column : grading_columns())
        captions.append(column.caption);
    model->setHorizontalHeaderLabels(captions);
    // Sorting happens in the proxy and leaves the model's own rows in place, so their numbers stay
    // usable as indices into the results.
    sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    // Sorting by the shown text would put "10" before "9"; each cell therefore carries a key of
    // its own.
    sorted->setSortRole(sort_role);
    ui->tableView->setModel(sorted);
    // Until the teacher sorts by a column, the rows stand in the table's order.
    ui->tableView->sortByColumn(-1, Qt::AscendingOrder);
    ui->tableView->horizontalHeader()->setSectionsClickable(true);
    // The rows are numbered by their line of the table, whatever their order.
    ui->tableView->verticalHeader()->hide();

    const QSettings settings;
    // Set before valueChanged is connected below, so restoring the number does not write it back
    // to the settings.
    ui->spinBox_runs->setValue(settings.value(runs_key, grading_default_runs).toInt());

    connect(ui->pushButton_open, &QPushButton::clicked, this, &Okno_proverki::choose_table);
    connect(ui->pushButton_folder, &QPushButton::clicked, this, &Okno_proverki::choose_folder);
    connect(ui->pushButton_open_report, &QPushButton::clicked, this,
            &Okno_proverki::open_selected_report);
    connect(ui->pushButton_save, &QPushButton::clicked, this, &Okno_proverki::choose_file_to_save);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &Okno_proverki::cancel);
    connect(ui->spinBox_runs, &QSpinBox::valueChanged, this,
            [](int runs) { QSettings().setValue(runs_key, runs); });
    // The view gets its selection model from setModel(), so this connection has to come after it.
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

// The window is fitted only when the program shows it; a restore by the window system keeps the
// user's size.
void Okno_proverki::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        fit_to_screen(*this, *area, size(), least);
}

// The ink of the verdicts and the widths of the buttons are computed from the palette and the
// font, so they have to be worked out again when those change.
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
    for (QPushButton *button : {ui->pushButton_open, ui->pushButton_folder, ui->pushButton_cancel,
                                ui->pushButton_save, ui->pushButton_open_report}) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        // A caption 100 pixels wide with a margin of 6 gives a least width of 100 + 12 + 2 = 114.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin
                                + 2);
    }
}

// open() returns at once and the choice arrives later through fileSelected; a dismissed dialog
// changes nothing, and the running job goes on meanwhile.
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
        // The folder is remembered before the table is read, so it is kept even when the table
        // turns out unusable.
        QSettings().setValue(table_folder_key, QFileInfo(file).absolutePath());
        open_table(file);
    });
    dialog->open();
}

void Okno_proverki::choose_folder()
{
    const QSettings settings;
    auto *dialog = new QFileDialog(this, "Открыть папку отчётов",
                                   settings.value(report_folder_key).toString());
    dialog->setObjectName("fileDialog_folder");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &folder) {
        // The chosen folder itself is remembered here, not its parent as with files.
        QSettings().setValue(report_folder_key, folder);
        open_folder(folder);
    });
    dialog->open();
}

// Brings the window back to an empty table before a new job. The paths table_file and
// report_folder are left to the callers.
void Okno_proverki::stop_and_clear()
{
    // What ran for the last table or folder stops, its news dropped.
    ++grading_number;
    grading.reset();
    checking.reset();
    detail_runs.reset();
    detail_row = -1;
    rows.clear();
    reports.clear();
    check_table.reset();
    // Comes after the results are emptied: removing rows can change the current row, and
    // show_selected() then runs and must find nothing to show.
    model->removeRows(0, model->rowCount());
    ui->label_summary->clear();
    ui->label_time_left->clear();
    ui->pushButton_cancel->setEnabled(false);
    ui->pushButton_save->setEnabled(false);
}

void Okno_proverki::open_folder(const QString &folder)
{
    // Set before open_table() is called, because that function chooses its mode by it.
    report_folder = folder;
    if (!table_file.isEmpty()) {
        // Reads the known table again and starts the check itself, so this function must not start
        // a second one.
        open_table(table_file);
        return;
    }
    stop_and_clear();
    start_check();
}

void Okno_proverki::open_table(const QString &chosen)
{
    // The path may be table_file itself, cleared below.
    const QString path = chosen;
    stop_and_clear();
    // A table that cannot be used is not the one a later folder is matched to.
    table_file.clear();
    const QString shown = QDir::toNativeSeparators(path);

    Read_failure failure;
    // Unset when the file cannot be read within the size limit; failure then holds the reason for
    // the label.
    const std::optional<QByteArray> bytes = read_regular_file(path, variants_size_limit, failure);
    if (!bytes) {
        ui->label_file->setText(QString("Не удалось прочитать %1: %2").arg(shown, failure.reason));
        return;
    }
    Variants_reader table(*bytes);
    // The two modes ask different things of the header: a table to be graded goes by
    // header_error(), one to be matched with reports by match_header_error().
    const QString error =
        report_folder.isEmpty() ? header_error(table.header()) : match_header_error(table.header());
    if (!error.isEmpty()) {
        ui->label_file->setText(QString("Таблицу %1 не проверить: %2").arg(shown, error));
        return;
    }
    // Remembered only now that the table has been read and its header accepted; the early returns
    // above leave the path empty.
    table_file = path;
    // Copied out because the table is moved into the job below, while append_row() and save_to()
    // need both later.
    separator = table.separator();
    header = table.header();
    if (!report_folder.isEmpty()) {
        // In this mode the rows are only read for matching; no row is simulated again.
        check_table.emplace();
        check_table->separator = table.separator();
        check_table->rows = read_table_rows(table);
        start_check();
        return;
    }
    ui->label_file->setText(shown);

    Batch_options defaults;
    defaults.runs = ui->spinBox_runs->value();
    // The callbacks carry the number of their own job, to be compared with the current one when
    // the news is delivered.
    const int number = grading_number;
    grading = std::make_unique<Table_grading>(
        std::move(table), defaults, random_source::seed_from_clock(),
        [this, number](Graded_row row) {
            post_news(number, [this, row = std::move(row)]() mutable { add_row(std::move(row)); });
        },
        [this, number] { post_news(number, [this] { end_grading(); }); });
    // Noted while the job exists: end_grading() destroys it before show_summary() uses the count.
    blank_records = grading->blank_records();
    // Rows graded by now wait in the event queue until this function returns, so setting the bar
    // to zero here loses none of them.
    start_progress(grading->rows());
}

// Brings a job's callback into the window's event loop, where widgets may be touched. With this
// window as the context, Qt drops calls still queued when it is destroyed.
void Okno_proverki::post_news(int number, std::function<void()> news)
{
    QMetaObject::invokeMethod(
        this,
        [this, number, news = std::move(news)] {
            // Compared on delivery, not on posting, so that news already queued is dropped too: a
            // row of job 3 still waiting when cancel() raises the number to 4 is not shown.
            if (number == grading_number)
                news();
        },
        Qt::QueuedConnection);
}

void Okno_proverki::start_progress(int rows_to_do)
{
    row_count = rows_to_do;
    // No count before the first table or folder: there is nothing to count.
    ui->progressBar->setTextVisible(true);
    // With minimum and maximum both 0 a QProgressBar turns into a busy indicator, so a job without
    // rows gets a maximum of 1.
    ui->progressBar->setMaximum(std::max(row_count, 1));
    ui->progressBar->setValue(0);
    ui->pushButton_cancel->setEnabled(true);
    // Started before show_progress(), which reads the clock for its estimate.
    elapsed.start();
    show_progress();
}

void Okno_proverki::start_check()
{
    QStringList said{"Папка отчётов: " + QDir::toNativeSeparators(report_folder)};
    if (check_table) {
        said.append("таблица вариантов: " + QDir::toNativeSeparators(table_file));
        // Table rows that could not be used are named beside the paths; the check goes on without
        // waiting for them to be mended.
        for (const Table_row &row : check_table->rows)
            if (!row.error.isEmpty())
                said.append(row.error);
    }
    ui->label_file->setText(said.join("; "));

    const int number = grading_number;
    checking = std::make_unique<Report_checking>(
        find_report_folders({report_folder}), available_cores(),
        QCoreApplication::applicationVersion(),
        [this, number](Checked_report report) {
            post_news(number, [this, report = std::move(report)]() mutable {
                add_report(std::move(report));
            });
        },
        [this, number] { post_news(number, [this] { end_grading(); }); });
    blank_records = 0;
    start_progress(checking->reports());
}

// Keeps the rows shown so far but leaves saving disabled, since only end_grading() enables it.
void Okno_proverki::cancel()
{
    if (!grading && !checking)
        return;
    // The later news is dropped: no row appears once this returns.
    ++grading_number;
    if (grading)
        grading->cancel();
    if (checking)
        checking->cancel();
    ui->pushButton_cancel->setEnabled(false);
    ui->label_time_left->setText("проверка отменена");
    show_summary();
    // Emitted here because the job's own end is now dropped with its other news, and end_grading()
    // will not run for it.
    emit grading_ended();
}

// Finds what stands behind a row of the model. The pointers lead into rows, reports and
// check_table, so they hold only until one of those changes. An index of -1, or one past the end,
// gives a row with nothing set.
Shown_row Okno_proverki::shown_row(int index) const
{
    Shown_row row;
    if (index < 0)
        return row;
    const auto at = std::size_t(index);
    if (report_folder.isEmpty()) {
        if (at < rows.size())
            row.graded = &rows[at];
        return row;
    }
    if (at >= reports.size()) {
        // Table rows without a report are numbered on from the reports: with 3 reports, index 4
        // gives 4 - 3 = 1, the second entry of rows_without_report.
        const std::size_t without = at - reports.size();
        if (check_table && without < check_table->rows_without_report.size())
            row.table_row =
                &check_table->rows[std::size_t(check_table->rows_without_report[without])];
        return row;
    }
    row.report = &reports[at];
    if (check_table && at < check_table->matches.size()) {
        row.match = &check_table->matches[at];
        // A negative row number means the report matched no row of the table, and table_row then
        // stays null.
        if (row.match->row >= 0)
            row.table_row = &check_table->rows[std::size_t(row.match->row)];
    }
    return row;
}

void Okno_proverki::append_row(const Shown_row &row)
{
    QList<QStandardItem *> items;
    for (const Grading_column &column : grading_columns()) {
        const Grading_cell cell = column.cell(row, header);
        auto *item = new QStandardItem(cell.text);
        item->setData(cell.sort_key, sort_role);
        // Unset for a cell that is no verdict. Both true and false count as verdicts and get an
        // ink, and the value is kept so that colour_verdicts() can choose the ink again.
        if (cell.flagged) {
            item->setData(*cell.flagged, verdict_role);
            item->setData(verdict_ink(*cell.flagged, palette()), Qt::ForegroundRole);
        }
        items.append(item);
    }
    model->appendRow(items);
    // The widths are fitted to the first row, and once more in end_grading(), not at each arrival.
    if (model->rowCount() == 1)
        ui->tableView->resizeColumnsToContents();
}

void Okno_proverki::add_row(Graded_row row)
{
    // Stored before it is shown, because shown_row() looks the row up by its index.
    rows.push_back(std::move(row));
    append_row(shown_row(int(rows.size()) - 1));
    show_progress();
    emit row_shown(rows.back().number);
}

void Okno_proverki::add_report(Checked_report report)
{
    reports.push_back(std::move(report));
    // The match is added before append_row() reads it. It is found for this report alone;
    // end_grading() matches all the reports together afterwards.
    if (check_table)
        check_table->matches.push_back(match_report(reports.back(), check_table->rows));
    append_row(shown_row(int(reports.size()) - 1));
    show_progress();
    emit row_shown(int(reports.size()));
}

void Okno_proverki::end_grading()
{
    // This runs from the event queue and not inside the job's callback, so the job can be
    // destroyed here.
    grading.reset();
    checking.reset();
    if (check_table) {
        // The table's rows no report matched follow the reports, as the command lists them.
        check_table->matches =
            match_reports(reports, check_table->rows, check_table->rows_without_report);
        // The index continues past the last report, which is how shown_row() recognises these
        // rows.
        for (std::size_t r = 0; r < check_table->rows_without_report.size(); ++r)
            append_row(shown_row(int(reports.size() + r)));
    }
    ui->pushButton_cancel->setEnabled(false);
    ui->pushButton_save->setEnabled(true);
    ui->tableView->resizeColumnsToContents();
    show_progress();
    show_summary();
    emit grading_ended();
}

void Okno_proverki::show_progress()
{
    // One of them is empty.
    const int done = int(rows.size() + reports.size());
    ui->progressBar->setValue(done);
    ui->label_time_left->setText(time_left_text(elapsed.elapsed(), done, row_count));
}

void Okno_proverki::show_summary()
{
    if (!report_folder.isEmpty()) {
        QString text = QString("Проверено отчётов: %1").arg(reports.size());
        if (const QString counts = verdict_counts(reports); !counts.isEmpty())
            text += " (" + counts + ")";
        text += '.';
        if (check_table && !check_table->rows_without_report.empty())
            text += QString(" Строк таблицы без отчёта: %1.")
                        .arg(check_table->rows_without_report.size());
        ui->label_summary->setText(text);
        return;
    }
    Grading_summary summary;
    int errors = 0;
    for (const Graded_row &row : rows) {
        summary.add(row);
        // The comparison counts as 1 for a row with an error and 0 otherwise.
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
    // A palette change can come before the constructor has made the model.
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            // Walks the source model and not the sorted view, and recolours only cells that carry
            // a verdict.
            QStandardItem *item = model->item(r, c);
            const QVariant verdict = item ? item->data(verdict_role) : QVariant();
            if (verdict.isValid())
                item->setData(verdict_ink(verdict.toBool(), palette()), Qt::ForegroundRole);
        }
}

void Okno_proverki::choose_file_to_save()
{
    const QSettings settings;
    // The suggested name comes from what was checked: group.csv gives group-проверка.csv. Until a
    // save folder is remembered, the file is offered beside the table or the report folder.
    const QFileInfo named(report_folder.isEmpty() ? table_file : report_folder);
    const QString folder = settings.value(save_folder_key, named.absolutePath()).toString();
    const QString name = named.completeBaseName() + "-проверка.csv";
    auto *dialog = new QFileDialog(this, "Сохранить результаты", QDir(folder).filePath(name),
                                   csv_filter + ";;" + json_filter);
    dialog->setObjectName("fileDialog_save");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString &file) {
        QSettings().setValue(save_folder_key, QFileInfo(file).absolutePath());
        // Either sign is enough for JSON, the filter or the ending: a name ending in .json is
        // written as JSON even under the CSV filter.
        save_to(file, dialog->selectedNameFilter() == json_filter
                          || QFileInfo(file).suffix().compare("json", Qt::CaseInsensitive) == 0);
    });
    dialog->open();
}

// Composes the whole output in memory before writing, and returns true only when the file was
// written; a failure is told to the user here.
bool Okno_proverki::save_to(const QString &path, bool json)
{
    QByteArray bytes;
    if (!report_folder.isEmpty()) {
        bytes = format_check(reports, check_table ? &*check_table : nullptr, json);
    } else {
        // Uses the separator and header of the opened table, so the output keeps the form of its
        // input.
        Grading_output output(json, separator, header);
        bytes = output.opening();
        for (const Graded_row &row : rows)
            bytes += output.row(row);
        bytes += output.closing();
    }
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
    // Drops the runs of the row selected before; a late notice from them is sorted out in
    // show_detail_runs().
    detail_runs.reset();
    // The view counts rows as sorted, the results are kept in the model's order, so the index is
    // translated first. Without a current row detail_row becomes -1 and shown_row() finds nothing.
    const QModelIndex current = sorted->mapToSource(ui->tableView->currentIndex());
    detail_row = current.isValid() ? current.row() : -1;
    for (Runs_histogram_view *histogram : histograms) {
        histogram->chart().set_runs({}, {}, {}, {});
        histogram->update();
    }
    ui->pushButton_open_report->setVisible(false);
    const Shown_row shown = shown_row(detail_row);
    if (shown.report || shown.table_row) {
        show_report(shown);
        return;
    }
    if (!shown.graded) {
        ui->label_detail->setText("Выберите строку таблицы.");
        return;
    }
    const Graded_row &row = *shown.graded;
    // A row with an error has no grade to run again, so its reason is all that is shown.
    if (!row.error.isEmpty()) {
        ui->label_detail->setText(
            QString("Строка %1 не проверена: %2").arg(row.number).arg(row.error));
        return;
    }
    // Stands until show_detail_runs() replaces it. The runs use the seed and the count recorded
    // with the grade, not the present value of the spin box.
    ui->label_detail->setText(QString("Строка %1: %2 прогонов заново из used-seed %3…")
                                  .arg(row.number)
                                  .arg(row.graded.runs)
                                  .arg(row.graded.seed));
    // The news carries nothing: the end of runs stopped since finds others,
    // not yet ended, or none.
    detail_runs = std::make_unique<Run_ensemble>(
        row.graded.assignment, row.graded.seed, row.graded.runs, available_cores(), [this] {
            QMetaObject::invokeMethod(this, &Okno_proverki::show_detail_runs, Qt::QueuedConnection);
        });
}

void Okno_proverki::show_detail_runs()
{
    // A notice may come from runs already replaced. If the present ones have ended by then, they
    // are shown at once and their own notice finds a null pointer.
    if (!detail_runs || !detail_runs->ended_already())
        return;
    const Judged_runs runs = detail_runs->take();
    detail_runs.reset();
    // The index is still good: both a change of selection and stop_and_clear() drop detail_runs,
    // so runs that remain belong to this row.
    const Graded_row &row = rows[std::size_t(detail_row)];
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const Figure_facts &figure = figure_table[f];
        const std::optional<double> reported = row.graded.reported[f];
        const QString title =
            QString(figure.symbol)
            + (QString(figure.unit_ru).isEmpty() ? QString() : QString(", ") + figure.unit_ru);
        // The share is a fraction, so 0.25 is shown as 25 %. A figure that was not handed in has
        // no share and no mark.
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

// Needs a report or a table row to be set, which show_selected() checks; with no report the table
// row is used without another test.
void Okno_proverki::show_report(const Shown_row &row)
{
    if (!row.report) {
        ui->label_detail->setText(
            QString("Строка %1 таблицы: %2.").arg(row.table_row->line).arg(no_report_text()));
        emit detail_shown();
        return;
    }
    const Checked_report &report = *row.report;
    const QString folder = QDir::toNativeSeparators(report.folder);
    QString text;
    if (!report.unreadable.isEmpty()) {
        text = QString("Отчёт %1 не прочитан: %2.").arg(folder, report.unreadable);
    } else {
        // The verdict is read without a test, so each report whose unreadable text is empty must
        // carry one.
        text = QString("Отчёт %1: %2").arg(folder, report_verdict_text(*report.verdict));
        text += report.message.isEmpty() ? QString(".") : " — " + report.message + '.';
        if (row.match && row.match->verdict) {
            // A matched verdict must come with its table row, whose line is printed here.
            if (*row.match->verdict == Match_verdict::Matched)
                text += QString(" В таблице — строка %1.").arg(row.table_row->line);
            else
                text += " В таблице: " + match_verdict_text(*row.match->verdict)
                        + (row.match->differing.isEmpty()
                               ? QString()
                               : " (" + row.match->differing.join("; ") + ')')
                        + '.';
        }
        // Shown for a report that was read; show_selected() hides the button at every change of
        // row.
        ui->pushButton_open_report->setVisible(true);
    }
    ui->label_detail->setText(text);
    emit detail_shown();
}

void Okno_proverki::open_selected_report()
{
    const Shown_row row = shown_row(detail_row);
    if (!row.report)
        return;
    const QString document = QDir(row.report->folder).filePath(report_document_file);
    const QString shown = QDir::toNativeSeparators(document);
    // A weak pointer, since the answer may come after the window is gone; the message box then
    // simply has no parent.
    const QPointer<QWidget> window = this;
    open_document(QUrl::fromLocalFile(document), this, [window, shown](bool opened) {
        if (!opened)
            QMessageBox::warning(window, "Отчёт", "Не удалось открыть отчёт " + shown);
    });
}
