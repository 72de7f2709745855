#include "model/exact_values.h"
#include "simulation/theory_texts.h"

#include <QTest>

#include <array>
#include <limits>

namespace {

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

Figure_verdict verdict(Verdict verdict, double share)
{
    Figure_verdict judged;
    judged.verdict = verdict;
    judged.share = share;
    return judged;
}

using Verdicts = std::array<Figure_verdict, 3>;

} // namespace

Q_DECLARE_METATYPE(Verdicts)

class Tst_theory_texts : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void comparison_data();
    void comparison();
    void progress_and_reading();
    void share_percent_data();
    void share_percent();
};

void Tst_theory_texts::texts_data()
{
    QTest::addColumn<Exact_values>("textbook");
    QTest::addColumn<Exact_values>("as_drawn");
    QTest::addColumn<QString>("textbook_text");
    QTest::addColumn<QString>("as_drawn_text");

    const Exact_values exact = values(Exactness::Exact, 0.9090909, 1000, 100);
    const Exact_values drawn = values(Exactness::Exact, 0.90903, 999.87, 100.02);
    const QString textbook = "Теоретические значения (идеальные законы): ";
    const QString as_drawn = "Значения законов, как они моделируются: ";
    QTest::newRow("both exact") << exact << drawn
                                << textbook + "Кг = 0.909091, Т0 = 1000 ч., Тв = 100 ч."
                                << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
    QTest::newRow("approximate") << values(Exactness::Approximate, 0.5, 1.5e6, 1.5e6) << drawn
                                 << textbook + "Кг ≈ 0.5, Т0 ≈ 1.5e+06 ч., Тв ≈ 1.5e+06 ч."
                                 << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
    QTest::newRow("no textbook values")
        << values(Exactness::Not_applicable, 0, 0, 0) << drawn
        << textbook + "— (для этого задания они не существуют)"
        << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
    QTest::newRow("no values at all")
        << values(Exactness::Not_applicable, 0, 0, 0) << values(Exactness::Not_applicable, 0, 0, 0)
        << textbook + "— (для этого задания они не существуют)"
        << as_drawn + "— (для этого задания они не существуют)";
}

void Tst_theory_texts::texts()
{
    QFETCH(Exact_values, textbook);
    QFETCH(Exact_values, as_drawn);
    const Theory_texts texts = theory_texts(textbook, as_drawn);
    QTEST(texts.textbook, "textbook_text");
    QTEST(texts.as_drawn, "as_drawn_text");
}

void Tst_theory_texts::comparison_data()
{
    QTest::addColumn<Verdicts>("verdicts");
    QTest::addColumn<QString>("text");
    const QString caption = "Сравнение с 200 прогонами той же длины: ";
    QTest::newRow("the issue's example")
        << Verdicts{verdict(Verdict::Plausible, 0.37), verdict(Verdict::Plausible, 0.12),
                    verdict(Verdict::No_data, undefined)}
        << caption
               + "Кг — правдоподобно (дальше от медианы 37 % прогонов), Т0 — правдоподобно "
                 "(12 %), Тв — нет данных.";
    // The first figure with a share says what it counts, whichever it is;
    // an impossible figure has no share to give.
    QTest::newRow("impossible first")
        << Verdicts{verdict(Verdict::Impossible, 0.0), verdict(Verdict::Implausible, 0.005),
                    verdict(Verdict::Plausible, 1.0)}
        << caption
               + "Кг — невозможно, Т0 — неправдоподобно (дальше от медианы 0.5 % прогонов), "
                 "Тв — правдоподобно (100 %).";
    QTest::newRow("none with a share")
        << Verdicts{verdict(Verdict::Impossible, 0.5), verdict(Verdict::No_data, undefined),
                    verdict(Verdict::Impossible, undefined)}
        << caption + "Кг — невозможно, Т0 — нет данных, Тв — невозможно.";
}

void Tst_theory_texts::comparison()
{
    QFETCH(Verdicts, verdicts);
    QTEST(comparison_text(verdicts, 200), "text");
}

void Tst_theory_texts::progress_and_reading()
{
    QCOMPARE(comparison_progress_text(74, 200), "Сравнение с 200 прогонами той же длины: 37 %…");
    QCOMPARE(comparison_progress_text(0, 200), "Сравнение с 200 прогонами той же длины: 0 %…");
    QCOMPARE(comparison_reading(),
             "Доля — сколько прогонов того же задания отстоят от своей медианы дальше, чем этот; "
             "меньше 1 % — «неправдоподобно»: у верной модели так бывает примерно в одном "
             "прогоне из ста.");
}

void Tst_theory_texts::share_percent_data()
{
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0.0 << "0";
    QTest::newRow("one run of 200") << 0.005 << "0.5";
    // Cut, not rounded: an implausible share never reads as 1 %.
    QTest::newRow("just below 1 %") << 0.0099 << "0.9";
    QTest::newRow("1 %") << 0.01 << "1";
    QTest::newRow("whole percents rounded") << 0.375 << "38";
    QTest::newRow("all") << 1.0 << "100";
}

void Tst_theory_texts::share_percent()
{
    QFETCH(double, share);
    QTEST(::share_percent(share), "text");
}

QTEST_GUILESS_MAIN(Tst_theory_texts)
#include "tst_theory_texts.moc"
