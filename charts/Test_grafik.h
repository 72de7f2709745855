#pragma once

#include "Grafik.h"
#include "model/Task_params.h"

// Right end of the value axis for a law and its parameters.
double test_x_max(Dist_kind kind, const Stage_params &params);

// Empirical density of a fresh sample of one stage's law, drawn at every paint.
class Test_grafik : public Grafik
{
public:
    explicit Test_grafik(QPaintDevice *device);

    void draw(QPaintDevice *device) override;
    void save_image(const QString &file, int width, int height) override;

    void set_stage(Stage stage);

    int sample_count = 1000;

private:
    void draw_frame();
    void draw_sample();

    Stage_params params;
    Dist_kind dist_kind = DIST_EXP;
    Stage stage = STAGE_BEZOTKAZ;
    double x_max = 0.0;
};
