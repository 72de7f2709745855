/*
 * Checks how the batch program turns its command line into options, and what it answers to bad
 * values and to a request for help. Most tests call parse_batch_options directly and look at the
 * outcome, the text and the filled options; one also compares the output of whole runs. Ranges,
 * start values and descriptions come from the parameter_inputs and time_exponent_input tables, so
 * the expected texts follow when a table changes. Limits written here as plain numbers, such as
 * those of runs, threads and years, have to be changed by hand.
 */
#include "Batch_runner.h"
#include "model/inputs.h"
#include "simulation/Batch_options.h"
#include "usable_cpus.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Puts the program's name first, as in a real argument list, where the first entry is not an
// option.
Batch_parse parse(const QStringList &options)
{
    return parse_batch_options(QStringList{"homework-batch"} + options);
}

// Returns a reference into the table, found by the option's name without its dashes. An unknown
// name is a mistake in the test itself and ends the program, as there is no input to return.
const Input &input_of(const QString &option)
{
    for (const Input &input : parameter_inputs)
        if (option == QLatin1String(input.option))
            return input;
    qFatal("no input %s", qPrintable(option));
}

// The parameter as its option gives it, in the option's units.
double given_value(const Assignment &assignment, const Input &input)
{
    // stage_member gives a pointer to the member that the input fills, which is applied to the
    // parameters of the input's stage. One function can so read any parameter of the table.
    const double stored = assignment.params[input.stage].*stage_member(input.field);
    // Rates are stored in 1/h but typed in units of liambda_unit, so they are turned back: 100
    // typed is stored as 0.001 and read here as 100. Other parameters are stored as typed.
    return input.scale == liambda_unit ? entered_liambda(stored) : stored;
}

// "0 to 1000000": the range an option's error line and help state.
QString range_of(const Input &input)
{
    // The 'f' format without decimals keeps a large limit as 1000000; the default format would
    // print 1e+06 and not match the message.
    return QString("%1 to %2").arg(input.min, 0, 'f', 0).arg(input.max, 0, 'f', 0);
}

QString expected_number(const QString &option)
{
    return "expected a number from " + range_of(input_of(option));
}

QString expected_time()
{
    return QString("expected an integer from %1 to %2")
        .arg(time_exponent_input.min)
        .arg(time_exponent_input.max);
}

} // namespace

// The data slots give the rows for the tests of the same name. Good and bad values are listed by
// hand, while the range test makes its rows from the table of inputs.
class Tst_batch_options : public QObject
{
    Q_OBJECT

private slots:
    void no_options_give_the_main_windows_starting_assignment();
    void good_values_data();
    void good_values();
    void bad_values_data();
    void bad_values();
    void each_parameter_takes_its_range_data();
    void each_parameter_takes_its_range();
    void help_explains_every_option();
    void negative_zero_means_zero_data();
    void negative_zero_means_zero();
    void entered_liambda_is_the_typed_value_data();
    void entered_liambda_is_the_typed_value();
};

// An empty command line must be a valid run, with each parameter at the start value of its input.
void Tst_batch_options::no_options_give_the_main_windows_starting_assignment()
{
    const Batch_parse parsed = parse({});
    QCOMPARE(parsed.outcome, Batch_parse::Run);
    const Batch_options &options = parsed.options;
    const Assignment &assignment = options.assignment;
    QCOMPARE(assignment.gruppa, 0);
    QCOMPARE(assignment.element_count, std::int16_t(3));
    QCOMPARE(assignment.kinds[STAGE_BEZOTKAZ], DIST_EXP);
    QCOMPARE(assignment.kinds[STAGE_VOSST], DIST_EXP);
    for (const Input &input : parameter_inputs)
        QCOMPARE(given_value(assignment, input), input.start);
    QCOMPARE(options.time_exponent, time_exponent_input.start);
    // The exponent and the test time are stored separately and must agree: an exponent of n means
    // 10^n hours.
    QCOMPARE(assignment.test_time, std::pow(10.0, time_exponent_input.start));
    QCOMPARE(options.runs, 1);
    // The default follows the CPUs that this process may use, up to the limit that the option
    // itself has.
    QCOMPARE(options.threads, std::min(usable_cpus(), batch_max_threads));
    // Whether a seed was given is kept apart from its value, because 0 is itself a valid seed.
    QVERIFY(!options.has_seed);
    QVERIFY(!options.json);
    QVERIFY(options.report_dir.isEmpty());
    QCOMPARE(options.variant, 1);
    QCOMPARE(options.year, 2012);
    QCOMPARE(options.teacher, "Вельдамов");
}

// Each row reads back the one value that its options set.
void Tst_batch_options::good_values_data()
{
    // The field names a key of the table in good_values, and the expected value is the text that
    // this key must give.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("group by index") << QStringList{"--group", "2"} << "gruppa"
                                    << "2";
    // A group can be given by its index or by its caption, and the caption in either case of
    // letters; the result is the index.
    QTest::newRow("group by caption") << QStringList{"-g", "ЛК7-102"} << "gruppa"
                                      << "1";
    QTest::newRow("group caption in lower case") << QStringList{"--group", "лк7-103"} << "gruppa"
                                                 << "2";
    // Laws are given by name and read back as the number of their enumerator: 1 for norm and 2 for
    // weibull.
    QTest::newRow("failure law") << QStringList{"--failure-law", "weibull"} << "failure-law"
                                 << "2";
    QTest::newRow("repair law") << QStringList{"--repair-law", "norm"} << "repair-law"
                                << "1";
    QTest::newRow("exponent notation") << QStringList{"--failure-t1", "1e3"} << "failure-t1"
                                       << "1000";
    QTest::newRow("zero") << QStringList{"--repair-mu", "0"} << "repair-mu"
                          << "0";
    QTest::newRow("fraction") << QStringList{"--failure-sigma", "0.125"} << "failure-sigma"
                              << "0.125";
    // The ends of the time range are taken from the table, so these rows still test the edges
    // after the range is changed.
    const QString shortest = QString::number(time_exponent_input.min);
    const QString longest = QString::number(time_exponent_input.max);
    QTest::newRow("shortest time") << QStringList{"--time", shortest} << "time" << shortest;
    QTest::newRow("longest time") << QStringList{"-n", longest} << "time" << longest;
    // 2^64 - 1, the largest value of the 64-bit seed. A parser that went through a signed number
    // or a double would lose it.
    QTest::newRow("largest seed") << QStringList{"--seed", "18446744073709551615"} << "seed"
                                  << "18446744073709551615";
    QTest::newRow("seed 0") << QStringList{"--seed", "0"} << "seed"
                            << "0";
    QTest::newRow("most runs") << QStringList{"--runs", "100000"} << "runs"
                               << "100000";
    QTest::newRow("one thread") << QStringList{"--threads", "1"} << "threads"
                                << "1";
    QTest::newRow("most threads") << QStringList{"--threads", "1024"} << "threads"
                                  << "1024";
    QTest::newRow("json") << QStringList{"--json"} << "json"
                          << "1";
    QTest::newRow("report") << QStringList{"--report", "out"} << "report"
                            << "out";
    QTest::newRow("variant") << QStringList{"--variant", "42"} << "variant"
                             << "42";
    QTest::newRow("year") << QStringList{"--year", "2042"} << "year"
                          << "2042";
    // A repeated option is no error: the later value replaces the earlier one.
    QTest::newRow("last one wins") << QStringList{"--time", "4", "--time", "6"} << "time"
                                   << "6";
}

void Tst_batch_options::good_values()
{
    QFETCH(QStringList, options);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const Batch_parse parsed = parse(options);
    QCOMPARE(parsed.outcome, Batch_parse::Run);
    // A successful parse leaves the text empty; it is used for error lines and for help.
    QVERIFY(parsed.text.isEmpty());
    const Batch_options &given = parsed.options;
    const Assignment &assignment = given.assignment;
    const Stage_params &failure = assignment.params[STAGE_BEZOTKAZ];
    const Stage_params &repair = assignment.params[STAGE_VOSST];
    // All fields are turned into text up front, and the row picks one by name. A seed that was not
    // given reads as "none", so the row for seed 0 cannot pass by a default of 0. Numbers are
    // printed with six significant digits, enough for the rows above.
    const QHash<QString, QString> read = {
        {"gruppa", QString::number(assignment.gruppa)},
        {"failure-law", QString::number(assignment.kinds[STAGE_BEZOTKAZ])},
        {"repair-law", QString::number(assignment.kinds[STAGE_VOSST])},
        {"failure-t1", QString::number(failure.t1)},
        {"failure-sigma", QString::number(failure.sigma)},
        {"repair-mu", QString::number(repair.t)},
        {"time", QString::number(given.time_exponent)},
        {"seed", given.has_seed ? QString::number(given.seed) : "none"},
        {"runs", QString::number(given.runs)},
        {"threads", QString::number(given.threads)},
        {"json", QString::number(given.json)},
        {"report", given.report_dir},
        {"variant", QString::number(given.variant)},
        {"year", QString::number(given.year)},
    };
    // A name that is not in the table gives an empty string, which matches no row, so a misspelt
    // field fails.
    QCOMPARE(read.value(field), expected);
}

// Each row gives the complete error line: the program's name, the option, what was expected and
// the value as typed. A change in the wording of a message has to be repeated here.
void Tst_batch_options::bad_values_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");

    QTest::newRow("group 3") << QStringList{"--group", "3"}
                             << "homework-batch: --group: expected 0, 1, 2, ЛК7-101, ЛК7-102 or "
                                "ЛК7-103, got \"3\"";
    QTest::newRow("unknown law") << QStringList{"--failure-law", "gamma"}
                                 << "homework-batch: --failure-law: expected exp, norm or weibull, "
                                    "got \"gamma\"";
    // Unlike groups, laws are not taken by their number.
    QTest::newRow("repair law by number") << QStringList{"--repair-law", "1"}
                                          << "homework-batch: --repair-law: expected exp, norm or "
                                             "weibull, got \"1\"";
    QTest::newRow("negative") << QStringList{"--failure-sigma", "-1"}
                              << "homework-batch: --failure-sigma: "
                                     + expected_number("failure-sigma") + ", got \"-1\"";
    // "nan" and "inf" are texts that Qt itself converts to doubles, so a successful conversion is
    // not enough. NaN also compares false with both ends of a range, and a test for being too
    // small or too large alone would let it through.
    QTest::newRow("not a number") << QStringList{"--repair-nu", "nan"}
                                  << "homework-batch: --repair-nu: " + expected_number("repair-nu")
                                         + ", got \"nan\"";
    QTest::newRow("infinite") << QStringList{"--failure-t", "inf"}
                              << "homework-batch: --failure-t: " + expected_number("failure-t")
                                     + ", got \"inf\"";
    // Numbers take a decimal point whatever the user's locale.
    QTest::newRow("decimal comma")
        << QStringList{"--repair-t1", "1,5"}
        << "homework-batch: --repair-t1: " + expected_number("repair-t1") + ", got \"1,5\"";
    const QString time = "homework-batch: --time: " + expected_time() + ", got ";
    // One step beyond either end, worked out from the table, so that these rows stay just outside
    // when the range is changed.
    const QString too_short = QString::number(time_exponent_input.min - 1);
    const QString too_long = QString::number(time_exponent_input.max + 1);
    QTest::newRow("time too short")
        << QStringList{"--time", too_short} << time + '"' + too_short + '"';
    QTest::newRow("time too long")
        << QStringList{"--time", too_long} << time + '"' + too_long + '"';
    QTest::newRow("time 5.5") << QStringList{"--time", "5.5"} << time + "\"5.5\"";
    const QString seed =
        "homework-batch: --seed: expected an integer from 0 to 18446744073709551615, got ";
    QTest::newRow("negative seed") << QStringList{"--seed", "-1"} << seed + "\"-1\"";
    // This is 2^64, one more than the largest seed; it must be refused and not wrap round to 0.
    QTest::newRow("seed beyond 64 bits")
        << QStringList{"--seed", "18446744073709551616"} << seed + "\"18446744073709551616\"";
    QTest::newRow("seed of letters") << QStringList{"--seed", "abc"} << seed + "\"abc\"";
    QTest::newRow("no runs") << QStringList{"--runs", "0"}
                             << "homework-batch: --runs: expected an integer from 1 to 100000, got "
                                "\"0\"";
    QTest::newRow("too many runs") << QStringList{"--runs", "100001"}
                                   << "homework-batch: --runs: expected an integer from 1 to "
                                      "100000, got \"100001\"";
    QTest::newRow("no threads") << QStringList{"--threads", "0"}
                                << "homework-batch: --threads: expected an integer from 1 to 1024, "
                                   "got \"0\"";
    QTest::newRow("too many threads") << QStringList{"--threads", "1025"}
                                      << "homework-batch: --threads: expected an integer from 1 to "
                                         "1024, got \"1025\"";
    QTest::newRow("threads of letters") << QStringList{"--threads", "all"}
                                        << "homework-batch: --threads: expected an integer from 1 "
                                           "to 1024, got \"all\"";
    // An empty folder name is refused, since a default of no report is also stored as an empty
    // string and the two could not be told apart.
    QTest::newRow("empty report folder")
        << QStringList{"--report", ""} << "homework-batch: --report: expected a folder, got \"\"";
    QTest::newRow("variant 43") << QStringList{"--variant", "43"}
                                << "homework-batch: --variant: expected an integer from 1 to 42, "
                                   "got \"43\"";
    QTest::newRow("year 2011") << QStringList{"--year", "2011"}
                               << "homework-batch: --year: expected an integer from 2012 to 2042, "
                                  "got \"2011\"";
    // The sentence in the middle is the one Qt's command line parser gives; the program's name and
    // the pointer to --help stand around it.
    QTest::newRow("unknown option")
        << QStringList{"--lambda", "5"} << "homework-batch: Unknown option 'lambda'. (see --help)";
    QTest::newRow("missing value")
        << QStringList{"--time"} << "homework-batch: Missing value after '--time'. (see --help)";
    QTest::newRow("positional argument")
        << QStringList{"5"}
        << "homework-batch: unexpected argument \"5\": all input is given as options (see --help)";
}

void Tst_batch_options::bad_values()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    const Batch_parse parsed = parse(options);
    QCOMPARE(parsed.outcome, Batch_parse::Error);
    QCOMPARE(parsed.text, error);
}

// Every parameter takes the ends of its range, as the main window's box
// does, and refuses what lies beyond them.
void Tst_batch_options::each_parameter_takes_its_range_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    for (const Input &input : parameter_inputs) {
        // The array owns the name for as long as the lambda uses it; addRow copies the finished
        // row name.
        const QByteArray name(input.option);
        // Values are written with one decimal and no exponent, so half a unit beyond an end stays
        // visible: for a range of 0 to 1000000 the refused texts are "-0.5" and "1000000.5".
        const auto row = [&](const char *which, double value, bool taken) {
            QTest::addRow("%s %s", name.constData(), which)
                << QString(name) << QString::number(value, 'f', 1) << taken;
        };
        row("at its bottom", input.min, true);
        row("at its top", input.max, true);
        // Half a unit suffices to be outside, and shows that the value is not rounded to a whole
        // number before it is checked.
        row("below its bottom", input.min - 0.5, false);
        row("above its top", input.max + 0.5, false);
    }
}

void Tst_batch_options::each_parameter_takes_its_range()
{
    QFETCH(QString, option);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    const Batch_parse parsed = parse({"--" + option, typed});
    if (!taken) {
        QCOMPARE(parsed.outcome, Batch_parse::Error);
        // The error must name the same range that the table holds and repeat the text exactly as
        // typed.
        QCOMPARE(parsed.text, "homework-batch: --" + option + ": " + expected_number(option)
                                  + ", got \"" + typed + '"');
        return;
    }
    QCOMPARE(parsed.outcome, Batch_parse::Run);
    // Read back in the option's own units, so for a rate this also covers the way to 1/h and back.
    QCOMPARE(given_value(parsed.options.assignment, input_of(option)), typed.toDouble());
}

void Tst_batch_options::help_explains_every_option()
{
    for (const QString &option : {QString("--help"), QString("-h")}) {
        // Help is asked for after another option, and must still be the outcome in place of a run.
        const Batch_parse parsed = parse({"--time", "9", option});
        QCOMPARE(parsed.outcome, Batch_parse::Help);
        const QString &help = parsed.text;
        // "--failure-t " ends in a space because "--failure-t1" contains the shorter name and
        // would satisfy the search without it.
        for (const char *name :
             {"--group",         "--failure-law",   "--repair-law",   "--failure-lambda",
              "--failure-t1",    "--failure-sigma", "--failure-nu",   "--failure-t ",
              "--repair-lambda", "--repair-t1",     "--repair-sigma", "--repair-nu",
              "--repair-mu",     "--time",          "--seed",         "--runs",
              "--threads",       "--report",        "--templates",    "--variant",
              "--student",       "--teacher",       "--year",         "--json"})
            QVERIFY2(help.contains(QLatin1String(name)), name);
        QVERIFY(help.contains("Examples:\n  homework-batch "));
        // The help text is wrapped into columns. simplified() turns each stretch of white space
        // into one space, so the sentences are found wherever their lines break.
        QVERIFY(help.simplified().contains(QString("10^n hours, n from %1 to %2 (default %3).")
                                               .arg(time_exponent_input.min)
                                               .arg(time_exponent_input.max)
                                               .arg(time_exponent_input.start)));
        // Each parameter's line: its description, range and start value.
        for (const Input &input : parameter_inputs)
            QVERIFY2(help.simplified().contains(
                         QString("--%1 <x> %2 (%3, default %4).")
                             .arg(input.option, input.description, range_of(input))
                             .arg(input.start)),
                     input.option);
        QVERIFY(help.simplified().contains(
            QString("1 to 1024 (default %1, the CPUs this process may use")
                .arg(available_cores())));
    }
}

// Bit for bit: the store's rate turned back must print as it was typed.
void Tst_batch_options::negative_zero_means_zero_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("failure λ") << "--failure-lambda";
    QTest::newRow("repair λ") << "--repair-lambda";
    QTest::newRow("failure σ") << "--failure-sigma";
}

// "-0" is the same assignment as "0": a rate of -0 would make every period
// of length 0 and the availability 0 instead of 1.
void Tst_batch_options::negative_zero_means_zero()
{
    QFETCH(QString, option);
    const Batch_parse parsed = parse({option, "-0"});
    QCOMPARE(parsed.outcome, Batch_parse::Run);
    // -0.0 == 0.0 is true, so an ordinary comparison could not see the sign; signbit does. Both
    // stages are gone through, not only the one the option sets.
    for (const Stage_params &params : parsed.options.assignment.params)
        for (double value : {params.niu, params.t, params.liambda, params.sigma, params.t1})
            QVERIFY(!std::signbit(value));
    // Seed and test time are fixed, so the two outputs can differ only through the sign of the
    // zero.
    const QStringList run = {"homework-batch", "--seed", "5", "--time", "4"};
    QCOMPARE(run_batch(run + QStringList{option, "-0"}).out,
             run_batch(run + QStringList{option, "0"}).out);
}

void Tst_batch_options::entered_liambda_is_the_typed_value_data()
{
    QTest::addColumn<QString>("typed");
    // Typed texts that are hard to get back exactly: most have no exact binary form once
    // multiplied by the unit, and one has fifteen decimals. 0 is the case where a relative
    // correction has nothing to work on.
    for (const char *typed : {"0.9", "49", "1e7", "1e6", "123.456", "0.123456789012345", "5", "0"})
        QTest::newRow(typed) << QString(typed);
}

void Tst_batch_options::entered_liambda_is_the_typed_value()
{
    QFETCH(QString, typed);
    const double value = typed.toDouble();
    // Multiplying by liambda_unit rounds, and a plain division could come back one bit beside the
    // typed value. entered_liambda must give the very double that the text stands for.
    const double shown = entered_liambda(value * liambda_unit);
    // Compared with == because QCOMPARE would accept a value that is only close; a failure prints
    // 17 digits, which shows even the last bit.
    QVERIFY2(shown == value, qPrintable(QString::number(shown, 'g', 17)));
}

QTEST_GUILESS_MAIN(Tst_batch_options)
#include "tst_batch_options.moc"
