#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class Form_grafiki;
class QUrl;
class Ui_Dialog_report;

// Collects the student's details; OK writes the report.
class Dialog_report : public QDialog
{
    Q_OBJECT

public:
    // Opens a written report; false when it could not be opened.
    using Report_opener = std::function<bool(const QUrl &document)>;

    explicit Dialog_report(Form_grafiki *results);
    ~Dialog_report() override;

    // What «Открыть отчёт» calls, the system's browser by default: a seam for
    // the tests, which must open no browser.
    void set_report_opener(Report_opener opener);

public slots:
    void report();

private:
    // The success box, naming the document and offering to open it.
    void show_written(const QString &document);

    std::unique_ptr<Ui_Dialog_report> ui;
    Form_grafiki *results;
    Report_opener opener;
};
