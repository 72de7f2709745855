/*
 * Turns a size, a font and a list of values into the rectangles, bin counts and mark position of a
 * histogram. The value range is settled first, because both the binning and x_of() divide by its
 * length. bar() then scales each count against the tallest bin, which fills the plot's height.
 */
#include "Runs_histogram_layout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

double Runs_histogram_layout::x_of(double value) const
{
    return plot.left() + (value - low) / (high - low) * plot.width();
}

QRectF Runs_histogram_layout::bar(qsizetype i) const
{
    const double width = plot.width() / double(counts.size());
    const double height = tallest > 0 ? plot.height() * counts[i] / tallest : 0.0;
    return {plot.left() + width * double(i), plot.bottom() - height, width, height};
}

Runs_histogram_layout runs_histogram_layout(QSizeF size, const QFont &font,
                                            const QList<double> &values,
                                            std::optional<double> reported)
{
    Runs_histogram_layout layout;
    const QFontMetricsF metrics(font);
    const double line = metrics.height();
    const double pad = std::ceil(line / 4);
    layout.title_rect = QRectF(pad, pad, size.width() / 2 - pad, line);
    layout.share_rect = QRectF(size.width() / 2, pad, size.width() / 2 - pad, line);
    layout.plot = QRectF(pad, pad + line + pad, std::max(0.0, size.width() - 2 * pad),
                         std::max(0.0, size.height() - 3 * pad - line));

    QList<double> finite;
    for (double value : values)
        if (std::isfinite(value))
            finite.append(value);
    const bool marked = reported && std::isfinite(*reported);
    // With nothing finite to show, counts stays empty and marker_x unset, so a caller looping over
    // counts draws no bars.
    if (finite.isEmpty() && !marked)
        return layout;
    double low = finite.isEmpty() ? *reported : *std::ranges::min_element(finite);
    double high = finite.isEmpty() ? *reported : *std::ranges::max_element(finite);
    if (marked) {
        low = std::min(low, *reported);
        high = std::max(high, *reported);
    }
    // Equal ends would make the divisions below 0 / 0. Runs all at 8 get the range 4 to 12 and
    // land in bin 10 of 20; runs all at 0 get -0.5 to 0.5.
    if (!(high > low)) {
        // All the runs alike: a range about them, so that their bar stands in the middle.
        const double half = low != 0.0 ? std::abs(low) / 2 : 0.5;
        low -= half;
        high += half;
    }
    layout.low = low;
    layout.high = high;
    layout.counts = QList<int>(runs_histogram_bins, 0);
    for (double value : finite) {
        // The highest value gives exactly 20, one past the last bin, so the clamp counts it in bin
        // 19.
        const double at = (value - low) / (high - low) * runs_histogram_bins;
        ++layout
              .counts[std::clamp(qsizetype(at), qsizetype(0), qsizetype(runs_histogram_bins - 1))];
    }
    layout.tallest = *std::ranges::max_element(layout.counts);
    if (marked)
        layout.marker_x = layout.x_of(*reported);
    return layout;
}
