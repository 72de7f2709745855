#pragma once

#include <QDialog>

#include <memory>

class Form_grafiki;
class Ui_Dialog_report;

// Collects the student's details; OK writes the report.
class Dialog_report : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog_report(Form_grafiki *results);
    ~Dialog_report() override;

public slots:
    void report();

private:
    std::unique_ptr<Ui_Dialog_report> ui;
    Form_grafiki *results;
};
