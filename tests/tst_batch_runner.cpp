#include "Batch_runner.h"
#include "fixtures/folder_state.h"
#include "fixtures/report_fragments.h"
#include "model/Random_stream.h"
#include "model/groups.h"
#include "model/random_source.h"
#include "simulation/Batch_options.h"
#include "simulation/System_model.h"
#include "simulation/expected_events.h"
#include "simulation/run_mode.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {

// Puts the program name in front of the options, as in a process's own argument list. The parser
// is called with the same first element elsewhere, so leaving it out would shift the options by
// one.
Batch_outcome batch(const QStringList &options)
{
    return run_batch(QStringList{"homework-batch"} + options);
}

// Adds --json to the options, so callers pass them without it.
QJsonObject batch_json(const QStringList &options)
{
    const Batch_outcome outcome = batch(options + QStringList{"--json"});
    // QCOMPARE leaves the enclosing function with a bare return, which does not compile in a
    // function that returns a value. The lambda gives it a void function to leave. A failure is
    // therefore recorded, but the parsing below still goes on, and output that is not JSON gives
    // an empty object.
    [&] { QCOMPARE(outcome.exit_code, 0); }();
    return QJsonDocument::fromJson(outcome.out.toUtf8()).object();
}

// Returns the first matching line without its line break, or an empty string when there is none. A
// missing line thus shows up as a failed comparison in the caller.
QString line_starting(const QString &text, const QString &start)
{
    for (const QString &line : text.split('\n'))
        if (line.startsWith(start))
            return line;
    return {};
}

// Exponential laws of MTTF 1000 h and MTTR 500 h (group 2: Weibull of shape 1
// and a normal law of deviation 100), 10^7 h: thousands of system periods a run.
QStringList long_run_assignment(int gruppa)
{
    // Gives parameters for the laws of all three groups at once, so one list serves whichever
    // group is asked for. Rates are in units of 10^-5 1/h and time is a power of ten: 100 is 0.001
    // 1/h, or 1000 h between failures, and 7 is 10^7 h. The pair --time 7 has to stay last,
    // because one caller cuts the list after the first 16 strings to set its own time.
    return {"--group",          QString::number(gruppa),
            "--failure-lambda", "100",
            "--repair-lambda",  "200",
            "--failure-nu",     "1",
            "--failure-t1",     "1000",
            "--failure-t",      "1000",
            "--failure-sigma",  "100",
            "--repair-mu",      "0.002",
            "--time",           "7"};
}

// Every fragment holds its own name in brackets.
void write_fragments(const QString &folder)
{
    // The bracketed names let a test read off the finished document which fragment went where and
    // which value was put between two of them. A failed QVERIFY leaves just this helper; the
    // calling test goes on.
    for (const QString &name : report_fragment_names) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[" + name + "]").toUtf8());
    }
}

// A report of the given seed written into out with the fragments of the folder; returns the error line.
QString report_of_seed(const QString &seed, const QString &out, const QString &fragments)
{
    // Success is told as an empty string and failure as the error text, so a caller that compares
    // with QString() sees the reason in the failure message.
    const Batch_outcome outcome =
        batch({"--seed", seed, "--report", out, "--templates", fragments});
    return outcome.exit_code == 0 ? QString() : outcome.err;
}

} // namespace

using Folder_change = std::function<void(QDir report, QDir fragments)>;
// Lets the function type travel through a test data table: addColumn and QFETCH need a type known
// to Qt's metatype system.
Q_DECLARE_METATYPE(Folder_change)

class Tst_batch_runner : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests in the order of declaration. A slot whose name ends
    // in _data is not a test itself: it fills the table of rows for the slot of the same name,
    // which then runs once for each row.
    void the_same_seed_gives_the_same_output();
    void the_printed_seed_repeats_the_run();
    void figures_are_those_of_the_simulation();
    void each_run_draws_from_its_own_stream_of_the_seed();
    void runs_past_the_record_budget_are_not_cut_short();
    void output_is_the_same_on_any_number_of_threads_data();
    void output_is_the_same_on_any_number_of_threads();
    void threads_are_started_for_work_worth_them();
    void one_run_tells_the_simulated_time_it_reached();
    void results_are_the_same_with_progress_told_data();
    void results_are_the_same_with_progress_told();
    void expected_seconds_count_the_rounds_of_runs();
    void report_is_the_same_on_any_number_of_threads();
    void run_data_repeats_the_report_data();
    void run_data_repeats_the_report();
    void progress_is_told_on_the_calling_thread();
    void assignment_reaches_the_store_as_the_main_window_writes_it();
    void liambda_is_printed_as_entered();
    void laws_are_printed_as_the_group_gives_them_data();
    void laws_are_printed_as_the_group_gives_them();
    void confidence_interval_contains_the_exact_availability_data();
    void confidence_interval_contains_the_exact_availability();
    void exact_values_stand_beside_the_figures();
    void a_cut_short_run_is_reported();
    void bad_input_is_one_line_and_exit_code_2();
    void report_is_written_with_its_pictures();
    void report_that_cannot_be_written_gives_exit_code_1();
    void failed_report_leaves_the_earlier_one_data();
    void failed_report_leaves_the_earlier_one();
    void read_only_pictures_of_an_earlier_run_are_replaced();
    void teachers_structure_picture_is_kept();
    void unwritable_report_folder_leaves_the_earlier_report();
};

// Runs each set of options twice in the same process, so anything the first run leaves behind that
// changes the second shows up as different output.
void Tst_batch_runner::the_same_seed_gives_the_same_output()
{
    for (const QStringList &options :
         {QStringList{"--seed", "42"}, QStringList{"--seed", "42", "--runs", "5", "--json"},
          QStringList{"--seed", "7", "--group", "2", "--failure-nu", "2", "--failure-t1", "1e6",
                      "--failure-t", "5000", "--failure-sigma", "1000", "--repair-mu", "0.01",
                      "--time", "6"}}) {
        const Batch_outcome first = batch(options);
        const Batch_outcome second = batch(options);
        QCOMPARE(first.exit_code, 0);
        QVERIFY(first.err.isEmpty());
        QCOMPARE(second.out, first.out);
    }
}

void Tst_batch_runner::the_printed_seed_repeats_the_run()
{
    // No --seed here: the command has to choose a seed itself and print it.
    const Batch_outcome unseeded = batch({"--time", "6"});
    const QRegularExpressionMatch seed =
        QRegularExpression("^Seed: (\\d+)$", QRegularExpression::MultilineOption)
            .match(unseeded.out);
    QVERIFY(seed.hasMatch());
    const Batch_outcome repeated = batch({"--time", "6", "--seed", seed.captured(1)});
    QCOMPARE(repeated.out, unseeded.out);
}

// Repeats the command's work by hand through the global random source and the store, then compares
// the printed figures with the ones computed here.
void Tst_batch_runner::figures_are_those_of_the_simulation()
{
    const QStringList options = {"--seed",          "11",   "--failure-lambda", "200",
                                 "--repair-lambda", "5000", "--time",           "5"};
    const Batch_outcome outcome = batch(options);

    Batch_parse parsed = parse_batch_options(QStringList{"homework-batch"} + options);
    // The global source must hold the seed and the store must hold the assignment before the model
    // runs, because this form of run() is given neither.
    random_source::seed(11);
    parsed.options.assignment.to_store();
    // Checks the conversion of units on the way to the store: --time 5 is 10^5 h, and a rate of
    // 200 is 200 · 10^-5 = 0.002 1/h.
    QCOMPARE(get_test_time(), 100000.0);
    QCOMPARE(get_stage_params(STAGE_BEZOTKAZ).liambda, 200 * 0.00001);
    System_model model;
    QList<Interval> elem, up, down;
    model.run(elem, up, down);
    const Figures f = compute_figures(up, down);

    // Fields are counted from 0 between single spaces. In "Availability: x" the figure is field 1;
    // in "Mean time to failure: x" it is field 4, after the four words of the label. Figures are
    // printed to six significant digits, so the computed ones are formatted the same way before
    // comparing.
    QCOMPARE(line_starting(outcome.out, "Availability: ").section(' ', 1, 1),
             QString::number(f.kg, 'g', 6));
    QCOMPARE(line_starting(outcome.out, "Mean time to failure: ").section(' ', 4, 4),
             QString::number(f.t0, 'g', 6));
    // The seed's run never goes down: it has no mean time to repair.
    QVERIFY(down.isEmpty());
    // The sentence "undefined, the system never went down" takes six words, fields 4 to 9.
    QCOMPARE(line_starting(outcome.out, "Mean time to repair: ").section(' ', 4, 9),
             "undefined, the system never went down");
    QCOMPARE(line_starting(outcome.out, "Up periods: "),
             QString("Up periods: %1, down periods: %2").arg(up.size()).arg(down.size()));
    QVERIFY(outcome.out.contains("\nThe run completed at the test time.\n"));
}

// Checks that run i of a batch depends on the seed and i alone, by replaying each run singly on
// the stream made from the pair (42, i).
void Tst_batch_runner::each_run_draws_from_its_own_stream_of_the_seed()
{
    const QStringList options = {
        "--seed",       "42",  "--group",        "1",    "--failure-law", "weibull",
        "--failure-nu", "1.5", "--failure-t1",   "2000", "--repair-law",  "norm",
        "--repair-t1",  "40",  "--repair-sigma", "10",   "--time",        "5"};
    const QJsonArray runs = batch_json(options + QStringList{"--runs", "4"})["runs"].toArray();
    QCOMPARE(runs.size(), 4);
    const Assignment assignment =
        parse_batch_options(QStringList{"homework-batch"} + options).options.assignment;
    // One model serves all four runs in turn, so a run must leave nothing in it that changes the
    // next one.
    System_model model;
    for (int i = 0; i < runs.size(); ++i) {
        Random_stream stream = Random_stream::replication(42, std::uint64_t(i));
        // This form of run() takes the assignment and the stream as arguments, so neither the
        // store nor the global source has to be set up first.
        const Run_result result = model.run(assignment, &stream);
        const QJsonObject run = runs[i].toObject();
        QCOMPARE(run["events"].toDouble(), double(result.events));
        QCOMPARE(run["up_periods"].toDouble(), double(result.periods.up_periods));
        QCOMPARE(run["availability"].toDouble(), result.figures().kg);
        QCOMPARE(run["mean_time_to_failure"].toDouble(), result.figures().t0);
    }
    // Runs of their own streams, not one stream's continuation: each differs from the others.
    QVERIFY(runs[0] != runs[1] && runs[1] != runs[2] && runs[2] != runs[3]);
    // The first run is the one the seed alone gives.
    QCOMPARE(runs[0].toObject(), batch_json(options)["runs"].toArray().first().toObject());
    QVERIFY(batch(options + QStringList{"--runs", "4"})
                .out.contains("\nRuns: 4, each from its own stream of the seed\n"));
}

// A run with more events than the record budget must still reach the test time and say so in JSON
// and in text, for a single run and for a batch.
void Tst_batch_runner::runs_past_the_record_budget_are_not_cut_short()
{
    // Group 1 at rate 0.1 both ways over 10^7 h: some 6·10^6 events, past the record budget.
    const QStringList options = {"--seed",           "1",     "--group",         "1",
                                 "--failure-lambda", "10000", "--repair-lambda", "10000",
                                 "--time",           "7"};
    const QJsonObject run = batch_json(options)["runs"].toArray().first().toObject();
    // Makes sure that the run really goes past the budget; with fewer events the checks below
    // would prove nothing about it.
    QVERIFY(run["events"].toDouble() > double(System_model::max_events));
    QCOMPARE(run["cut_short"].toBool(), false);
    QCOMPARE(run["stop"].toString(), "completed");
    QCOMPARE(run["stopped_at"].toDouble(), 1e7);
    QVERIFY(batch(options).out.contains("\nThe run completed at the test time.\n"));
    QVERIFY(batch(options + QStringList{"--runs", "2"}).out.contains("\nRuns cut short: 0 of 2\n"));
}

// The rows cover both output formats, laws other than the exponential one, and a single run, which
// cannot be shared out between threads by whole runs.
void Tst_batch_runner::output_is_the_same_on_any_number_of_threads_data()
{
    QTest::addColumn<QStringList>("options");
    // Group 1 at rate 0.1 both ways over 10^5 h: 6·10^4 events a run, work for
    // a dozen threads in 40 runs.
    const QStringList many = {"--seed",           "9",     "--group",         "1",
                              "--failure-lambda", "10000", "--repair-lambda", "10000",
                              "--time",           "5",     "--runs",          "40"};
    QTest::newRow("text") << many;
    QTest::newRow("JSON") << many + QStringList{"--json"};
    QTest::newRow("Weibull and normal laws, JSON")
        << QStringList{"--seed",         "9",   "--failure-law", "weibull", "--failure-nu", "0.5",
                       "--failure-t1",   "1",   "--repair-law",  "norm",    "--repair-t1",  "2",
                       "--repair-sigma", "0.5", "--time",        "5",       "--runs",       "40",
                       "--json"};
    QTest::newRow("one run") << QStringList{"--seed",           "9",     "--group",         "1",
                                            "--failure-lambda", "10000", "--repair-lambda", "10000",
                                            "--time",           "6"};
}

void Tst_batch_runner::output_is_the_same_on_any_number_of_threads()
{
    QFETCH(QStringList, options);
    const Batch_parse parsed = parse_batch_options(QStringList{"homework-batch"} + options);
    // Guards the test itself: with too little work the command would be content with fewer
    // threads, and the comparison below could pass without eight of them running. A single run is
    // left out, as it gives work for one thread.
    if (parsed.options.runs > 1)
        QVERIFY(useful_threads(parsed.options.assignment, parsed.options.runs, 8) == 8);
    const Batch_outcome one = batch(options + QStringList{"--threads", "1"});
    QCOMPARE(one.exit_code, 0);
    QVERIFY(one.err.isEmpty());
    // 40 runs divide evenly among 8 threads, 5 each, but not among 3, where 13 each leaves one
    // over. Both cases must put the runs back in the same order.
    for (const char *threads : {"8", "3"}) {
        const Batch_outcome many = batch(options + QStringList{"--threads", threads});
        QCOMPARE(many.exit_code, 0);
        QCOMPARE(many.out, one.out);
    }
}

// The same demand as for the printed output, carried over to the files: pictures, document and
// run.json must agree byte for byte between 1 and 8 threads.
void Tst_batch_runner::report_is_the_same_on_any_number_of_threads()
{
    QTemporaryDir fragments;
    QTemporaryDir one;
    QTemporaryDir eight;
    write_fragments(fragments.path());
    const QStringList options = {"--seed",           "9",
                                 "--group",          "1",
                                 "--failure-lambda", "10000",
                                 "--repair-lambda",  "10000",
                                 "--time",           "5",
                                 "--runs",           "40",
                                 "--templates",      fragments.path()};
    QCOMPARE(batch(options + QStringList{"--report", one.path(), "--threads", "1"}).exit_code, 0);
    QCOMPARE(batch(options + QStringList{"--report", eight.path(), "--threads", "8"}).exit_code, 0);
    // The map's keys come sorted, so the list of names below has to be in alphabetical order.
    // Group 1 has logic2.png as its structure picture.
    const QMap<QString, QByteArray> report = folder_state(QDir(one.path()).filePath("report"));
    QCOMPARE(report.keys(),
             (QStringList{"1.png", "2.png", "logic2.png", "report.htm", "run.json"}));
    QCOMPARE(folder_state(QDir(eight.path()).filePath("report")), report);
}

// Each row holds the assignment's options alone; the test adds the report fields and the seed. The
// rows take both stages through exponential laws, chosen laws with fractional parameters, and the
// group whose laws are fixed.
void Tst_batch_runner::run_data_repeats_the_report_data()
{
    QTest::addColumn<QStringList>("assignment");
    QTest::newRow("exponential laws, rates of 10^-5 1/h")
        << QStringList{"--failure-lambda", "3.7", "--repair-lambda", "12.345", "--time", "4"};
    QTest::newRow("Weibull and normal laws")
        << QStringList{"--group",        "1",   "--failure-law", "weibull", "--failure-nu", "1.7",
                       "--failure-t1",   "900", "--repair-law",  "norm",    "--repair-t1",  "30",
                       "--repair-sigma", "7",   "--time",        "4"};
    QTest::newRow("the group of fixed laws")
        << long_run_assignment(2).mid(0, 16) + QStringList{"--time", "4"};
}

// run.json's assignment, read back as a table's row is, is the one the
// report was made of as far as its laws read it, and with its seed the
// command writes the same report.
void Tst_batch_runner::run_data_repeats_the_report()
{
    QFETCH(QStringList, assignment);
    QTemporaryDir fragments;
    QTemporaryDir first;
    QTemporaryDir again;
    write_fragments(fragments.path());
    // These fields end up in the document as well, so both commands must get the same ones for the
    // reports to match. The Cyrillic name also shows whether run.json keeps text outside ASCII.
    const QStringList report_fields{"--student", "Иванов И. И.", "--variant",
                                    "7",         "--templates",  fragments.path()};
    const Batch_outcome written =
        batch(assignment + report_fields
              + QStringList{"--seed", "123456789012345", "--report", first.path()});
    QVERIFY2(written.exit_code == 0, qPrintable(written.err));
    QFile file(QDir(first.path()).filePath("report/run.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    // The seed is stored as a JSON string: toString() on a JSON number would give an empty string
    // and fail here.
    QCOMPARE(data["seed"].toString(), "123456789012345");
    QCOMPARE(data["report"].toObject()["student"].toString(), "Иванов И. И.");

    QList<Option_value> values;
    QStringList repeated;
    const QJsonObject options = data["assignment"].toObject();
    // Builds two forms of the same data: bare names with values for read_option_values, and names
    // with "--" for the command line. A QJsonObject is walked in the order of its keys, not in the
    // order the options were first given, so reading them back must not depend on that order.
    for (auto option = options.begin(); option != options.end(); ++option) {
        values.append({option.key(), option.value().toString()});
        repeated << "--" + option.key() << option.value().toString();
    }
    Batch_options read;
    QString expected;
    // The result -1 means here that all values were read; expected is there to receive text and is
    // not looked at.
    QCOMPARE(read_option_values(values, read, expected), -1);
    const Assignment given =
        parse_batch_options(QStringList{"homework-batch"} + assignment).options.assignment;
    QCOMPARE(read.assignment.gruppa, given.gruppa);
    QCOMPARE(read.assignment.test_time, given.test_time);
    for (const Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        // A group with a fixed law for this stage ignores the chosen kind, so a difference there
        // would not change the run and is not compared.
        if (chooses_law(given.gruppa, stage))
            QCOMPARE(read.assignment.kinds[stage], given.kinds[stage]);
        for (const Input &input : parameter_inputs) {
            // Just the parameters that the stage's law reads are compared. stage_member turns the
            // input's field into a pointer to member, so a single comparison serves all the
            // fields.
            if (input.stage == stage && stage_reads(given, stage, input.field))
                QCOMPARE(read.assignment.params[stage].*stage_member(input.field),
                         given.params[stage].*stage_member(input.field));
        }
    }

    // The second half of the round trip: the options taken from run.json, with its seed, go
    // through the real command into another folder.
    QCOMPARE(batch(repeated + report_fields
                   + QStringList{"--seed", data["seed"].toString(), "--report", again.path()})
                 .exit_code,
             0);
    // Compares names and contents of the whole folder, run.json included, so the data file has to
    // repeat itself too.
    QCOMPARE(folder_state(QDir(again.path()).filePath("report")),
             folder_state(QDir(first.path()).filePath("report")));
}

// A window that follows the progress may touch its widgets from one thread alone, so the callback
// must come on the thread that called run_replications, even when the runs go on others.
void Tst_batch_runner::progress_is_told_on_the_calling_thread()
{
    // 4 runs of some 6·10^6 events on 2 threads: some tenths of a second, while
    // progress is told every tenth.
    Assignment assignment = Assignment::of_group(1);
    assignment.params[STAGE_BEZOTKAZ].liambda = assignment.params[STAGE_VOSST].liambda = 0.1;
    assignment.test_time = 1e7;
    QList<int> told;
    bool elsewhere = false;
    bool shares_in_range = true;
    double last_share = 0;
    const QThread *caller = QThread::currentThread();
    // The arguments after the assignment are the seed 5, 4 runs and 2 threads. The callback
    // changes local variables without a lock, which is sound as long as it is called on this
    // thread; the elsewhere flag checks just that.
    const QList<Run_summary> runs =
        run_replications(assignment, 5, 4, 2, nullptr, [&](int done, double least_share) {
            told.append(done);
            elsewhere = elsewhere || QThread::currentThread() != caller;
            shares_in_range = shares_in_range && least_share >= 0 && least_share <= 1;
            last_share = least_share;
        });
    QVERIFY(shares_in_range);
    // The last call has to report the end: a share of 1 here and, below, all 4 runs done.
    QCOMPARE(last_share, 1.0);
    QCOMPARE(runs.size(), 4);
    QVERIFY(!elsewhere);
    QVERIFY2(told.size() >= 2, qPrintable(QString::number(told.size())));
    QCOMPARE(told.last(), 4);
    // The count of finished runs may stay the same between two calls but must not fall. A first
    // value under 4 shows that progress was told before the work was over.
    QVERIFY(std::is_sorted(told.begin(), told.end()));
    QVERIFY(told.first() < 4);
}

// With one run the count of finished runs says nothing until the end, so the share of simulated
// time is what has to move.
void Tst_batch_runner::one_run_tells_the_simulated_time_it_reached()
{
    // One run of some 6·10^7 events, over half a second at 10 ns an event:
    // told several times on the way, every 100 ms.
    Assignment assignment = Assignment::of_group(1);
    assignment.params[STAGE_BEZOTKAZ].liambda = assignment.params[STAGE_VOSST].liambda = 0.1;
    assignment.test_time = 1e8;
    QList<double> shares;
    // The count of runs is ignored; the shares alone are kept, in the order they were told.
    run_replications(assignment, 5, 1, 1, nullptr,
                     [&](int, double least_share) { shares.append(least_share); });
    QVERIFY2(shares.size() >= 3, qPrintable(QString::number(shares.size())));
    QVERIFY(std::is_sorted(shares.begin(), shares.end()));
    QCOMPARE(shares.last(), 1.0);
    // On the way: more than nothing, less than the whole test time.
    QVERIFY(std::any_of(shares.begin(), shares.end(), [](double s) { return s > 0 && s < 1; }));
}

// One row has a single long run, the other six runs on three threads, so that both ways of telling
// progress are compared with a silent run.
void Tst_batch_runner::results_are_the_same_with_progress_told_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("one run") << QStringList{"--seed", "3", "--time", "7", "--json"};
    QTest::newRow("runs on threads")
        << QStringList{"--seed", "3", "--runs", "6", "--threads", "3", "--json"};
}

void Tst_batch_runner::results_are_the_same_with_progress_told()
{
    QFETCH(QStringList, arguments);
    arguments.prepend("homework-batch");
    // The program name was put in front above because run_batch is called directly here: the batch
    // helper has no parameter for a callback.
    const Batch_outcome quiet = run_batch(arguments);
    int told = 0;
    const Batch_outcome followed = run_batch(arguments, [&](int, double) { ++told; });
    QCOMPARE(quiet.exit_code, 0);
    // Without this check the comparison would also pass if the callback were never called.
    QVERIFY(told > 0);
    QCOMPARE(followed.out, quiet.out);
    QCOMPARE(followed.err, quiet.err);
}

// The estimate is the time of one run multiplied by the number of rounds, where a round is one run
// on each thread.
void Tst_batch_runner::expected_seconds_count_the_rounds_of_runs()
{
    // Group 1 at rate 0.1 both ways over 10^5 h: some 6·10^4 events a run.
    Batch_options options;
    options.assignment = Assignment::of_group(1);
    options.assignment.params[STAGE_BEZOTKAZ].liambda =
        options.assignment.params[STAGE_VOSST].liambda = 0.1;
    options.assignment.test_time = 1e5;
    options.runs = 1;
    options.threads = 4;
    // One run on four threads is still one round: the idle threads do not make it shorter, so this
    // is the plain time of a run.
    const double one = expected_seconds(options);
    // The estimate works on the normalised assignment, so the expected value has to be built from
    // the same form. QCOMPARE takes doubles that agree to about 12 digits as equal, which leaves
    // room for rounding in the product.
    QCOMPARE(one, expected_events(normalised(options.assignment))
                      * run_seconds_per_event(normalised(options.assignment)));
    // 60 runs on 4 threads: 15 rounds.
    options.runs = 60;
    QCOMPARE(expected_seconds(options), 15 * one);
    options.threads = 1;
    // On one thread each run is a round of its own: 60 runs, 60 rounds.
    QCOMPARE(expected_seconds(options), 60 * one);
}

// The number of threads follows the total work of all runs, not the number of runs, and does not
// go above the limit given as the last argument.
void Tst_batch_runner::threads_are_started_for_work_worth_them()
{
    // The starting assignment over 10^6 h: some 200 events a run.
    Assignment small = starting_assignment();
    small.test_time = 1e6;
    // 100 runs of 200 events are 2·10^4 events, too few for a second thread. 2900 such runs are
    // 5.8·10^5 events and get three.
    QCOMPARE(useful_threads(small, 100, 15), 1);
    QCOMPARE(useful_threads(small, 2900, 15), 3);
    // 6·10^4 events a run.
    Assignment large = Assignment::of_group(1);
    large.params[STAGE_BEZOTKAZ].liambda = large.params[STAGE_VOSST].liambda = 0.1;
    large.test_time = 1e5;
    // A single run gets one thread whatever its length here. Nine runs are 5.4·10^5 events and get
    // three threads, much as the 2900 small runs above did. 60 runs are 3.6·10^6 events, enough to
    // reach the limit, be it 15 or 4.
    QCOMPARE(useful_threads(large, 1, 15), 1);
    QCOMPARE(useful_threads(large, 9, 15), 3);
    QCOMPARE(useful_threads(large, 60, 15), 15);
    QCOMPARE(useful_threads(large, 60, 4), 4);
    // Periods of length 0: each run stalls through its many passes.
    Assignment stalled = starting_assignment();
    stalled.kinds[STAGE_BEZOTKAZ] = stalled.kinds[STAGE_VOSST] = DIST_NORM;
    // A stalled run is costly although its clock does not move, so 60 of them are worth all 15
    // threads, while two are not worth a second one.
    QCOMPARE(useful_threads(stalled, 2, 15), 1);
    QCOMPARE(useful_threads(stalled, 60, 15), 15);
    // Periods that never end: the runs take next to no time, three events each.
    Assignment endless = starting_assignment();
    // With a repair rate of 0 the first repair never ends. Even 50000 runs of three events come to
    // 1.5·10^5 events, work for one thread.
    endless.params[STAGE_VOSST].liambda = 0;
    QCOMPARE(useful_threads(endless, 50000, 15), 1);
}

void Tst_batch_runner::assignment_reaches_the_store_as_the_main_window_writes_it()
{
    // The group is given by its name instead of its number, and has to arrive as group 1. The
    // repair rates are given although the normal law was chosen, to show that parameters of laws
    // not in use are stored as well.
    Batch_parse parsed =
        parse_batch_options({"homework-batch", "--group", "ЛК7-102", "--failure-law", "weibull",
                             "--failure-nu", "2", "--failure-t1", "300", "--repair-law", "norm",
                             "--repair-lambda", "7", "--repair-mu", "0.5", "--time", "7"});
    parsed.options.assignment.to_store();
    QCOMPARE(get_gruppa(), 1);
    QCOMPARE(get_element_count(), std::int16_t(6));
    QCOMPARE(get_dist_kind(STAGE_BEZOTKAZ), DIST_VEIB);
    QCOMPARE(get_dist_kind(STAGE_VOSST), DIST_NORM);
    QCOMPARE(get_stage_params(STAGE_BEZOTKAZ).niu, 2.0);
    QCOMPARE(get_stage_params(STAGE_BEZOTKAZ).t1, 300.0);
    // The two repair options go to different fields: --repair-lambda is scaled by 10^-5 into
    // liambda, while --repair-mu goes unscaled into t.
    QCOMPARE(get_stage_params(STAGE_VOSST).liambda, 7 * 0.00001);
    QCOMPARE(get_stage_params(STAGE_VOSST).t, 0.5);
    QCOMPARE(get_test_time(), 10000000.0);

    // Group 2 repairs by its own exponential law, whatever law was chosen.
    parsed.options.assignment.gruppa = 2;
    // The store is filled again after the change of group; until then it still holds the values of
    // group 1.
    parsed.options.assignment.to_store();
    QCOMPARE(get_element_count(), std::int16_t(3));
    // The chosen kinds in the assignment are still normal for repair and Weibull for failure.
    // Storing replaces the repair kind, because the group fixes it, and leaves the failure kind
    // alone.
    QCOMPARE(get_dist_kind(STAGE_VOSST), DIST_EXP);
    QCOMPARE(get_dist_kind(STAGE_BEZOTKAZ), DIST_VEIB);
}

void Tst_batch_runner::liambda_is_printed_as_entered()
{
    // Both come back from the store's scaled rate one unit in the last place off.
    const QStringList options = {"--seed", "1", "--failure-lambda", "0.9", "--repair-lambda", "49"};
    const Batch_outcome text = batch(options);
    QVERIFY(text.out.contains("\nTime to failure: exponential, λ = 0.9 ×10^-5 1/h\n"
                              "Time to repair: exponential, λ = 49 ×10^-5 1/h\n"));
    const QString json = batch(options + QStringList{"--json"}).out;
    // The comma pins down the end of the number: 0.9000000000000001 would not match.
    QVERIFY(json.contains("\"lambda\": 0.9,"));
    QVERIFY(json.contains("\"lambda\": 49,"));
}

// Each row pairs a choice of laws with the two lines the command must print for them. The first
// row has laws the user may choose, the second a group that overrides the choice.
void Tst_batch_runner::laws_are_printed_as_the_group_gives_them_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("laws");
    // Texts list the Weibull scale t1 before the shape ν.
    QTest::newRow("chosen") << QStringList{"--failure-law", "weibull", "--failure-nu",   "2",
                                           "--failure-t1",  "100",     "--repair-law",   "norm",
                                           "--repair-t1",   "5",       "--repair-sigma", "1"}
                            << "Time to failure: Weibull, t1 = 100, ν = 2\n"
                               "Time to repair: normal, t1 = 5 h, σ = 1 h\n";
    // Whatever laws were chosen, the last element fails by its own law.
    QTest::newRow("fixed") << QStringList{"--group",         "2",       "--failure-law", "norm",
                                          "--repair-law",    "weibull", "--failure-nu",  "1",
                                          "--failure-t1",    "1000",    "--failure-t",   "900",
                                          "--failure-sigma", "100",     "--repair-mu",   "0.1"}
                           << "Time to failure: Weibull, t1 = 1000, ν = 1 (elements 1 and 2); "
                              "normal, t = 900 h, σ = 100 h (element 3)\n"
                              "Time to repair: exponential, μ = 0.1 1/h\n";
}

void Tst_batch_runner::laws_are_printed_as_the_group_gives_them()
{
    QFETCH(QStringList, options);
    QFETCH(QString, laws);
    const Batch_outcome text = batch(QStringList{"--seed", "1", "--time", "4"} + options);
    // The "h\n" in front is the end of the line before, so the laws must begin at the start of a
    // line and come right after one that ends in hours.
    QVERIFY2(text.out.contains("h\n" + laws), qPrintable(text.out));
}

// One row for each group, so the exact formula of each is held against its simulation.
void Tst_batch_runner::confidence_interval_contains_the_exact_availability_data()
{
    QTest::addColumn<int>("gruppa");
    QTest::newRow("group 0") << 0;
    QTest::newRow("group 1") << 1;
    QTest::newRow("group 2") << 2;
}

void Tst_batch_runner::confidence_interval_contains_the_exact_availability()
{
    QFETCH(int, gruppa);
    // The fixed seed makes the outcome repeatable. A 95 % interval misses the true value about
    // once in twenty seeds, so another seed, or another order of draws, can fail here without any
    // error in the formulas.
    const QJsonObject json =
        batch_json(long_run_assignment(gruppa) + QStringList{"--seed", "2025", "--runs", "30"});
    QCOMPARE(json["runs"].toArray().size(), 30);
    // The runs estimate the laws as they are drawn.
    QCOMPARE(json["exact_as_drawn"]["status"].toString(), "exact");
    const double exact = json["exact_as_drawn"]["availability"].toDouble();
    const QJsonObject availability = json["summary"]["availability"].toObject();
    const double low = availability["ci95_low"].toDouble();
    const double high = availability["ci95_high"].toDouble();
    QVERIFY2(low <= exact && exact <= high,
             qPrintable(QString("%1 outside [%2, %3]").arg(exact).arg(low).arg(high)));
    // An interval that proves something: narrower than a hundredth.
    QVERIFY(high - low < 0.01);
}

// Holds the printed exact values against known numbers, first where they exist and then where a
// law leaves them undefined.
void Tst_batch_runner::exact_values_stand_beside_the_figures()
{
    // MTTF 1000 h, MTTR 10 h: λ = 100 and 10000 in units of 10^-5.
    const Batch_outcome exact =
        batch({"--seed", "1", "--failure-lambda", "100", "--repair-lambda", "10000"});
    // The numbers agree with a system that is down when three equal elements are down together.
    // Each is down for 10 / 1010 = 0.00990099 of the time, the cube of that is 9.7·10^-7, and 1
    // less the cube is 0.99999903. With three repairs going on at once the system comes back after
    // 10 / 3 = 3.3333333 h on average.
    QVERIFY(line_starting(exact.out, "Availability: ")
                .endsWith("(exact 0.99999903, as drawn 0.99999903)"));
    QVERIFY(line_starting(exact.out, "Mean time to repair: ")
                .endsWith("(exact 3.3333333 h, as drawn 3.332711 h)"));

    // The textbook value of a normal law clamped at 0 is exact too.
    const Batch_outcome clamped = batch(
        {"--seed", "1", "--failure-law", "norm", "--failure-t1", "1000", "--failure-sigma", "500"});
    QVERIFY(line_starting(clamped.out, "Availability: ")
                .endsWith("(exact 0.24955442, as drawn 0.2495214)"));
    QVERIFY(!clamped.out.contains("approx"));

    // A repair rate of 0 is accepted as input: the figures are still printed, and the reason why
    // no exact value goes with them is told once on a line of its own.
    const Batch_outcome none = batch({"--seed", "1", "--repair-lambda", "0"});
    QVERIFY(line_starting(none.out, "Mean time to failure: ")
                .endsWith("(exact value does not apply, nor as drawn)"));
    QVERIFY(none.out.contains("\nExact values do not apply: exponential repair law with λ = 0: "
                              "its periods never end\n"));
    const QJsonObject json = batch_json({"--seed", "1", "--repair-lambda", "0"});
    QCOMPARE(json["exact"]["status"].toString(), "not_applicable");
    // A key that is missing would be undefined, not null, so this also checks that the field is
    // present.
    QVERIFY(json["exact"]["availability"].isNull());
}

void Tst_batch_runner::a_cut_short_run_is_reported()
{
    // Normal laws of mean 0 and deviation 0: every period has length 0.
    const QStringList stalled = {"--seed", "1", "--failure-law", "norm", "--repair-law", "norm"};
    const Batch_outcome outcome = batch(stalled);
    // Being cut short is a result to be reported, not an error, so the exit code stays 0.
    QCOMPARE(outcome.exit_code, 0);
    QVERIFY(outcome.out.contains("\nThe run was cut short at t = 0 h: the clock stalled"));
    // In a batch each run tells its own stop in JSON, while the text output gives one line that
    // counts the stopped runs and names the reason.
    const QJsonObject json = batch_json(stalled + QStringList{"--runs", "2"});
    const QJsonObject run = json["runs"].toArray().first().toObject();
    QCOMPARE(run["cut_short"].toBool(), true);
    QCOMPARE(run["stop"].toString(), "clock_stalled");
    // 0 / 0: JSON has no NaN.
    QVERIFY(run["availability"].isNull());
    QVERIFY(batch(stalled + QStringList{"--runs", "2"})
                .out.contains("\nRuns cut short: 2 of 2 (the clock stalled)\n"));
}

// Bad input must leave standard output empty, so that a script reading it cannot take an error for
// a result. Help is not an error: it goes to standard output with exit code 0.
void Tst_batch_runner::bad_input_is_one_line_and_exit_code_2()
{
    const Batch_outcome outcome = batch({"--seed", "1", "--runs", "-3"});
    QCOMPARE(outcome.exit_code, 2);
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(outcome.err,
             "homework-batch: --runs: expected an integer from 1 to 100000, got \"-3\"\n");
    const Batch_outcome help = batch({"--help"});
    QCOMPARE(help.exit_code, 0);
    QVERIFY(help.out.contains("--failure-lambda"));
}

// Runs a batch of three with a report and checks the closing line, the document's text and the
// pictures.
void Tst_batch_runner::report_is_written_with_its_pictures()
{
    QTemporaryDir fragments;
    QTemporaryDir out;
    write_fragments(fragments.path());
    const Batch_outcome outcome =
        batch({"--seed", "3", "--group", "1", "--runs", "3", "--report", out.path(), "--templates",
               fragments.path(), "--variant", "17", "--student", "Иванов", "--year", "2026"});
    QCOMPARE(outcome.exit_code, 0);
    QVERIFY(outcome.err.isEmpty());
    const QString document = QDir(out.path()).filePath("report/report.htm");
    QVERIFY(
        outcome.out.endsWith("\nReport written to " + QDir::toNativeSeparators(document) + "\n"));

    // The report holds the first run, the one a single run of the seed gives.
    const Batch_outcome single = batch({"--seed", "3", "--group", "1"});
    // The figure is taken as the printed text, field 4 of its line, because the document has to
    // show it in the same form.
    const QString t0 = line_starting(single.out, "Mean time to failure: ").section(' ', 4, 4);
    QFile file(document);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    // Since the fragments are just their names in brackets, this one string checks their order and
    // the values set between them: variant, group name with student, the default teacher, and
    // year.
    QVERIFY(text.startsWith("[report1_variant.txt]17[report2_gruppa_probel_fio.txt]ЛК7-102 Иванов"
                            "[report3_prep.txt]Вельдамов[report4_year.txt]2026"));
    QVERIFY(text.contains("[report15_img_logic.txt]logic2.png[report16_t0.txt]" + t0
                          + "[report17_tv.txt]"));

    for (const char *picture : {"report/1.png", "report/2.png"}) {
        // An image that is missing or cannot be read has size 0 × 0, so the comparison of sizes
        // also proves that the picture loads.
        const QImage image(QDir(out.path()).filePath(picture));
        QCOMPARE(image.size(), QSize(700, 420));
    }
    // The up histogram has green bars.
    const QImage up(QDir(out.path()).filePath("report/1.png"));
    bool green = false;
    // Scans one row of pixels, at height 300 of 420, and stops at the first pixel of the bars'
    // colour.
    for (int x = 0; x < up.width() && !green; ++x)
        green = up.pixelColor(x, 300) == QColor(0, 142, 0);
    QVERIFY(green);
    QVERIFY(!QImage(QDir(out.path()).filePath("report/logic2.png")).isNull());
}

// Covers two failures, a missing fragment and a folder that cannot be made. Both give exit code 1,
// which sets them apart from the 2 of bad input.
void Tst_batch_runner::report_that_cannot_be_written_gives_exit_code_1()
{
    QTemporaryDir fragments;
    QTemporaryDir out;
    write_fragments(fragments.path());
    QVERIFY(QFile::remove(QDir(fragments.path()).filePath("report8_table1-2_r_b.txt")));
    const Batch_outcome missing =
        batch({"--seed", "3", "--report", out.path(), "--templates", fragments.path()});
    QCOMPARE(missing.exit_code, 1);
    QCOMPARE(missing.err, "homework-batch: report not written: Ошибка чтения файла "
                          "report8_table1-2_r_b.txt (fragments from "
                              + QDir::toNativeSeparators(fragments.path()) + ")\n");
    // The simulation had already succeeded, so its figures are still printed, but without the line
    // that claims a report.
    QVERIFY(missing.out.contains("\nAvailability: "));
    QVERIFY(!missing.out.contains("Report written"));

    // A file where the report folder should be.
    QFile blocker(QDir(out.path()).filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The fragment removed above is still missing, yet the error expected below is about the
    // folder: the folder is dealt with before the fragments are read.
    const QString folder = QDir(out.path()).filePath("blocked");
    const Batch_outcome blocked =
        batch({"--seed", "3", "--report", folder, "--templates", fragments.path()});
    QCOMPARE(blocked.exit_code, 1);
    QCOMPARE(blocked.err, "homework-batch: --report: cannot create the folder "
                              + QDir::toNativeSeparators(folder + "/report") + "\n");
}

// Each row holds a way to spoil the folders after a good report and the error it must lead to. The
// spoiling is kept as a function because the temporary folders do not exist until the test itself
// runs.
void Tst_batch_runner::failed_report_leaves_the_earlier_one_data()
{
    QTest::addColumn<Folder_change>("change");
    // {report} and {fragments} stand for paths that are not known yet; the test replaces them.
    QTest::addColumn<QString>("error"); // with the folders of the report and of the fragments
    const auto make_folder = [](const QString &name) {
        // The name is captured by value: the function runs long after make_folder has returned,
        // when a reference to its argument would no longer be valid.
        return Folder_change([name](QDir report, QDir) {
            QVERIFY(report.remove(name));
            QVERIFY(report.mkdir(name));
        });
    };
    // Ends with the slash after {report}, so each row adds just the file's name and the reason.
    const QString write_error =
        "homework-batch: report not written: Ошибка при записи файла {report}/";
    QTest::newRow("missing fragment") << Folder_change(
        [](QDir, QDir fragments) { QVERIFY(fragments.remove("report13_table_end.txt")); })
                                      << "homework-batch: report not written: Ошибка чтения файла "
                                         "report13_table_end.txt (fragments from {fragments})";
    QTest::newRow("fragment is a folder")
        << Folder_change([](QDir, QDir fragments) {
               QVERIFY(fragments.remove("report1_variant.txt"));
               QVERIFY(fragments.mkdir("report1_variant.txt"));
           })
        << "homework-batch: report not written: Ошибка чтения файла report1_variant.txt (fragments "
           "from {fragments})";
    QTest::newRow("document is a folder")
        << make_folder("report.htm") << write_error + "report.htm: is not a regular file";
    QTest::newRow("up histogram is a folder")
        << make_folder("1.png") << write_error + "1.png: is not a regular file";
    QTest::newRow("down histogram is a folder")
        << make_folder("2.png") << write_error + "2.png: is not a regular file";
    // The rows name no group, so the starting one is used, and its structure picture is
    // logic1.png.
    QTest::newRow("structure picture is a folder")
        << make_folder("logic1.png") << write_error + "logic1.png: is not a regular file";
#ifdef Q_OS_UNIX
    // The link points at one of the fragments, so a write that followed it would change that
    // fragment, which the test would notice. The row is for Unix because QFile::link makes a
    // shortcut file on Windows, not a symbolic link.
    QTest::newRow("document is a link to a regular file")
        << Folder_change([](QDir report, QDir fragments) {
               QVERIFY(report.remove("report.htm"));
               QVERIFY(QFile::link(fragments.filePath("report1_variant.txt"),
                                   report.filePath("report.htm")));
           })
        << write_error + "report.htm: is a link";
#endif
}

// Writes a good report, spoils the folders, then asks for another report and checks that the
// failure leaves both folders untouched.
void Tst_batch_runner::failed_report_leaves_the_earlier_one()
{
    QFETCH(Folder_change, change);
    QFETCH(QString, error);
    QTemporaryDir fragments;
    QTemporaryDir out;
    write_fragments(fragments.path());
    QCOMPARE(report_of_seed("3", out.path(), fragments.path()), QString());
    const QString report = QDir(out.path()).filePath("report");
    change(QDir(report), QDir(fragments.path()));
    // A QVERIFY that fails inside change leaves just that function, so the test has to stop here
    // itself instead of going on with folders that were not spoiled as planned.
    if (QTest::currentTestFailed())
        return;
    // Taken after the change, so the states to be kept include the spoiled entry.
    const QMap<QString, QByteArray> before = folder_state(report);
    const QMap<QString, QByteArray> fragments_before = folder_state(fragments.path());

    // A different seed gives other histograms and another document, so a partly written new report
    // could not pass for the old one.
    const Batch_outcome failed =
        batch({"--seed", "4", "--report", out.path(), "--templates", fragments.path()});
    QCOMPARE(failed.exit_code, 1);
    // The slash is replaced together with {report} so that it too becomes the platform's own
    // separator.
    QCOMPARE(failed.err, error.replace("{report}/", QDir::toNativeSeparators(report + "/"))
                                 .replace("{fragments}", QDir::toNativeSeparators(fragments.path()))
                             + "\n");
    QVERIFY(failed.out.contains("\nAvailability: "));
    QVERIFY(!failed.out.contains("Report written"));
    QCOMPARE(folder_state(report), before);
    QCOMPARE(folder_state(fragments.path()), fragments_before);
}

// Pictures marked read-only must not stand in the way of a new report, unlike the folders and
// links of the failing cases.
void Tst_batch_runner::read_only_pictures_of_an_earlier_run_are_replaced()
{
    QTemporaryDir fragments;
    QTemporaryDir out;
    write_fragments(fragments.path());
    QCOMPARE(report_of_seed("3", out.path(), fragments.path()), QString());
    const QDir report(QDir(out.path()).filePath("report"));
    const QMap<QString, QByteArray> before = folder_state(report.path());
    QCOMPARE(before.keys(),
             (QStringList{"1.png", "2.png", "logic1.png", "report.htm", "run.json"}));
    for (const char *picture : {"1.png", "2.png", "logic1.png"})
        QVERIFY(QFile::setPermissions(report.filePath(picture),
                                      QFileDevice::ReadOwner | QFileDevice::ReadUser
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // Another seed, other histograms.
    QCOMPARE(report_of_seed("4", out.path(), fragments.path()), QString());
    const QMap<QString, QByteArray> after = folder_state(report.path());
    // The same names as before also mean that no temporary files are left beside the report.
    QCOMPARE(after.keys(), before.keys());
    QVERIFY(after["1.png"] != before["1.png"]);
    QVERIFY(after["2.png"] != before["2.png"]);
    QVERIFY(after["report.htm"] != before["report.htm"]);
    QCOMPARE(QImage(report.filePath("1.png")).size(), QSize(700, 420));
}

// A structure picture already in the folder is kept, whereas the histograms of an earlier run are
// replaced.
void Tst_batch_runner::teachers_structure_picture_is_kept()
{
    QTemporaryDir fragments;
    QTemporaryDir out;
    write_fragments(fragments.path());
    const QDir report(QDir(out.path()).filePath("report"));
    QVERIFY(QDir().mkpath(report.path()));
    // Plain text instead of an image, so a picture written over it is sure to differ. The folder
    // has to be made first, since no report has been written yet.
    QVERIFY(write_bytes(report.filePath("logic2.png"), "the teacher's picture"));
    const Batch_outcome outcome = batch(
        {"--seed", "3", "--group", "1", "--report", out.path(), "--templates", fragments.path()});
    QCOMPARE(outcome.exit_code, 0);
    const QMap<QString, QByteArray> after = folder_state(report.path());
    QCOMPARE(after.keys(), (QStringList{"1.png", "2.png", "logic2.png", "report.htm", "run.json"}));
    QCOMPARE(after.value("logic2.png"), "the teacher's picture");
    QVERIFY(after.value("report.htm").contains("logic2.png"));
}

// Takes away the right to write in the report folder and checks that the failed attempt leaves the
// files there as they were.
void Tst_batch_runner::unwritable_report_folder_leaves_the_earlier_report()
{
    QTemporaryDir fragments;
    QTemporaryDir out;
    // Read-only permissions do not stop such a user, so the failure this test waits for would not
    // happen.
    if (!permissions_bind(out.path()))
        QSKIP("this user writes in read-only folders (root, or a system without such permissions)");
    write_fragments(fragments.path());
    QCOMPARE(report_of_seed("3", out.path(), fragments.path()), QString());
    const QString report = QDir(out.path()).filePath("report");
    const QMap<QString, QByteArray> before = folder_state(report);
    const QFileDevice::Permissions writable = QFile::permissions(report);
    // The right to execute stays, because on Unix a folder cannot be entered without it and its
    // files could not be read for the comparison.
    QVERIFY(QFile::setPermissions(report, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const Batch_outcome failed =
        batch({"--seed", "4", "--report", out.path(), "--templates", fragments.path()});
    // Restored before the outcome is checked: a failed check leaves the test at once, and a folder
    // still read-only could not be emptied when the temporary folder is removed.
    QVERIFY(QFile::setPermissions(report, writable));
    QCOMPARE(failed.exit_code, 1);
    // The error names 1.png, the first file whose writing fails. What follows the colon is the
    // system's own reason, so just the beginning is compared.
    QVERIFY2(failed.err.startsWith("homework-batch: report not written: Ошибка при записи файла "
                                   + report + "/1.png: "),
             qPrintable(failed.err));
    QCOMPARE(folder_state(report), before);
}

// Makes the main function that creates the application object and runs the tests. The moc file has
// to be included after it because a class with Q_OBJECT defined in a source file needs its
// generated code in the same file.
QTEST_MAIN(Tst_batch_runner)
#include "tst_batch_runner.moc"
