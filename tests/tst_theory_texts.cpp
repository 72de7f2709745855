/*
 * Checks the Russian sentences built from theoretical values, failure counts and verdicts, letter
 * by letter, without running a simulation. Hand-made inputs stand in table rows next to the text
 * expected for them; QTest runs a slot once for each row of its data function, and the slot feeds
 * the inputs to the function under test and compares. The slots share no state, so they can run in
 * any order, and a change of wording in the texts has to be repeated here.
 */
#include "model/exact_values.h"
#include "simulation/theory_texts.h"

#include <QTest>

#include <array>
#include <limits>

namespace {

// The share of a figure that has none; the rows pass it where there is nothing to print.
const double undefined = std::numeric_limits<double>::quiet_NaN();

// The three numbers are adjacent doubles, so swapping two still compiles. In the texts mean_up
// appears as Т0 and mean_down as Тв.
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

// Lets a table column hold the whole array. The macro takes a single argument, so the alias is
// needed to hide the comma in std::array<Figure_verdict, 3>, and it has to stand at global scope.
Q_DECLARE_METATYPE(Verdicts)

class Tst_theory_texts : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs a data function with its slot by the _data suffix; rename both together, or
    // QFETCH finds no columns.
    void texts_data();
    void texts();
    void figures_note_data();
    void figures_note();
    void up_share_data();
    void up_share();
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
    QTest::addColumn<double>("test_time");
    QTest::addColumn<QString>("textbook_text");
    QTest::addColumn<QString>("as_drawn_text");

    const Exact_values exact = values(Exactness::Exact, 0.9090909, 1000, 100);
    // The availability is printed as given, not recomputed: these means would yield 999.87 /
    // 1099.89 = 0.909064, yet the rows expect 0.90903.
    const Exact_values drawn = values(Exactness::Exact, 0.90903, 999.87, 100.02);
    const QString textbook = "Теоретические значения (идеальные законы): ";
    const QString as_drawn = "Значения законов, как они моделируются: ";
    // Expected after a line as soon as one of its own means exceeds the test time; the other line
    // is judged separately.
    const QString beyond =
        " — точные средние больше длительности испытания: прогон к ним не приблизится";
    QTest::newRow("both exact") << exact << drawn << 1e5
                                << textbook + "Кг = 0.909091, Т0 = 1000 ч., Тв = 100 ч."
                                << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
    // Approximate turns all three signs into ≈. Six significant digits make 1.5e6 read 1.5e+06,
    // and as it is below the 1e7 h of the test, no warning follows.
    QTest::newRow("approximate") << values(Exactness::Approximate, 0.5, 1.5e6, 1.5e6) << drawn
                                 << 1e7 << textbook + "Кг ≈ 0.5, Т0 ≈ 1.5e+06 ч., Тв ≈ 1.5e+06 ч."
                                 << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
    // The zeros must not show up: Not_applicable replaces the figures by a dash and leaves the
    // other line as it was.
    QTest::newRow("no textbook values")
        << values(Exactness::Not_applicable, 0, 0, 0) << drawn << 1e5
        << textbook + "— (для этого задания они не существуют)"
        << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
    QTest::newRow("no values at all")
        << values(Exactness::Not_applicable, 0, 0, 0) << values(Exactness::Not_applicable, 0, 0, 0)
        << 1e5 << textbook + "— (для этого задания они не существуют)"
        << as_drawn + "— (для этого задания они не существуют)";
    // Repairs of 1.8e9 h on average in a test of 10^7 h; a mean as long as
    // the test is still within it.
    QTest::newRow("repairs longer than the test")
        << values(Exactness::Exact, 0.0011, 2e6, 1.8e9) << values(Exactness::Exact, 0.5, 1e7, 1e7)
        << 1e7 << textbook + "Кг = 0.0011, Т0 = 2e+06 ч., Тв = 1.8e+09 ч." + beyond
        << as_drawn + "Кг = 0.5, Т0 = 1e+07 ч., Тв = 1e+07 ч.";
    QTest::newRow("up periods longer than the test, approximate")
        << values(Exactness::Approximate, 0.5, 1.5e6, 1.5e6) << drawn << 1e5
        << textbook + "Кг ≈ 0.5, Т0 ≈ 1.5e+06 ч., Тв ≈ 1.5e+06 ч." + beyond
        << as_drawn + "Кг = 0.90903, Т0 = 999.87 ч., Тв = 100.02 ч.";
}

void Tst_theory_texts::texts()
{
    QFETCH(Exact_values, textbook);
    QFETCH(Exact_values, as_drawn);
    QFETCH(double, test_time);
    const Theory_texts texts = theory_texts(textbook, as_drawn, test_time);
    // QTEST looks up the expected value by column name in the current row, so the string must
    // match the one given to addColumn.
    QTEST(texts.textbook, "textbook_text");
    QTEST(texts.as_drawn, "as_drawn_text");
}

void Tst_theory_texts::figures_note_data()
{
    // The column type is strict: a plain 0 in a row would be an int and be refused, hence the
    // qint64 casts.
    QTest::addColumn<qint64>("failures");
    QTest::addColumn<QString>("text");
    const QString rough = "Отказов системы меньше 5: оценки этого прогона грубые, более "
                          "длительное испытание даст точнее.";
    QTest::newRow("never down")
        << qint64(0)
        << "Система за испытание не отказала: среднее время восстановления не определено.\n"
               + rough;
    QTest::newRow("once") << qint64(1) << rough;
    QTest::newRow("4 times") << qint64(4) << rough;
    // The first count without the note; together with the row of 4 it pins the limit. With no
    // failures at all, two notes are joined by a line break.
    QTest::newRow("5 times") << qint64(5) << QString();
}

void Tst_theory_texts::figures_note()
{
    QFETCH(qint64, failures);
    // The slot hides the free function of the same name, so without the :: this would call the
    // slot itself.
    QTEST(::figures_note(failures), "text");
}

void Tst_theory_texts::up_share_data()
{
    QTest::addColumn<double>("share");
    QTest::addColumn<qint64>("failures");
    QTest::addColumn<QString>("text");
    const QString share = "Доля времени работоспособности: ";
    // The caller supplies the words with the count, as their ending varies, and the percent, which
    // is 100 / failures rounded: 100 / 21 = 4.76 gives 5, 100 / 29 = 3.45 gives 3.
    const auto biased = [](const QString &at, int failures, int percent) {
        return QString(" %1 Кг прогона смещён вниз: Т0 / (Т0 + Тв) завышает долю простоя примерно "
                       "на 1/%2 (%3 %), доля времени работоспособности не смещена.")
            .arg(at)
            .arg(failures)
            .arg(percent);
    };
    QTest::newRow("never down") << 1.0 << qint64(0) << share + "1.";
    QTest::newRow("once") << 0.5 << qint64(1) << share + "0.5." + biased("При 1 отказе", 1, 100);
    QTest::newRow("9 times") << 0.9901234567 << qint64(9)
                             << share + "0.990123." + biased("При 9 отказах", 9, 11);
    // 11 takes the plural form although it ends in 1, while 21 below takes the singular.
    QTest::newRow("11 times") << 0.99 << qint64(11)
                              << share + "0.99." + biased("При 11 отказах", 11, 9);
    QTest::newRow("21 times") << 0.99 << qint64(21)
                              << share + "0.99." + biased("При 21 отказе", 21, 5);
    QTest::newRow("29 times") << 0.99 << qint64(29)
                              << share + "0.99." + biased("При 29 отказах", 29, 3);
    // From 30 failures on the remark about the bias is dropped; 29 is the last count that has it.
    QTest::newRow("30 times") << 0.99 << qint64(30) << share + "0.99.";
}

void Tst_theory_texts::up_share()
{
    QFETCH(double, share);
    QFETCH(qint64, failures);
    QTEST(up_share_text(share, failures), "text");
}

void Tst_theory_texts::comparison_data()
{
    QTest::addColumn<Verdicts>("verdicts");
    QTest::addColumn<QString>("text");
    // The 200 here must agree with the count that comparison() passes to comparison_text.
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
    // The verdict decides, not the number: an impossible figure given 0.5 still prints no percent,
    // so the long wording appears nowhere.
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
    // 74 of 200 runs done is 37 %.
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
    // From 1 % up there are no decimals: 37.5 becomes 38. Below that one decimal is kept, so 0.99
    // gives 0.9.
    QTest::newRow("whole percents rounded") << 0.375 << "38";
    QTest::newRow("all") << 1.0 << "100";
}

void Tst_theory_texts::share_percent()
{
    QFETCH(double, share);
    QTEST(::share_percent(share), "text");
}

// Only text is handled, so a core application without a display is enough. The moc include after
// it is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(Tst_theory_texts)
#include "tst_theory_texts.moc"
