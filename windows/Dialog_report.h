#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class Form_grafiki;
class QUrl;
class Ui_Dialog_report;
struct Report_details;

// Collects the student's details; OK writes the report.
class Dialog_report : public QDialog
{
    Q_OBJECT

public:
    // Opens a written report and tells `opened`, once known, whether it
    // could; it may do so after the dialog is gone.
    using Report_opener =
        std::function<void(const QUrl &document, std::function<void(bool opened)> opened)>;

    explicit Dialog_report(Form_grafiki *results);
    ~Dialog_report() override;

    // What «Открыть отчёт» calls, the system's browser by default: a seam for
    // the tests, which must open no browser.
    void set_report_opener(Report_opener opener);

public slots:
    void report();

private:
    // The details the dialog offers: those of the last report written, else the form's own.
    void offer_remembered();
    // Keeps the details of a report written for the next one; false when they
    // could not be kept.
    bool remember(const Report_details &details);
    // The success box, naming the document and offering to open it.
    void show_written(const QString &document);

    std::unique_ptr<Ui_Dialog_report> ui;
    Form_grafiki *results;
    Report_opener opener;
};
