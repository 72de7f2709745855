/*
 * Works out the plot area, axis end and title position of a chart from the device's size and the
 * law, then hands them on as a Plot_frame. The axis end comes from the law's own table entry.
 */
#include "Test_chart_layout.h"

#include "model/laws.h"

double test_x_max(Dist_kind kind, const Stage_params &params)
{
    return law_facts(kind).test_axis_end(params);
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
    // A QRect made from two points includes both, so a 200 by 100 device ends at (199, 99).
    return {QRect(QPoint(0, 0), QPoint(layout.size.width() - 1, layout.size.height() - 1)),
            QRect(layout.margin, layout.margin, layout.plot_width, layout.plot_height),
            layout.title_at, layout.colours};
}
