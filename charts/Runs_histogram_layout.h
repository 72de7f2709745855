#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where a small histogram of a figure's values over a row's runs puts its
// title, its bars and the student's value, on a device of a given size: the
// values' range, widened to take in the reported value, split in equal bins.
struct Runs_histogram_layout
{
    QRectF title_rect; // the title on the left of the top line
    QRectF share_rect; // the share on the right of the top line
    QRectF plot;       // the bars' area, their base on its bottom
    double low = 0.0;  // the values at the plot's left and right edges
    double high = 1.0;
    QList<int> counts; // the runs in each bin, left to right
    int tallest = 0;
    std::optional<double> marker_x; // the reported value's x, within the plot

    // The x of a value, the plot's edges at low and high.
    double x_of(double value) const;
    // The bar of bin i, its height a share of the tallest's.
    QRectF bar(qsizetype i) const;
};

// At most this many bins: a figure of 200 runs keeps some ten in each.
inline constexpr int runs_histogram_bins = 20;

// Infinite and NaN values take no bin, nor does a reported value that is
// not finite take a mark.
Runs_histogram_layout runs_histogram_layout(QSizeF size, const QFont &font,
                                            const QList<double> &values,
                                            std::optional<double> reported);
