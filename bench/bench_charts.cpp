#include "Diagramma.h"
#include "Gistogramma.h"
#include "Test_grafik.h"
#include "model/Task_params.h"
#include "model/chi_square.h"
#include "model/generators.h"
#include "model/random_source.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Periods split as Diagramma::set_intervals takes them: elements together, the system's up and
// down periods apart. Rows 0 to 2 are elements, row 3 the system.
struct Run_records
{
    QList<Interval> elem;
    QList<Interval> up;
    QList<Interval> down;
    double t_max;
};

// A run of three elements over the test time: consecutive periods of
// alternating state per element, three element records to one system record.
Run_records run_records(qsizetype count)
{
    random_source::seed(17);
    Run_records run;
    run.t_max = 1e5;
    // A count of 1000 gives 250 periods in each of the four rows: 750 element records, 125 up and
    // 125 down. The mean period is then 1e5 / 250 = 400 h.
    const qsizetype per_row = count / 4;
    const double mean = run.t_max / double(per_row);
    for (int row = 0; row < 4; ++row) {
        double clock = 0;
        for (qsizetype k = 0; k < per_row; ++k) {
            // Twice the mean times a uniform draw from 0 to 1 averages the mean, so a row ends
            // near t_max but not exactly on it.
            const double end = clock + 2 * mean * rand_uniform();
            const bool working = k % 2 == 0;
            const Interval interval{row, clock, end, working};
            if (row < 3)
                run.elem.append(interval);
            else
                (working ? run.up : run.down).append(interval);
            clock = end;
        }
    }
    return run;
}

// A picture of 700 x 420 logical pixels at a device pixel ratio.
QImage chart_picture(double ratio)
{
    // The size is in device pixels, 1050 x 630 at ratio 1.5; the ratio set next lets painting
    // still use 700 x 420 coordinates.
    QImage image(qRound(700 * ratio), qRound(420 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// shown: the share of the test in view, about its middle. new_records: the
// chart is given its records again before each paint, as after a run, rather
// than painting the records it painted before.
void paint_diagram(benchmark::State &state, qsizetype count, double ratio = 1, double shown = 1,
                   bool new_records = false)
{
    set_gruppa(0);
    const Run_records run = run_records(count);
    QImage image = chart_picture(ratio);
    Diagramma chart(&image);
    chart.set_t_max(run.t_max);
    chart.set_title(QStringLiteral("Диаграмма работы и восстановления"));
    chart.set_intervals(run.elem, run.up, run.down);
    chart.set_view({(1 - shown) / 2 * run.t_max, (1 + shown) / 2 * run.t_max});
    for (auto _ : state) {
        if (new_records)
            chart.set_intervals(run.elem, run.up, run.down);
        chart.draw(nullptr);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void diagram_paint_1e3(benchmark::State &state)
{
    paint_diagram(state, 1000);
}

void diagram_paint_1e6(benchmark::State &state)
{
    paint_diagram(state, 1000000);
}

// The simulation's record budget.
void diagram_paint_4e6(benchmark::State &state)
{
    paint_diagram(state, 4000000);
}

// A tenth of the test zoomed in on: each record is cut to it or left out.
void diagram_paint_4e6_zoomed(benchmark::State &state)
{
    paint_diagram(state, 4000000, 1, 0.1);
}

// At 200 % the layer is worked out at device resolution.
void diagram_paint_4e6_ratio_2(benchmark::State &state)
{
    paint_diagram(state, 4000000, 2);
}

// At 150 % the picture painted from the records is kept and copied while they stay.
void diagram_paint_4e6_ratio_1_5(benchmark::State &state)
{
    paint_diagram(state, 4000000, 1.5);
}

// The first paint at 150 % after a run, or a zoom or pan, where no kept
// picture can be copied.
void diagram_paint_4e6_ratio_1_5_new_records(benchmark::State &state)
{
    paint_diagram(state, 4000000, 1.5, 1, true);
}

// count bars: the up periods of a run, which are every other system period.
// new_bars: the chart is given its bars again before each paint, as after a
// run, rather than painting the bars it painted before.
void paint_histogram(benchmark::State &state, qsizetype count, bool new_bars = false,
                     double ratio = 1)
{
    // One record in eight is an up period of the system: for 1000 bars, 8000 records give 2000
    // system periods, half of them up.
    const Run_records run = run_records(count * 8);
    double longest = 0;
    for (const Interval &interval : run.up)
        longest = std::max(longest, interval.end - interval.start);
    QImage image = chart_picture(ratio);
    Gistogramma chart(&image);
    chart.set_title(QStringLiteral("Время работоспособности"));
    chart.set_intervals(run.up);
    chart.set_scale(int(run.up.size()), longest);
    for (auto _ : state) {
        // Inside the timed loop on purpose: against the run without new bars, the difference is
        // what fresh bars cost.
        if (new_bars)
            chart.set_intervals(run.up);
        chart.draw(nullptr);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = double(run.up.size());
}

void histogram_paint_1e3(benchmark::State &state)
{
    paint_histogram(state, 1000);
}

void histogram_paint_1e5(benchmark::State &state)
{
    paint_histogram(state, 100000);
}

void histogram_paint_1e6(benchmark::State &state)
{
    paint_histogram(state, 1000000);
}

void histogram_paint_1e6_new_bars(benchmark::State &state)
{
    paint_histogram(state, 1000000, true);
}

// The picture is 1400 device pixels wide here, more than the 1000 bars; at ratio 1 its 700 pixels
// are fewer than the bars.
void histogram_paint_1e3_ratio_2(benchmark::State &state)
{
    paint_histogram(state, 1000, false, 2);
}

void histogram_paint_1e3_ratio_1_5(benchmark::State &state)
{
    paint_histogram(state, 1000, false, 1.5);
}

void histogram_paint_1e6_ratio_1_5(benchmark::State &state)
{
    paint_histogram(state, 1000000, false, 1.5);
}

// density: with the law's density over the bars and the fit of each sample
// to it, as the window shows them when asked.
void paint_test_chart(benchmark::State &state, Dist_kind kind, const Stage_params &params,
                      const QString &title, bool density = false)
{
    random_source::seed(1);
    set_stage_params(STAGE_BEZOTKAZ, params);
    set_dist_kind(STAGE_BEZOTKAZ, kind);
    QImage image(700, 450, QImage::Format_ARGB32_Premultiplied);
    Test_grafik chart(&image);
    chart.set_title(title);
    // 2^20 = 1048576 samples, the 2p20 of the benchmark names.
    chart.sample_count = 1 << 20;
    chart.set_density_shown(density);
    double p_value = 0;
    // The callback holds chart and p_value by reference; both outlive the loop that paints. When
    // there is no fit, p_value keeps its last value, 0 at first.
    if (density)
        chart.set_painted([&] {
            if (const auto fit = pearson_fit(chart.bin_counts(), chart.law_bins().probability))
                p_value = fit->p_value;
        });
    for (auto _ : state) {
        chart.draw(nullptr);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::DoNotOptimize(p_value);
    }
}

void test_chart_paint_2p20_normal(benchmark::State &state)
{
    // The title repeats these values as plain text, so a change here needs one there too.
    Stage_params params;
    params.t1 = 10;
    params.sigma = 5;
    paint_test_chart(state, DIST_NORM, params,
                     QStringLiteral("Нормальный закон: t1 = 10, sigma = 5"));
}

// Same law and parameters as the benchmark above, so the difference in time is the density curve
// and the fit.
void test_chart_paint_2p20_normal_density(benchmark::State &state)
{
    Stage_params params;
    params.t1 = 10;
    params.sigma = 5;
    paint_test_chart(state, DIST_NORM, params,
                     QStringLiteral("Нормальный закон: t1 = 10, sigma = 5"), true);
}

void test_chart_paint_2p20_weibull(benchmark::State &state)
{
    // With shape 2 the mean is sqrt(100) * Gamma(1.5), about 8.9, near the normal law's 10.
    Stage_params params;
    params.t1 = 100;
    params.niu = 2;
    paint_test_chart(state, DIST_VEIB, params, QStringLiteral("Закон Вейбулла: t1 = 100, ν = 2"));
}

} // namespace

BENCHMARK(diagram_paint_1e3)->Unit(benchmark::kMillisecond);
BENCHMARK(diagram_paint_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(diagram_paint_4e6)->Unit(benchmark::kMillisecond);
BENCHMARK(diagram_paint_4e6_zoomed)->Unit(benchmark::kMillisecond);
BENCHMARK(diagram_paint_4e6_ratio_2)->Unit(benchmark::kMillisecond);
BENCHMARK(diagram_paint_4e6_ratio_1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(diagram_paint_4e6_ratio_1_5_new_records)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e3)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e5)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e6_new_bars)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e3_ratio_2)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e3_ratio_1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(histogram_paint_1e6_ratio_1_5)->Unit(benchmark::kMillisecond);
BENCHMARK(test_chart_paint_2p20_normal)->Unit(benchmark::kMillisecond);
BENCHMARK(test_chart_paint_2p20_normal_density)->Unit(benchmark::kMillisecond);
BENCHMARK(test_chart_paint_2p20_weibull)->Unit(benchmark::kMillisecond);
