#pragma once

#include "simulation/Graded_row.h"
#include "simulation/check_format.h"
#include "simulation/report_check.h"

#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QSortFilterProxyModel;
class QStandardItemModel;
class Report_checking;
class Run_ensemble;
class Runs_histogram_view;
class Table_grading;
class Ui_Okno_proverki;
struct Shown_row;

// The teacher's window: a table of variants graded in the background as the
// batch command's --variants grades it, or a folder of reports checked as its
// --check checks them (matched to the table's rows when a table is open), the
// rows shown as they end, a row's runs again or its report in its detail, and
// the rows saved as --out writes them.
class Okno_proverki : public QWidget
{
    Q_OBJECT

public:
    explicit Okno_proverki(QWidget *parent = nullptr);
    ~Okno_proverki() override;

    // Reads the table and grades its rows with the runs per row of the spin
    // box; with a folder of reports open, checks its reports again, matched to
    // the table's rows. What keeps the file from being used is said in the window.
    void open_table(const QString &path);
    // Checks the reports at and under the folder, matched to the rows of the
    // table open, if any.
    void open_folder(const QString &folder);
    // The rows as --out writes them, in CSV or JSON, whole or not at all;
    // false, the failure said in a message box, when they could not be.
    bool save_to(const QString &path, bool json);
    // The rows graded so far, in the table's order.
    const std::vector<Graded_row> &graded_rows() const { return rows; }
    // The reports checked so far, in the folders' order.
    const std::vector<Checked_report> &checked_reports() const { return reports; }

signals:
    // A row, or the report of that number from 1, has appeared in the table.
    void row_shown(int number);
    // The grading or the check has ended: every row done, or cancelled.
    void grading_ended();
    // The selected row's runs are shown in the histograms, or its report's verdict.
    void detail_shown();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void widen_buttons();
    void choose_table();
    void choose_folder();
    void choose_file_to_save();
    void stop_and_clear();
    // Runs `news` of a grading or check on the window's thread, dropped there
    // once that one has been replaced or cancelled.
    void post_news(int number, std::function<void()> news);
    void start_progress(int rows_to_do);
    void start_check();
    void cancel();
    void add_row(Graded_row row);
    void add_report(Checked_report report);
    void append_row(const Shown_row &row);
    Shown_row shown_row(int index) const;
    void end_grading();
    void show_progress();
    void show_summary();
    void colour_verdicts();
    void show_selected();
    void show_detail_runs();
    void show_report(const Shown_row &row);
    void open_selected_report();

    std::unique_ptr<Ui_Okno_proverki> ui;
    QScrollArea *area = nullptr;
    QSize least;
    QStandardItemModel *model = nullptr;
    QSortFilterProxyModel *sorted = nullptr;
    std::vector<Runs_histogram_view *> histograms; // in the order of figure_table

    QString table_file;
    QChar separator = ',';
    QStringList header;
    int row_count = 0;
    int blank_records = 0;
    std::vector<Graded_row> rows;
    // Empty where no folder of reports is open: the table is graded.
    QString report_folder;
    // The open table the reports are matched to.
    std::optional<Check_table> check_table;
    std::vector<Checked_report> reports;
    // A grading's news carries its number: news of one replaced or cancelled is dropped.
    int grading_number = 0;
    std::unique_ptr<Table_grading> grading;
    std::unique_ptr<Report_checking> checking;
    QElapsedTimer elapsed;

    // The row shown in detail and its runs made again.
    int detail_row = -1;
    std::unique_ptr<Run_ensemble> detail_runs;
};
