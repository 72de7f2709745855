#pragma once

#include "model/inputs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class Form_generators;
class Form_grafiki;
class QDoubleSpinBox;
class QRadioButton;
class QScrollArea;
class Ui_Glavnoe_okno;

// The assignment window: keeps the task store equal to its controls, enables
// exactly the inputs the chosen group and laws use, and opens the other windows.
class Glavnoe_okno : public QWidget
{
    Q_OBJECT

public:
    explicit Glavnoe_okno(QWidget *parent = nullptr);
    ~Glavnoe_okno() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void show_generators_window();
    void start_analiz();
    void change_bezotkaz_radio();
    void change_vosst_radio();
    void change_gruppa();
    void setParameters();
    void _exit();

private:
    // One stage's law buttons and the spin boxes of its five parameters.
    struct Stage_controls
    {
        Stage stage;
        std::array<QRadioButton *, 3> laws; // in the order of law_table
        QDoubleSpinBox *liambda;
        QDoubleSpinBox *t;
        QDoubleSpinBox *niu;
        QDoubleSpinBox *sigma;
        QDoubleSpinBox *t1;

        QDoubleSpinBox *box(Stage_field field) const;
        QRadioButton *law_button(Dist_kind kind) const;
    };
    void change_law(const Stage_controls &controls);
    // The group whose button is checked.
    std::int32_t checked_gruppa() const;
    // Each parameter box's accessible name, description and tooltip: its
    // meaning and its unit in the group.
    void describe_parameters(std::int32_t gruppa);
    // The parameter spin boxes in the order of parameter_inputs.
    std::array<QDoubleSpinBox *, parameter_inputs.size()> parameter_boxes() const;
    Stage_controls bezotkaz_controls() const;
    Stage_controls vosst_controls() const;

    std::unique_ptr<Ui_Glavnoe_okno> ui;
    // Holds the controls; scrolls them on a screen too small for the window.
    QScrollArea *area;
    // The test windows open now, the newest last. A closed one is deleted at
    // once, which clears its pointer; the open ones go with the main window.
    QList<QPointer<Form_generators>> generators_windows;
    std::unique_ptr<Form_grafiki> grafiki_window;
};
