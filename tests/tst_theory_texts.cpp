/*
 * Checks the sentences that set a simulation run beside its theoretical values. One fixed run goes
 * through all rows, which vary the two sets of exact values and the standard errors, and
 * theory_texts() turns them into four texts. The deviations are measured from the values as drawn,
 * not from the textbook ones, so they remain when only the textbook values are missing.
 */
#include "model/exact_values.h"
#include "simulation/Figures.h"
#include "simulation/batch_means.h"
#include "simulation/theory_texts.h"

#include <QTest>

#include <limits>

namespace {

// Stands for a standard error that could not be computed.
const double undefined = std::numeric_limits<double>::quiet_NaN();

Exact_values values(Exactness exactness, double availability, double mean_up, double mean_down)
{
    Exact_values v;
    v.exactness = exactness;
    v.availability = availability;
    v.mean_up = mean_up;
    v.mean_down = mean_down;
    return v;
}

} // namespace

class Tst_theory_texts : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
};

void Tst_theory_texts::texts_data()
{
    QTest::addColumn<Exact_values>("textbook");
    QTest::addColumn<Exact_values>("as_drawn");
    QTest::addColumn<Figure_errors>("errors");
    QTest::addColumn<QString>("textbook_text");
    QTest::addColumn<QString>("as_drawn_text");
    QTest::addColumn<QString>("deviation_text");
    QTest::addColumn<QString>("reading_text");

    const Exact_values exact = values(Exactness::Exact, 0.9090909, 1000, 100);
    const Exact_values drawn = values(Exactness::Exact, 0.90903, 999.87, 100.02);
    // The common beginnings of the sentences; a row adds just the part that depends on its values.
    const QString textbook = "Теоретические значения (идеальные законы): ";
    const QString as_drawn = "Значения законов, как они моделируются: ";
    const QString deviation = "Отклонение от них, в стандартных ошибках: ";
    // 2.09 is the two-sided 5 % point of Student's t with 19 degrees of freedom, one less than the
    // 20 segments. Another number of segments needs another limit.
    const QString reading =
        "При верной модели |z| больше 2.09 бывает в 5 % прогонов такой длины (20 отрезков).";
    // Numbers are rounded to six significant digits, so 0.9090909 is shown as 0.909091. The
    // deviations are 0.000972 / 0.0004 = 2.43, 1.33 / 0.5 = 2.66 and -0.12 / 0.04 = -3.00.
    QTest::newRow("both exact") << exact << drawn << Figure_errors{0.0004, 0.5, 0.04}
                                << textbook + "Кг = 0.909091, Т0 = 1000 ч., Тв = 100 ч."
                                << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч."
                                << deviation + "Кг: 2.43, Т0: 2.66, Тв: -3.00" << reading;
    // Approximate values take ≈ in place of =. At six significant digits 1500000 no longer fits
    // and is written with an exponent. The deviations do not change, as they do not use these
    // values.
    QTest::newRow("approximate") << values(Exactness::Approximate, 0.5, 1.5e6, 1.5e6) << drawn
                                 << Figure_errors{0.0004, 0.5, 0.04}
                                 << textbook + "Кг ≈ 0.5, Т0 ≈ 1.5e+06 ч., Тв ≈ 1.5e+06 ч."
                                 << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч."
                                 << deviation + "Кг: 2.43, Т0: 2.66, Тв: -3.00" << reading;
    // Neither error can be divided by, so both figures get a dash and a note explains it; the
    // third is still worked out.
    QTest::newRow("errors 0 or undefined")
        << exact << drawn << Figure_errors{undefined, 0.0, 0.04}
        << textbook + "Кг = 0.909091, Т0 = 1000 ч., Тв = 100 ч."
        << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч."
        << deviation + "Кг: —, Т0: —, Тв: -3.00 (—: стандартная ошибка не определена)" << reading;
    // The zeros passed with Not_applicable are fillers and must not show up in the text.
    QTest::newRow("no textbook values")
        << values(Exactness::Not_applicable, 0, 0, 0) << drawn << Figure_errors{0.0004, 0.5, 0.04}
        << textbook + "— (для этого задания они не существуют)"
        << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч."
        << deviation + "Кг: 2.43, Т0: 2.66, Тв: -3.00" << reading;
    // Sound errors are of no use without values to compare with: the deviation becomes a dash, and
    // the reading, which would explain it, stays empty.
    QTest::newRow("no values at all")
        << values(Exactness::Not_applicable, 0, 0, 0) << values(Exactness::Not_applicable, 0, 0, 0)
        << Figure_errors{0.0004, 0.5, 0.04} << textbook + "— (для этого задания они не существуют)"
        << as_drawn + "— (для этого задания они не существуют)"
        << deviation + "— (сравнивать не с чем)" << QString();
}

void Tst_theory_texts::texts()
{
    QFETCH(Exact_values, textbook);
    QFETCH(Exact_values, as_drawn);
    QFETCH(Figure_errors, errors);
    // kg 0.000972 above its value as drawn, t0 1.33 h above, tv 0.12 h below.
    Figures run;
    run.kg = 0.910002;
    run.t0 = 1001.2;
    run.tv = 99.9;
    const Theory_texts texts = theory_texts(run, errors, textbook, as_drawn);
    // QTEST compares with the column of that name in the current row.
    QTEST(texts.textbook, "textbook_text");
    QTEST(texts.as_drawn, "as_drawn_text");
    QTEST(texts.deviation, "deviation_text");
    QTEST(texts.reading, "reading_text");
}

QTEST_GUILESS_MAIN(Tst_theory_texts)
#include "tst_theory_texts.moc"
