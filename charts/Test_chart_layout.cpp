/*
 * Chooses how far the value axis must reach for the sampled law, then lays out the test chart
 * around it and describes its frame.
 */
#include "Test_chart_layout.h"

#include "model/generators.h"

double test_x_max(Dist_kind kind, const Stage_params &params)
{
    switch (kind) {
    case DIST_NORM:
        // With the mean more than 3 sigma above zero the axis is centred on it: mean 100, sigma 20
        // ends at 200. Otherwise it ends 4 sigma past the mean: 30 and 20 give 110.
        if (params.t1 > 3 * params.sigma)
            return 2 * params.t1;
        return params.t1 + 4 * params.sigma;
    case DIST_VEIB:
        return 2 * log2_scaled(params.niu, params.t1);
    default:
        // A zero rate would divide by zero below, so the axis gets a fixed length. Otherwise it
        // spans six means: rate 0.02 gives 300.
        if (params.liambda == 0)
            return 10.0;
        return (1 / params.liambda) * 6;
    }
}

Test_chart_layout test_chart_layout(QSize size, Dist_kind kind, const Stage_params &params,
                                    const QString &title)
{
    Test_chart_layout layout;
    layout.size = size;
    layout.plot_height = size.height() - 2 * layout.margin;
    layout.plot_width = size.width() - 2 * layout.margin;
    layout.x_max = test_x_max(kind, params);
    layout.title_at = title_origin(layout.margin + layout.plot_width / 2, layout.margin, title);
    return layout;
}

// The test chart's outline runs to the device's last pixel; the other charts' stop one short.
Plot_frame plot_frame(const Test_chart_layout &layout)
{
    return {QRect(QPoint(0, 0), QPoint(layout.size.width() - 1, layout.size.height() - 1)),
            QRect(layout.margin, layout.margin, layout.plot_width, layout.plot_height),
            layout.title_at, layout.colours};
}
