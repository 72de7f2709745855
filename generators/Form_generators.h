#pragma once

#include "model/Task_params.h"

#include <QString>
#include <QWidget>

#include <memory>

class Grafik_frame;
class Ui_Form_generators;

// The chart title naming a law and its parameters.
QString generator_title(Dist_kind kind, const Stage_params &params);

// The sample size the slider's value n stands for: 2^n, within int.
int sample_count_for(int n);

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

private:
    std::unique_ptr<Ui_Form_generators> ui;
    Grafik_frame *frame;
};
