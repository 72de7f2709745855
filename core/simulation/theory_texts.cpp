#include "theory_texts.h"

#include "figure_table.h"

#include <QStringList>

#include <cmath>

namespace {

const QString dash = QStringLiteral("—");

// A deviation is a batch-means z over the run's slices: Student's t with
// slice_count - 1 degrees of freedom, whose two-sided 5 % point this is.
static_assert(slice_count == 20, "t_5_percent is the 5 % point of t with 19 degrees of freedom");
const QString t_5_percent = QStringLiteral("2.09");

// "Кг = 0.990099, Т0 = 1000 ч., Тв = 10 ч."; "≈" for approximate values.
QString values_text(const QString &caption, const Exact_values &values)
{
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
    return caption + " " + parts.join(", ");
}

} // namespace

Theory_texts theory_texts(const Figures &simulated, const Figure_errors &errors,
                          const Exact_values &textbook, const Exact_values &as_drawn)
{
    Theory_texts texts;
    texts.textbook = values_text("Теоретические значения (идеальные законы):", textbook);
    texts.as_drawn = values_text("Значения законов, как они моделируются:", as_drawn);

    QString deviation = "Отклонение от них, в стандартных ошибках:";
    if (as_drawn.exactness == Exactness::Not_applicable) {
        texts.deviation = deviation + " " + dash + " (сравнивать не с чем)";
        return texts;
    }
    bool undefined = false;
    const auto z_text = [&](const QString &name, double value, double expected, double error) {
        const double z = z_score(value, expected, error);
        undefined = undefined || std::isnan(z);
        return " " + name + ": " + (std::isnan(z) ? dash : QString::number(z, 'f', 2));
    };
    QStringList deviations;
    for (const Figure_facts &figure : figure_table)
        deviations.append(z_text(figure.symbol, simulated.*figure.field, as_drawn.*figure.exact,
                                 errors.*figure.error));
    deviation += deviations.join(",");
    if (undefined)
        deviation += " (" + dash + ": стандартная ошибка не определена)";
    texts.deviation = deviation;
    texts.reading = "При верной модели |z| больше " + t_5_percent
                    + " бывает в 5 % прогонов такой длины (" + QString::number(slice_count)
                    + " отрезков).";
    return texts;
}
