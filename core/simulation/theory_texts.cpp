/*
 * Composes the Russian lines shown under a run's figures: exact values, notes on rough or biased
 * estimates, and the comparison with other runs. The texts that list figures walk `figure_table`,
 * so symbols, units and order come from there. The progress line and the finished comparison share
 * one caption, and shares are printed through `share_percent`, also in the line that explains how
 * to read them.
 */
#include "theory_texts.h"

#include "figure_notes.h"
#include "figure_table.h"
#include "model/exact_values.h"

#include <QStringList>

#include <cmath>

namespace {

const QString dash = QStringLiteral("—");

// "Кг = 0.990099, Т0 = 1000 ч., Тв = 10 ч."; "≈" for approximate values.
QString values_text(const QString &caption, const Exact_values &values, double test_time)
{
    // Returns before the figures are read, since values that do not exist have nothing to print.
    if (values.exactness == Exactness::Not_applicable)
        return caption + " " + dash + " (для этого задания они не существуют)";
    const QString is = values.exactness == Exactness::Approximate ? " ≈ " : " = ";
    QStringList parts;
    for (const Figure_facts &figure : figure_table) {
        QString part = figure.symbol + is + QString::number(values.*figure.exact, 'g', 6);
        if (*figure.unit_ru)
            part += QString(" ") + figure.unit_ru;
        parts.append(part);
    }
    QString text = caption + " " + parts.join(", ");
    if (exact_means_beyond(values, test_time))
        text += " — точные средние больше длительности испытания: прогон к ним не приблизится";
    return text;
}

// "При 1 отказе", "При 9 отказах".
QString at_failures(std::int64_t failures)
{
    // Russian takes the singular after 1, 21 or 101 but not after 11 or 111, hence both
    // remainders.
    const bool one = failures % 10 == 1 && failures % 100 != 11;
    return QString("При %1 %2").arg(failures).arg(one ? "отказе" : "отказах");
}

QString comparison_caption(int runs)
{
    return QString("Сравнение с %1 прогонами той же длины:").arg(runs);
}

// Impossible is left out: `judge_reported` may fill in a share for it, but that verdict rests on
// the bounds and not on the share.
bool has_share(Verdict verdict)
{
    return verdict == Verdict::Plausible || verdict == Verdict::Implausible
           || verdict == Verdict::Too_few_runs;
}

} // namespace

Theory_texts theory_texts(const Exact_values &textbook, const Exact_values &as_drawn,
                          double test_time)
{
    return {values_text("Теоретические значения (идеальные законы):", textbook, test_time),
            values_text("Значения законов, как они моделируются:", as_drawn, test_time)};
}

QString figures_note(std::int64_t failures)
{
    QStringList lines;
    if (failures == 0)
        lines << "Система за испытание не отказала: среднее время восстановления не определено.";
    // Not an alternative to the line above: a run with no failures can get both lines.
    if (failures < rough_failures)
        lines << QString("Отказов системы меньше %1: оценки этого прогона грубые, более "
                         "длительное испытание даст точнее.")
                     .arg(rough_failures);
    return lines.join("\n");
}

QString up_share_text(double share, std::int64_t failures)
{
    QString text =
        QString("Доля времени работоспособности: %1.").arg(QString::number(share, 'g', 6));
    // With no failures there is no 1/n to state, and from `biased_failures` on the remark is
    // dropped.
    if (failures > 0 && failures < biased_failures)
        text += QString(" %1 Кг прогона смещён вниз: Т0 / (Т0 + Тв) завышает долю простоя "
                        "примерно на 1/%2 (%3 %), доля времени работоспособности не смещена.")
                    .arg(at_failures(failures))
                    .arg(failures)
                    // Finite: 0 < failures.
                    .arg(std::lround(100 * kg_bias(double(failures))));
    return text;
}

QString comparison_progress_text(int done, int runs)
{
    // Integer division cuts the fraction: 199 of 200 gives 99, so 100 appears only once `done`
    // reaches `runs`. Zero runs give 0 instead of a division by zero.
    const int percent = runs > 0 ? 100 * done / runs : 0;
    return comparison_caption(runs) + QString(" %1 %…").arg(percent);
}

QString comparison_text(const std::array<Figure_verdict, 3> &verdicts, int runs)
{
    QStringList parts;
    bool share_said = false;
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        // Verdicts are matched to figures by index alone, so the array must be in the order of
        // `figure_table`.
        const Figure_verdict &judged = verdicts[f];
        QString part = QString(figure_table[f].symbol) + " — " + verdict_text(judged.verdict);
        if (has_share(judged.verdict) && !std::isnan(judged.share)) {
            // The first share says what it counts; the others follow it.
            part += share_said
                        ? " (" + share_percent(judged.share) + " %)"
                        : " (дальше от медианы " + share_percent(judged.share) + " % прогонов)";
            share_said = true;
        }
        parts.append(part);
    }
    return comparison_caption(runs) + " " + parts.join(", ") + ".";
}

QString comparison_reading()
{
    return QString("Доля — сколько прогонов того же задания отстоят от своей медианы дальше, чем "
                   "этот; меньше %1 % — «%2»: у верной модели так бывает примерно в одном прогоне "
                   "из ста.")
        .arg(share_percent(implausible_share), verdict_text(Verdict::Implausible));
}

QString share_percent(double share)
{
    const double percent = 100 * share;
    // 0.0099 is 0.99 %, cut to 0.9 where rounding would give 1; from 1 % on, 37.4 becomes 37.
    if (percent < 1)
        return QString::number(std::floor(percent * 10) / 10);
    return QString::number(std::round(percent));
}
