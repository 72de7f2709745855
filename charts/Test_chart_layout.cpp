#include "Test_chart_layout.h"

#include "model/generators.h"
#include "raster/pixel_math.h"

double test_x_max(Dist_kind kind, const Stage_params &params)
{
    switch (kind) {
    case DIST_NORM:
        if (params.t1 > 3 * params.sigma)
            return 2 * params.t1;
        return params.t1 + 4 * params.sigma;
    case DIST_VEIB:
        return 2 * log2_scaled(params.niu, params.t1);
    default:
        if (params.liambda == 0)
            return 10.0;
        return (1 / params.liambda) * 6;
    }
}

Test_chart_layout test_chart_layout(QSize size, Dist_kind kind, const Stage_params &params,
                                    const QString &title)
{
    Test_chart_layout l;
    l.size = size;
    l.plot_height = size.height() - 2 * l.margin;
    l.plot_width = size.width() - 2 * l.margin;
    l.x_max = test_x_max(kind, params);
    l.title_at = QPoint(layout_pixel(l.margin + l.plot_width / 2 - 2.5 * title.size()), l.margin - 4);
    return l;
}
