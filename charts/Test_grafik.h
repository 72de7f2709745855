#pragma once

#include "Grafik.h"
#include "Sampled_bins_cache.h"
#include "model/laws.h"
#include "sampled_bins.h"

#include <functional>

struct Test_chart_layout;

// Empirical density of one stage's law, from a fresh sample at every paint
// with the law and parameters the store holds then; on request with the
// density the law as drawn gives each bar (sampled_bins.h) over it.
class Test_grafik : public Grafik
{
public:
    explicit Test_grafik(QPaintDevice *device);

    void set_stage(Stage stage);
    void set_density_shown(bool shown);
    // Called at the end of every paint, when bin_counts() holds its sample.
    void set_painted(std::function<void()> painted);

    // The last paint's sample in its bins; all 0 before the first paint.
    const Bin_counts &bin_counts() const;
    // The bins of the law, parameters and axis of the last paint.
    const Sampled_bins &law_bins();

    int sample_count = 1000;

private:
    void paint(QPaintDevice &on) override;
    double paint_sample(QPaintDevice &on, const Test_chart_layout &layout, Dist_kind kind,
                        const Stage_params &params);
    void paint_density(QPaintDevice &on, const Test_chart_layout &layout, double y_top);

    Stage stage = STAGE_BEZOTKAZ;
    bool density_shown = false;
    std::function<void()> painted;
    Bin_counts counts{};
    Dist_kind painted_kind = law_table.front().kind;
    Stage_params painted_params;
    double painted_x_max = 0.0;
    Sampled_bins_cache law_cache;
};
