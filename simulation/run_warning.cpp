/*
 * Builds the sentence shown when a run stopped early: the stop reason picks the middle part, set
 * between a fixed opening and closing, with the stop time to six significant digits.
 */
#include "run_warning.h"

QString run_warning(const Run_result &result)
{
    const QString at = QString::number(result.stopped_at, 'g', 6);
    QString reason;
    switch (result.stop) {
    case Run_result::Completed:
        // The caller opens no message box for an empty string.
        return {};
    case Run_result::Event_limit:
        reason = QStringLiteral("достигнут предел в %1 событий на времени t = %2 ч.")
                     .arg(QString::number(System_model::max_events), at);
        break;
    case Run_result::Clock_stalled:
        reason = QStringLiteral("модельное время перестало расти на времени t = %1 ч.: "
                                "периоды работы и восстановления имеют нулевую длину.")
                     .arg(at);
        break;
    }
    return QStringLiteral("Моделирование остановлено досрочно: ") + reason +
           QStringLiteral(" Показаны результаты до этого момента.");
}
