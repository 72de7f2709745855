#pragma once

#include "model/Task_params.h"
#include "model/chi_square.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class Grafik_frame;
class QScrollArea;
class Ui_Form_generators;

// The chart title naming a law and its parameters.
QString generator_title(Dist_kind kind, const Stage_params &params);

// The sample size the slider's value n stands for: 2^n, within int.
int sample_count_for(int n);

// The line under the chart that tells how the sample fits the law.
QString chi_square_text(const std::optional<Pearson_fit> &fit);

// The generator test window: the animated density of a sample of one stage's law.
class Form_generators : public QWidget
{
    Q_OBJECT

public:
    explicit Form_generators(QWidget *parent = nullptr);
    ~Form_generators() override;

public slots:
    void setN_rd(int n);
    void change_generator();
    // The law's density over the bars and the fit of each sample below them.
    void show_density(bool shown);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void show_fit();

    std::unique_ptr<Ui_Form_generators> ui;
    // Holds the controls and the chart; scrolls them on a screen too small for the window.
    QScrollArea *area;
    // The smallest the window is made where the screen has room.
    QSize least;
    Grafik_frame *frame;
};
