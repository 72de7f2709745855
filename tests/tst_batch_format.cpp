/*
 * Checks the text and JSON that the batch program prints for its results, without running a
 * simulation. The helpers build a Batch_results by hand, with fixed run figures and the exact
 * values that exact_values and exact_values_as_drawn work out for the same assignment. Each test
 * changes a few fields, formats the result, and picks out one line of the text or one object of
 * the JSON to compare. Whatever is changed in the assignment has to be followed by new exact
 * values where the test depends on them, since the results hold them as stored copies.
 */
#include "batch_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

namespace {

// Group 0, Weibull failures of shape 0.3 and t1 = 2, exponential repair at
// 2000 ×10^-5 1/h, over 10^7 h.
Batch_results weibull_results(int runs)
{
    Batch_results r;
    // A reference into the result, so that the lines below fill the very assignment that the
    // formatter reads and that both exact sets are computed from.
    Assignment &a = r.options.assignment;
    a.gruppa = 0;
    a.element_count = 3;
    a.kinds[STAGE_BEZOTKAZ] = DIST_VEIB;
    a.kinds[STAGE_VOSST] = DIST_EXP;
    a.params[STAGE_BEZOTKAZ].niu = 0.3;
    a.params[STAGE_BEZOTKAZ].t1 = 2;
    // 2000 × 10^-5 is 0.02 1/h, or 50 h a repair. A third of that is the 16.666667 h which the
    // tests expect as the exact mean time to repair with three elements.
    a.params[STAGE_VOSST].liambda = 2000 * liambda_unit;
    a.test_time = 1e7;
    r.options.time_exponent = 7;
    r.seed = 1;
    // The runs differ in t0 alone: 370, 371 and 372 for three of them, so their mean is 371. With
    // one run the availability is 370 / (370 + 16.7) = 0.956814. The other figures are equal,
    // which lets a test change one and foresee the average.
    for (int i = 0; i < runs; ++i) {
        Run_summary run;
        run.figures.t0 = 370 + i;
        run.figures.tv = 16.7;
        run.figures.kg = run.figures.t0 / (run.figures.t0 + run.figures.tv);
        run.up_periods = 24151;
        run.down_periods = 24150;
        r.runs.append(run);
    }
    // Computed last, once the assignment is complete. A field set after these two calls would not
    // be reflected in the expected values.
    r.exact = exact_values(a);
    r.exact_as_drawn = exact_values_as_drawn(a);
    return r;
}

// A repair rate of 0 has no finite mean, so neither set of exact values applies. The run figures
// stay those of weibull_results, which shows that the formatter takes the reason from the exact
// values and not from the runs.
Batch_results never_repaired()
{
    Batch_results r = weibull_results(1);
    r.options.assignment.params[STAGE_VOSST].liambda = 0;
    // Both sets were computed for the old repair rate and must be worked out again after the
    // change.
    r.exact = exact_values(r.options.assignment);
    r.exact_as_drawn = exact_values_as_drawn(r.options.assignment);
    return r;
}

// Returns the first line with this start, or an empty string when there is none. The callers'
// startsWith and endsWith checks then fail on the empty line, so a missing line is reported as a
// failure too.
QString line_starting(const QString &text, const QString &start)
{
    for (const QString &line : text.split('\n'))
        if (line.startsWith(start))
            return line;
    return {};
}

// Text that does not parse gives an empty object. Its members read as undefined, which is not the
// same as null, so the isNull checks below also fail for a key that is absent.
QJsonObject json_of(const Batch_results &r)
{
    return QJsonDocument::fromJson(format_json(r).toUtf8()).object();
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table of
// rows for the slot of the same name without that ending, which then runs once for each row.
class Tst_batch_format : public QObject
{
    Q_OBJECT

private slots:
    void both_values_follow_each_figure_data();
    void both_values_follow_each_figure();
    void the_interval_of_several_runs_keeps_both_values();
    void values_that_do_not_apply_say_why();
    void json_holds_both_sets();
    void json_of_values_that_do_not_apply();
    void a_run_never_down_has_no_mean_time_to_repair();
    void runs_average_repairs_of_the_runs_that_had_them();
    void few_failures_and_long_means_are_said_data();
    void few_failures_and_long_means_are_said();
};

// Each row gives a line's caption, the figure of the run and the bracket with the two exact
// values. The availabilities follow from the means: 376.01755 / (376.01755 + 16.666667) =
// 0.957557, and as drawn 370.67973 / (370.67973 + 16.663555) = 0.956980.
void Tst_batch_format::both_values_follow_each_figure_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("values");
    QTest::newRow("availability") << "Availability: "
                                  << "0.956814"
                                  << "(exact 0.95755708, as drawn 0.95697988)";
    QTest::newRow("mean time to failure") << "Mean time to failure: "
                                          << "370"
                                          << "(exact 376.01755 h, as drawn 370.67973 h)";
    QTest::newRow("mean time to repair") << "Mean time to repair: "
                                         << "16.7"
                                         << "(exact 16.666667 h, as drawn 16.663555 h)";
}

void Tst_batch_format::both_values_follow_each_figure()
{
    QFETCH(QString, start);
    QFETCH(QString, figure);
    QFETCH(QString, values);
    const QString text = format_text(weibull_results(1));
    const QString line = line_starting(text, start);
    // The bracket must close the line, with a space before it; the whole line is shown when it
    // does not.
    QVERIFY2(line.endsWith(" " + values), qPrintable(line));
    // The figure stays the first word after the caption.
    QCOMPARE(line.mid(start.size()).section(' ', 0, 0), figure);
    QVERIFY(!text.contains("do not apply"));
}

void Tst_batch_format::the_interval_of_several_runs_keeps_both_values()
{
    const QString line =
        line_starting(format_text(weibull_results(3)), "Mean time to failure: mean ");
    // Counted from 0 between spaces, word 5 follows "Mean time to failure: mean", so it is the
    // mean of 370, 371 and 372.
    QCOMPARE(line.section(' ', 5, 5), "371");
    QVERIFY2(line.endsWith(" h (exact 376.01755 h, as drawn 370.67973 h)"), qPrintable(line));
}

void Tst_batch_format::values_that_do_not_apply_say_why()
{
    const QString text = format_text(never_repaired());
    QVERIFY(line_starting(text, "Mean time to failure: ")
                .endsWith(" h (exact value does not apply, nor as drawn)"));
    // One search over both lines, newlines included, so it also fixes their order and that nothing
    // stands between them.
    QVERIFY(text.contains("\nExact values do not apply: exponential repair law with λ = 0: its "
                          "periods never end\n"
                          "Values as drawn do not apply: exponential repair law with λ = 0: its "
                          "periods never end\n"));

    // A textbook value without one as drawn.
    Batch_results one = weibull_results(1);
    // Only the set as drawn is replaced. The textbook value must still be printed beside the words
    // that the other does not apply.
    one.exact_as_drawn = never_repaired().exact_as_drawn;
    const QString line = line_starting(format_text(one), "Mean time to repair: ");
    QVERIFY2(line.endsWith("(exact 16.666667 h, as drawn value does not apply)"), qPrintable(line));
}

void Tst_batch_format::json_holds_both_sets()
{
    // The numbers are compared with the digits that the text output shows, so each tolerance is
    // about one unit of the last digit given: 1e-5 for 376.01755, 1e-8 for 0.95697988.
    const QJsonObject json = json_of(weibull_results(1));
    const QJsonObject exact = json["exact"].toObject();
    const QJsonObject drawn = json["exact_as_drawn"].toObject();
    QCOMPARE(exact["status"].toString(), "exact");
    QCOMPARE(drawn["status"].toString(), "exact");
    QCOMPARE(drawn["note"].toString(), "");
    QVERIFY(std::abs(exact["mean_time_to_failure"].toDouble() - 376.01755) < 1e-5);
    QVERIFY(std::abs(drawn["mean_time_to_failure"].toDouble() - 370.67973) < 1e-5);
    QVERIFY(std::abs(drawn["mean_time_to_repair"].toDouble() - 16.663555) < 1e-6);
    QVERIFY(std::abs(drawn["availability"].toDouble() - 0.95697988) < 1e-8);
    // Availability = f MUT.
    QVERIFY(std::abs(drawn["failure_frequency"].toDouble() * 370.67973 - 0.95697988) < 1e-7);
    // QJsonObject gives its keys sorted, so this compares the two sets of names whatever order
    // they were written in.
    QCOMPARE(drawn.keys(), exact.keys());
}

void Tst_batch_format::json_of_values_that_do_not_apply()
{
    const QJsonObject drawn = json_of(never_repaired())["exact_as_drawn"].toObject();
    QCOMPARE(drawn["status"].toString(), "not_applicable");
    QCOMPARE(drawn["note"].toString(), "exponential repair law with λ = 0: its periods never end");
    // The keys must be present with the value null. A missing key reads as undefined and fails
    // here, so a reader of the JSON can rely on finding each of the four.
    for (const char *key :
         {"availability", "mean_time_to_failure", "mean_time_to_repair", "failure_frequency"})
        QVERIFY2(drawn[key].isNull(), key);
}

void Tst_batch_format::a_run_never_down_has_no_mean_time_to_repair()
{
    Batch_results r = weibull_results(1);
    Run_summary &run = r.runs.first();
    // One up period fills the whole 10^7 h and there is no down period, so a mean time to repair
    // would be 0 / 0. NaN stands for that missing value in the figures; the text must put it in
    // words, and JSON, which has no NaN, must hold null.
    run.figures = {1e7, std::nan(""), 1.0, 1e7, 0};
    run.up_periods = 1;
    run.down_periods = 0;
    run.up_time_share = 1;
    const QString text = format_text(r);
    QVERIFY2(line_starting(text, "Mean time to repair: ")
                 .startsWith("Mean time to repair: undefined, the system never went down (exact "),
             qPrintable(text));
    QVERIFY(line_starting(text, "Availability: ").startsWith("Availability: 1 ("));
    QVERIFY(line_starting(text, "Share of up time: ").startsWith("Share of up time: 1 (exact "));
    const QJsonObject json = json_of(r)["runs"].toArray().first().toObject();
    QVERIFY(json["mean_time_to_repair"].isNull());
    QCOMPARE(json["availability"].toDouble(), 1.0);
    QCOMPARE(json["up_time_share"].toDouble(), 1.0);
}

void Tst_batch_format::runs_average_repairs_of_the_runs_that_had_them()
{
    // With down times of 16.7 h, none and 18.7 h the mean is (16.7 + 18.7) / 2 = 17.7 h. Counting
    // the second run as 0 h would give 11.8 h. The steps below reuse the same result and change
    // its period counts in turn, so their order matters.
    Batch_results r = weibull_results(3);
    for (Run_summary &run : r.runs)
        run.up_time_share = 0.95;
    // The second run never went down: its 0 repairs are no mean of 0 h.
    r.runs[1].figures.tv = std::nan("");
    r.runs[1].down_periods = 0;
    r.runs[2].figures.tv = 18.7;
    const QString text = format_text(r);
    const QString line = line_starting(text, "Mean time to repair: ");
    QVERIFY2(line.startsWith("Mean time to repair: mean 17.7 h, 95 % confidence interval "),
             qPrintable(line));
    QVERIFY(line.contains(" h, over the 2 runs with a down period (exact "));
    // Equal shares in the three runs have no spread, so both ends of the interval fall on the
    // mean.
    QVERIFY(
        line_starting(text, "Share of up time: ")
            .startsWith("Share of up time: mean 0.95, 95 % confidence interval 0.95 to 0.95 ("));
    // Few failures a run on average: rough estimates and a biased Кг.
    for (Run_summary &run : r.runs)
        run.down_periods = 2;
    QVERIFY(
        format_text(r).contains("\nWith 2 system failures a run on average, the availability "));
    // Below one a run the bias means nothing, and is not given.
    for (Run_summary &run : r.runs)
        run.down_periods = 1;
    // The counts are now 1, 0 and 1, or 2/3 of a failure a run: below 5, so the roughness is
    // noted, and below 1, so no bias is given.
    r.runs[1].down_periods = 0;
    const QString rare = format_text(r);
    QVERIFY(rare.contains("\nFewer than 5 system failures a run on average: "));
    QVERIFY(!rare.contains("\nWith "));
    const QJsonObject summary = json_of(r)["summary"].toObject();
    // The count goes with the mean: it says how many runs the 17.7 h rests on, here the first and
    // the third.
    QCOMPARE(summary["tv_runs"].toInt(), 2);
    QCOMPARE(summary["mean_time_to_repair"].toObject()["mean"].toDouble(), 17.7);
    QCOMPARE(summary["up_time_share"].toObject()["mean"].toDouble(), 0.95);

    // None went down: no mean at all.
    for (Run_summary &run : r.runs) {
        // The figure and the period count are changed together, as in the second run above, so
        // that a run stays consistent in itself.
        run.figures.tv = std::nan("");
        run.down_periods = 0;
    }
    QVERIFY(line_starting(format_text(r), "Mean time to repair: ")
                .startsWith("Mean time to repair: undefined, no run went down (exact "));
    const QJsonObject none = json_of(r)["summary"].toObject();
    QCOMPARE(none["tv_runs"].toInt(), 0);
    QVERIFY(none["mean_time_to_repair"].toObject()["mean"].isNull());
}

// The rows sit on both sides of the limits. 0 failures are rough but have no bias to state, since
// 1/0 means nothing; 4 get both notes; 9 are no longer rough but still biased; 30 get none. The
// percentage is the rounded 1/n: 25 for 4 and 11 for 9.
void Tst_batch_format::few_failures_and_long_means_are_said_data()
{
    QTest::addColumn<qint64>("failures");
    QTest::addColumn<double>("test_time");
    QTest::addColumn<QStringList>("notes");
    const QString rough = "Fewer than 5 system failures: the estimates of a run are rough; a "
                          "longer test gives better ones.";
    const auto biased = [](const char *failures, const char *percent) {
        return QString("With %1 system failures, the availability of a run, t0 / (t0 + tv), is "
                       "biased low: it overstates the down share by about 1/%1 (%2 %); the "
                       "share of up time is not biased.")
            .arg(failures, percent);
    };
    const QString beyond = "Exact means longer than the test time: a run will not come near them.";
    // A test of 100 h is shorter than the exact mean time to failure of about 376 h, which brings
    // the note on long means.
    QTest::newRow("never down, means beyond the test")
        << qint64(0) << 1e2 << QStringList{rough, beyond};
    QTest::newRow("4 failures") << qint64(4) << 1e7 << QStringList{rough, biased("4", "25")};
    QTest::newRow("9 failures") << qint64(9) << 1e7 << QStringList{biased("9", "11")};
    QTest::newRow("30 failures") << qint64(30) << 1e7 << QStringList{};
}

void Tst_batch_format::few_failures_and_long_means_are_said()
{
    QFETCH(qint64, failures);
    QFETCH(double, test_time);
    QFETCH(QStringList, notes);
    Batch_results r = weibull_results(1);
    // The exact values were computed for 10^7 h and are kept, so the note must come from comparing
    // them with the assignment's test time while formatting.
    r.options.assignment.test_time = test_time;
    r.runs.first().down_periods = failures;
    const QString text = format_text(r);
    const QStringList all = {"Fewer than", "With ", "Exact means longer"};
    // Notes are gathered in the order they are printed, so the comparison also catches one that is
    // out of place, repeated or not wanted.
    QStringList found;
    for (const QString &line : text.split('\n'))
        for (const QString &start : all)
            if (line.startsWith(start))
                found << line;
    QCOMPARE(found, notes);
    // Only the row with 1e2 h lies below this limit; the others test for 10^7 h.
    QCOMPARE(json_of(r)["exact"].toObject()["means_beyond_test_time"].toBool(), test_time < 1e3);
}

QTEST_APPLESS_MAIN(Tst_batch_format)
#include "tst_batch_format.moc"
