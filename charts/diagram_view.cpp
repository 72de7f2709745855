/*
 * Computes the visible time span after a zoom or a pan, and formats hours and periods as text.
 * Both view changes go through placed(), which keeps the result inside the whole span. One
 * relative limit serves as the shortest zoom and as the tolerance within which two views count as
 * equal.
 */
#include "diagram_view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double shortest_share = 1e-9;

// The span of the given length inside whole that starts as near from as it can.
Time_span placed(double from, double length, Time_span whole)
{
    // Written with a negation so that a NaN length also yields the whole span; past this point the
    // clamp's upper bound lies above its lower one.
    if (!(length < whole.length()))
        return whole;
    from = std::clamp(from, whole.from, whole.to - length);
    return {from, from + length};
}

} // namespace

Time_span zoomed_view(Time_span view, Time_span whole, double about, double factor)
{
    const double length = view.length();
    if (!(whole.length() > 0))
        return whole;
    if (!(length > 0) || !(factor > 0) || !std::isfinite(about))
        return view;
    const double zoomed =
        std::clamp(length / factor, whole.length() * shortest_share, whole.length());
    // The time at about keeps its place on screen: in a view of 0 to 100 within 0 to 1000, zooming
    // by 2 about 25 has share 0.25 and gives 12.5 to 62.5.
    const double share = std::clamp((about - view.from) / length, 0.0, 1.0);
    return placed(about - share * zoomed, zoomed, whole);
}

Time_span panned_view(Time_span view, Time_span whole, double shift)
{
    if (!std::isfinite(shift))
        return view;
    return placed(view.from + shift, view.length(), whole);
}

bool same_view(Time_span view, Time_span other)
{
    const double tolerance = std::abs(other.length()) * shortest_share;
    return std::abs(view.from - other.from) <= tolerance
           && std::abs(view.to - other.to) <= tolerance;
}

QString hours_text(double hours, double resolution)
{
    int decimals = 1;
    // Finer resolutions get more decimals: 100 gives 0, 1 gives 2 and 0.05 gives 4, with 9 at
    // most.
    if (resolution > 0 && std::isfinite(resolution))
        decimals = int(std::clamp(std::ceil(2 - std::log10(resolution)), 0.0, 9.0));
    QString text = QString::number(hours, 'f', decimals);
    // Zeros are cut only after a decimal point, or 100 would become 1.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString period_text(const Interval &period, int row_count)
{
    const double length = period.end - period.start;
    // Rows count from 0 and the last one stands for the system, the others for elements.
    const bool system = period.row + 1 == row_count;
    const QString who =
        system ? QStringLiteral("Система") : QStringLiteral("Элемент %1").arg(period.row + 1);
    QString state;
    if (system)
        state =
            period.state ? QStringLiteral("работоспособна") : QStringLiteral("неработоспособна");
    else
        state = period.state ? QStringLiteral("работоспособен") : QStringLiteral("в ремонте");
    // The period's length is the resolution of all three numbers, so the ends of a short period
    // remain distinguishable.
    return QStringLiteral("%1: %2, %3–%4 ч (%5 ч)")
        .arg(who, state, hours_text(period.start, length), hours_text(period.end, length),
             hours_text(length, length));
}

QString recorded_part_text(std::int64_t periods, double records_end)
{
    return QStringLiteral("показаны первые %1 периодов, до t = %2 ч")
        .arg(QString::number(periods), QString::number(records_end, 'g', 6));
}
