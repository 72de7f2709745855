#pragma once

#include "Grafik.h"
#include "model/Task_params.h"

struct Test_chart_layout;

// Empirical density of a fresh sample of one stage's law, drawn at every
// paint with the law and parameters the store holds then.
class Test_grafik : public Grafik
{
public:
    explicit Test_grafik(QPaintDevice *device);

    void set_stage(Stage stage);

    int sample_count = 1000;

private:
    void paint(QPaintDevice &on) override;
    void draw_frame(QPaintDevice &on, const Test_chart_layout &layout) const;
    void draw_sample(QPaintDevice &on, const Test_chart_layout &layout, Dist_kind kind,
                     const Stage_params &params) const;

    Stage stage = STAGE_BEZOTKAZ;
};
