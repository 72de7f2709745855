#pragma once

#include "simulation/Graded_row.h"

#include <QElapsedTimer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QSortFilterProxyModel;
class QStandardItemModel;
class Run_ensemble;
class Runs_histogram_view;
class Table_grading;
class Ui_Okno_proverki;

// The teacher's window: a table of variants graded in the background as the
// batch command's --variants grades it, its rows shown as they end, a row's
// runs again in its detail, and the rows saved as --out writes them.
class Okno_proverki : public QWidget
{
    Q_OBJECT

public:
    explicit Okno_proverki(QWidget *parent = nullptr);
    ~Okno_proverki() override;

    // Reads the table and grades its rows with the runs per row of the spin
    // box; what keeps the file from being graded is said in the window.
    void open_table(const QString &path);
    // The rows as --out writes them, in CSV or JSON, whole or not at all;
    // false, the failure said in a message box, when they could not be.
    bool save_to(const QString &path, bool json);
    // The rows graded so far, in the table's order.
    const std::vector<Graded_row> &graded_rows() const { return rows; }

signals:
    // A row has appeared in the table.
    void row_shown(int number);
    // The grading has ended: every row graded, or cancelled.
    void grading_ended();
    // The selected row's runs are shown in the histograms.
    void detail_shown();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void widen_buttons();
    void choose_table();
    void choose_file_to_save();
    void cancel();
    void add_row(Graded_row row);
    void end_grading();
    void show_progress();
    void show_summary();
    void colour_verdicts();
    void show_selected();
    void show_detail_runs();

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
    // A grading's news carries its number: news of one replaced or cancelled is dropped.
    int grading_number = 0;
    std::unique_ptr<Table_grading> grading;
    QElapsedTimer elapsed;

    int detail_number = 0;
    int detail_row = -1;
    std::unique_ptr<Run_ensemble> detail_runs;
};
