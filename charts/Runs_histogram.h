#pragma once

#include "Chart_colours.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QPainter;
class QRect;

// A figure's values over a row's runs as a small histogram, with the
// student's value marked by a line across it and its share of the runs named
// beside the title. It paints a white plot whatever the palette.
class Runs_histogram
{
public:
    // The mark's colour: a contrast of 6.3 against the white plot.
    static inline const QColor marker{196, 0, 0};
    static inline const QColor bars{150, 170, 200};

    void set_runs(const QString &title, const QString &share, const QList<double> &values,
                  std::optional<double> reported);

    // Laid out afresh for the rectangle at every paint.
    void paint(QPainter &painter, const QRect &on) const;

private:
    QString title;
    QString share;
    QList<double> values;
    std::optional<double> reported;
    Chart_colours colours;
};
