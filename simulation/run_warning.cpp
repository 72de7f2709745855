#include "run_warning.h"

QString run_warning(const Run_result &result)
{
    QString reason;
    switch (result.stop) {
    case Run_result::Completed:
        return {};
    case Run_result::Event_limit:
        reason = QStringLiteral("достигнут предел в %1 событий").arg(System_model::max_events);
        break;
    case Run_result::Clock_stalled:
        reason = QStringLiteral("модельное время перестало расти, периоды работы и восстановления "
                                "имеют нулевую длину");
        break;
    }
    return QStringLiteral("Моделирование остановлено досрочно: %1 на времени t = %2 ч. "
                          "Показаны результаты до этого момента.")
        .arg(reason, QString::number(result.stopped_at, 'g', 6));
}
