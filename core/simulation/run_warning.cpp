/*
 * Builds the warning from how a run ended: a stalled clock comes first and takes in the note on
 * cut records, cut records alone come second, and other runs give an empty text.
 */
#include "run_warning.h"

namespace {

QString time_text(double t)
{
    return QString::number(t, 'g', 6);
}

// Past the record budget the charts describe the run's beginning only.
QString records_text(const Run_result &result)
{
    return QStringLiteral(
               "Диаграмма и гистограммы показывают первые %1 событий, до времени t = %2 ч.")
        .arg(QString::number(result.recorded_events), time_text(result.records_end));
}

} // namespace

QString run_warning(const Run_result &result)
{
    if (result.stop == Run_result::Clock_stalled) {
        QString text =
            QStringLiteral("Моделирование остановлено досрочно: модельное время перестало "
                           "расти на времени t = %1 ч.: периоды работы и восстановления "
                           "имеют нулевую длину. Показаны результаты до этого момента.")
                .arg(time_text(result.stopped_at));
        if (result.records_cut())
            text += QLatin1Char(' ') + records_text(result);
        return text;
    }
    // Here the records end before the run does, so the text gives two times: `records_end` for the
    // charts and `stopped_at` for the means.
    if (result.records_cut())
        return records_text(result)
               + QStringLiteral(" Средние значения рассчитаны по всему испытанию, до t = %1 ч.")
                     .arg(time_text(result.stopped_at));
    return {};
}
