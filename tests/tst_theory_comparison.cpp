#include "Form_grafiki.h"
#include "fixtures/comparison_wait.h"
#include "grading.h"
#include "model/Assignment.h"
#include "model/random_source.h"
#include "simulation/Batch_options.h"
#include "simulation/Run_ensemble.h"
#include "simulation/figure_table.h"
#include "simulation/theory_texts.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The labels of the three figures, in the order of figure_table.
const char *const figure_labels[] = {"label_gotovnost", "label_do_otkaza", "label_vosst"};

struct Shown_verdict
{
    QString verdict;
    QString percent; // empty where the window gives no share
};

// "Кг — правдоподобно (дальше от медианы 37 % прогонов), Т0 — …" read back, figure by figure.
QList<Shown_verdict> verdicts_shown(const QString &comparison)
{
    QList<Shown_verdict> shown;
    for (const Figure_facts &figure : figure_table) {
        const QRegularExpression part(QString("%1 — ([^,.(]+?)(?: \\((?:дальше от медианы )?"
                                              "([0-9.]+) %(?: прогонов)?\\))?[,.]")
                                          .arg(figure.symbol));
        const QRegularExpressionMatch match = part.match(comparison);
        if (match.hasMatch())
            shown.append({match.captured(1), match.captured(2)});
    }
    return shown;
}

} // namespace

class Tst_theory_comparison : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void verdicts_are_the_gradings_data();
    void verdicts_are_the_gradings();
    void window_stays_usable_and_recalculation_reuses_the_runs();
    void unticking_or_a_new_assignment_cancels_the_runs();

private:
    QString label(const char *name) const { return window->findChild<QLabel *>(name)->text(); }
    QCheckBox *theory_box() const { return window->findChild<QCheckBox *>("checkBox_theory"); }
    void recalculate() const
    {
        window->findChild<QPushButton *>("pushButton_recalculate")->click();
    }
    bool under_way() const { return comparison_under_way(*window); }
    bool wait_for_comparison() const { return ::wait_for_comparison(*window); }

    std::unique_ptr<Form_grafiki> window;
};

void Tst_theory_comparison::init()
{
    random_source::seed(1);
    window = std::make_unique<Form_grafiki>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Tst_theory_comparison::cleanup()
{
    window.reset();
}

void Tst_theory_comparison::verdicts_are_the_gradings_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("seed");
    QTest::newRow("the starting assignment, 10^4 h") << QStringList{"--time", "4"} << 1;
    QTest::newRow("the starting assignment, 10^5 h") << QStringList{"--time", "5"} << 2;
    QTest::newRow("group 1, frequent failures")
        << QStringList{"--group",         "1",     "--failure-lambda", "1000",
                       "--repair-lambda", "10000", "--time",           "4"}
        << 3;
    QTest::newRow("group 2, fixed laws")
        << QStringList{"--group",     "2",    "--failure-nu",    "1",   "--failure-t1", "1000",
                       "--failure-t", "1000", "--failure-sigma", "100", "--repair-mu",  "0.1",
                       "--time",      "5"}
        << 4;
}

void Tst_theory_comparison::verdicts_are_the_gradings()
{
    QFETCH(QStringList, options);
    QFETCH(int, seed);
    const Batch_parse parsed = parse_batch_options(QStringList{"homework-batch"} + options);
    QCOMPARE(parsed.outcome, Batch_parse::Run);
    parsed.options.assignment.to_store();
    random_source::seed(seed);
    recalculate();
    theory_box()->click();
    QVERIFY(wait_for_comparison());
    const QList<Shown_verdict> shown = verdicts_shown(label("label_theory_comparison"));
    QCOMPARE(shown.size(), 3);
    // Кг is defined in every run, and judged by its share.
    QVERIFY(!shown[0].percent.isEmpty());

    // The same figures, as printed, graded against the ensemble's runs.
    QStringList header, cells;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        header << options[i].mid(2);
        cells << options[i + 1];
    }
    header << "seed"
           << "runs";
    cells << QString::number(ensemble_seed(Assignment::from_store()))
          << QString::number(ensemble_runs);
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        header << figure_table[f].reported_column;
        // A figure the run leaves undefined is not reported.
        cells << (shown[f].verdict == "нет данных" ? QString() : label(figure_labels[f]));
    }
    QTemporaryDir dir;
    const QString table = dir.filePath("t.csv");
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((header.join(',') + '\n' + cells.join(',') + '\n').toUtf8());
    file.close();
    const Batch_outcome outcome =
        run_grading({"homework-batch", "--variants", table, "--json", "--threads", "2"});
    QCOMPARE(outcome.exit_code, 0);
    const QJsonObject figures =
        QJsonDocument::fromJson(outcome.out.toUtf8()).array().first()["figures"].toObject();
    for (std::size_t f = 0; f < figure_table.size(); ++f) {
        const QJsonObject graded = figures[figure_table[f].key].toObject();
        const QString verdict = graded["verdict"].toString("нет данных");
        QCOMPARE(shown[f].verdict, verdict);
        if (!shown[f].percent.isEmpty())
            QCOMPARE(shown[f].percent, share_percent(graded["share"].toDouble()));
    }
}

void Tst_theory_comparison::window_stays_usable_and_recalculation_reuses_the_runs()
{
    // Some 10^6 events a run: the runs take a while, the window's own run not.
    Batch_parse parsed = parse_batch_options({"homework-batch", "--group", "1", "--failure-lambda",
                                              "1000", "--repair-lambda", "10000", "--time", "6"});
    parsed.options.assignment.to_store();
    recalculate();
    theory_box()->click();
    QVERIFY(under_way());
    QVERIFY(
        label("label_theory_comparison").startsWith("Сравнение с 200 прогонами той же длины: "));
    // Under way, the window runs again at once, and the runs go on for it.
    const QString first = label("label_do_otkaza");
    recalculate();
    QVERIFY(label("label_do_otkaza") != first);
    QVERIFY(wait_for_comparison());
    const QString judged = label("label_theory_comparison");
    // Done, another run of the assignment is judged at once by the same runs.
    QSignalSpy shown(window.get(), &Form_grafiki::comparison_shown);
    recalculate();
    QCOMPARE(shown.size(), 1);
    QVERIFY(!under_way());
    QVERIFY(!judged.isEmpty());
}

void Tst_theory_comparison::unticking_or_a_new_assignment_cancels_the_runs()
{
    // Some 1.5 * 10^7 events a run: the window's run takes a moment, its 200
    // runs minutes of work, which only a cancel ends within the test.
    Assignment long_runs = Assignment::of_group(0);
    long_runs.params[STAGE_BEZOTKAZ].liambda = 1.0 / 50;
    long_runs.params[STAGE_VOSST].liambda = 1.0 / 5;
    long_runs.test_time = 4e7;
    long_runs.to_store();
    window->set_seconds_per_event(0);
    recalculate();
    QSignalSpy shown(window.get(), &Form_grafiki::comparison_shown);
    theory_box()->click();
    QVERIFY(under_way());
    QTest::qWait(200);
    // Unticked: the runs stop at once, so the click returns at once.
    QElapsedTimer clock;
    clock.start();
    theory_box()->click();
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // Ticked again: the runs begin anew.
    theory_box()->click();
    QVERIFY(under_way());
    QTest::qWait(200);
    // A short assignment: the long runs stop, and its own are done soon.
    parse_batch_options({"homework-batch", "--time", "4"}).options.assignment.to_store();
    clock.restart();
    recalculate();
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(wait_for_comparison());
    QCOMPARE(shown.size(), 1);
    QVERIFY(!under_way());
}

QTEST_MAIN(Tst_theory_comparison)
#include "tst_theory_comparison.moc"
