#include "Diagramma.h"

#include "Device_pixels.h"
#include "Diagram_layout.h"
#include "axis_labels.h"
#include "model/Task_params.h"
#include "raster/diagram_rows.h"
#include "raster/pixel_math.h"
#include "raster/plot_frame.h"

#include <QPaintDevice>
#include <QPainter>

Diagramma::Diagramma(QPaintDevice *device) : Grafik(device)
{}

void Diagramma::set_t_max(double t_max)
{
    this->t_max = t_max;
    show_change();
}

void Diagramma::set_intervals(const QList<Interval> &intervals)
{
    set_intervals(intervals, {}, {});
}

void Diagramma::set_intervals(const QList<Interval> &elem, const QList<Interval> &up,
                              const QList<Interval> &down)
{
    up_intervals = up;
    down_intervals = down;
    Grafik::set_intervals(elem);
}

void Diagramma::paint(QPaintDevice &on)
{
    const Device_pixels pixels = device_pixels(on);
    const Diagram_layout layout = diagram_layout(pixels.logical, get_element_count(), title);
    paint_plot_frame(on, plot_frame(layout), brush_white, title,
                     [&](QPainter &p) { paint_axes(p, layout); });
    paint_diagram_rows(on, layout, pixels, {&intervals, &up_intervals, &down_intervals}, t_max,
                       brush_green.color(), brush_red.color());
}

// The rows follow the store's element count.
std::optional<std::int64_t> Diagramma::picture_inputs() const
{
    return get_element_count();
}

void Diagramma::paint_axes(QPainter &p, const Diagram_layout &layout) const
{
    p.setPen(layout.colours.text);
    const int axis_y = layout.margin + layout.plot_height + 12;
    p.drawText(layout.margin - 2, axis_y, QStringLiteral("0"));
    const QString t_max_text = QString::number(t_max, 'g', 6);
    p.drawText(end_label_x(t_max_text,
                           layout.margin + layout.plot_width - 4 * int(t_max_text.size()),
                           layout.size.width() - 2, p.font(), p.device()),
               axis_y, t_max_text);

    for (int i = 1; i <= layout.row_count; ++i) {
        const QString label = i == layout.row_count ? QStringLiteral("->") : QString::number(i);
        const double y = layout.margin + layout.plot_height
                         - (0.25 * layout.row_height + layout.row_gap)
                         - (layout.row_height + layout.row_gap) * (i - 1);
        p.drawText(layout.margin - 13, layout_pixel(y), label);
    }
}
