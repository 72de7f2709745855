/*
 * Builds the list of command options that take a value, each paired with its help text, the
 * English and Russian wording of what was expected, and a function that writes the value into
 * Batch_options. Constant tables describe the integer and text options, and two local helpers turn
 * an entry into a list element; the group, laws, parameters and seed get readers of their own.
 * Readers made from a table entry keep a reference to it, so the entry must live as long as the
 * list. A reader only returns false on a bad value and leaves the message to its caller.
 */
#include "Value_option.h"

#include "model/Task_params.h"
#include "model/assignment_options.h"
#include "model/groups.h"
#include "model/laws.h"

#include <algorithm>
#include <cmath>

namespace {

// Ties an option's name to a stage, which is also the index into the assignment's kinds that the
// option's reader writes.
struct Law_option
{
    const char *name;
    Stage stage;
    const char *description;
};

const Law_option law_option_texts[] = {
    {law_options[STAGE_BEZOTKAZ], STAGE_BEZOTKAZ, "Law of the time to failure"},
    {law_options[STAGE_VOSST], STAGE_VOSST, "Law of the time to repair"},
};

// The description's %1, %2 and %3 are the range and the default.
struct Integer_option
{
    const char *short_name; // or nullptr
    const char *name;
    const char *value_name;
    int min;
    int max;
    // A member pointer serves twice: it takes the default for the help from a fresh Batch_options,
    // and it tells the reader which field to set.
    int Batch_options::*field;
    const char *description;
};

const Integer_option time_exponent_option = {"n",
                                             time_option,
                                             "n",
                                             time_exponent_input.min,
                                             time_exponent_input.max,
                                             &Batch_options::time_exponent,
                                             "Test time 10^n hours, n from %1 to %2 (default %3)."};
const Integer_option runs_option = {
    nullptr,
    "runs",
    "N",
    1,
    batch_max_runs,
    &Batch_options::runs,
    "Independent runs, each from its own stream of the seed, %1 to %2 (default %3); more than "
    "one prints each "
    "figure's mean and 95 % confidence interval."};
const Integer_option threads_option = {
    nullptr,
    "threads",
    "K",
    1,
    batch_max_threads,
    &Batch_options::threads,
    "Runs at once, each on a thread of its own, %1 to %2 (default %3, the CPUs this process "
    "may use: all cores unless its affinity is narrowed, e.g. by taskset); "
    "the results are the same for any number."};
const Integer_option variant_option = {nullptr,
                                       "variant",
                                       "N",
                                       1,
                                       42,
                                       &Batch_options::variant,
                                       "Report: variant number, %1 to %2 (default %3)."};
const Integer_option year_option = {
    nullptr, "year", "N", 2012, 2042, &Batch_options::year, "Report: year, %1 to %2 (default %3)."};

struct Text_option
{
    const char *name;
    // Also picks the expected text: FILE gives "a file", and another value name gives "a folder".
    const char *value_name;
    QString Batch_options::*field;
    // Set for the FILE options too: where it is set an empty value is refused, while a student's
    // or teacher's name may be empty.
    bool folder; // a folder must be named
    const char *description;
};

const Text_option report_option = {
    "report", "DIR", &Batch_options::report_dir, true,
    "Writes the report of the (first) run into DIR/report: report.htm, 1.png, 2.png."};
const Text_option templates_option = {
    "templates", "DIR", &Batch_options::templates_dir, true,
    "Folder of the report's fragment files (default: the "
    "current folder if it holds report1_variant.txt, else the set built into the program)."};
const Text_option student_option = {"student", "name", &Batch_options::student, false,
                                    "Report: the student's name (default empty)."};
const Text_option teacher_option = {"teacher", "name", &Batch_options::teacher, false,
                                    "Report: the teacher's name (default Вельдамов)."};
const Text_option variants_option = {
    "variants", "FILE", &Batch_options::variants_file, true,
    "Grades a table of variants, CSV with a header row of option names without the dashes "
    "(any option above but threads, report and templates) and optionally reported-kg, "
    "reported-t0, reported-tv: each row is run with --runs (default 200 here), and each "
    "reported figure is judged against the row's single runs. A bad row is marked and the "
    "others go on."};
const Text_option out_option = {
    "out", "FILE", &Batch_options::out_file, true,
    "With --variants: writes the table of results to FILE, whole or not at all (default: "
    "standard output)."};

// Options of the command as a whole, which a table's row does not set.
const char *const untabled_options[] = {threads_option.name, report_option.name,
                                        templates_option.name, variants_option.name,
                                        out_option.name};

// "a, b or c", for two values or more, with the language's "or".
QString one_of(QStringList values, const QString &or_word = "or")
{
    // The list is this call's own copy, so taking its last value leaves the caller's list whole.
    // It must not be empty, since takeLast needs an element. The values 0, 1, 2 become "0, 1 or
    // 2".
    const QString last = values.takeLast();
    return values.join(", ") + " " + or_word + " " + last;
}

QStringList group_numbers()
{
    // Counts from 0 to group_count - 1, as group_captions does, so the help and the expected texts
    // offer a number and a caption for the same groups.
    QStringList numbers;
    for (std::int32_t gruppa = 0; gruppa < group_count; ++gruppa)
        numbers.append(QString::number(gruppa));
    return numbers;
}

QStringList group_captions()
{
    QStringList captions;
    for (std::int32_t gruppa = 0; gruppa < group_count; ++gruppa)
        captions.append(group_caption(gruppa));
    return captions;
}

QStringList law_keys()
{
    // Follows law_table, so a law added there turns up in the help and in the expected texts
    // without a change here.
    QStringList keys;
    for (const Law_facts &law : law_table)
        keys.append(QLatin1String(law.key));
    return keys;
}

// Accepts a whole number within min and max, both included, and leaves number untouched otherwise.
// toInt also clears ok for text that overflows an int. With the bounds 1 and 42, "42" is stored,
// while "43" and "4x" are refused and the field keeps what it held.
bool parse_integer(const QString &value, int min, int max, int &number)
{
    bool ok = false;
    const int parsed = value.toInt(&ok);
    if (!ok || parsed < min || parsed > max)
        return false;
    number = parsed;
    return true;
}

// Built once: a table's every row reads its cells through it.
std::vector<Value_option> built_value_options()
{
    // The help's defaults for the integers, the group and the laws are read from this fresh
    // object, so they follow Batch_options when it changes; those of the parameters come from
    // input.start.
    const Batch_options start;
    std::vector<Value_option> list;
    // Each chained arg fills the lowest marker left, so the order must stay min, max, default: the
    // variant's text becomes "variant number, 1 to 42" with the default after it.
    const auto add_integer = [&](const Integer_option &integer) {
        QStringList names{integer.name};
        // The short name goes in front because tabled recognises an option by the last of its
        // names.
        if (integer.short_name)
            names.prepend(integer.short_name);
        list.push_back({QCommandLineOption(names,
                                           QString(integer.description)
                                               .arg(integer.min)
                                               .arg(integer.max)
                                               .arg(start.*integer.field),
                                           integer.value_name),
                        QString("an integer from %1 to %2").arg(integer.min).arg(integer.max),
                        QString("целое число от %1 до %2").arg(integer.min).arg(integer.max),
                        [&integer](const QString &value, Batch_options &options) {
                            // The reader runs long after this helper has returned. Its reference
                            // stays good because it refers to the constant passed in, so
                            // add_integer must not be given a temporary or a local entry.
                            return parse_integer(value, integer.min, integer.max,
                                                 options.*integer.field);
                        }});
    };
    // As with add_integer, the reader keeps a reference to the entry, which must therefore be one
    // of the constants above.
    const auto add_text = [&](const Text_option &text) {
        list.push_back({QCommandLineOption(text.name, text.description, text.value_name),
                        QString(text.value_name) == "FILE" ? "a file" : "a folder",
                        QString(text.value_name) == "FILE" ? "файл" : "папка",
                        [&text](const QString &value, Batch_options &options) {
                            // The value is stored before it is judged, so a refused empty value
                            // has already replaced the field.
                            options.*text.field = value;
                            return !text.folder || !value.isEmpty();
                        }});
    };

    // The group may be named by number or by caption, so both lists go into the help and into the
    // expected texts.
    list.push_back({QCommandLineOption({"g", group_option},
                                       "Study group: " + group_numbers().join(", ") + " or "
                                           + group_captions().join(", ")
                                           + QString(" (default %1).").arg(start.assignment.gruppa),
                                       "group"),
                    one_of(group_numbers() + group_captions()),
                    one_of(group_numbers() + group_captions(), "или"),
                    [](const QString &value, Batch_options &options) {
                        return read_group(value, options.assignment);
                    }});
    // The loop variable must stay a reference: the reader captures it, and a copy would be gone
    // after the iteration, while the array's entry lives on.
    for (const Law_option &law : law_option_texts)
        list.push_back({QCommandLineOption(law.name,
                                           QString("%1, groups 0 and 1: %2 (default %3).")
                                               .arg(law.description, one_of(law_keys()),
                                                    law_key(start.assignment.kinds[law.stage])),
                                           "law"),
                        one_of(law_keys()), one_of(law_keys(), "или"),
                        [&law](const QString &value, Batch_options &options) {
                            return read_law(value, options.assignment.kinds[law.stage]);
                        }});
    // Here too the reader captures the entry of parameter_inputs itself and not a copy. Several
    // inputs may share a stage, since each reader passes its own input along with the stage's
    // parameters.
    for (const Input &input : parameter_inputs) {
        // Fixed notation without decimals keeps large bounds readable: a million prints as
        // 1000000, where the default format would give 1e+06.
        const QString range =
            QString("%1 to %2").arg(input.min, 0, 'f', 0).arg(input.max, 0, 'f', 0);
        list.push_back(
            {QCommandLineOption(
                 input.option,
                 QString("%1 (%2, default %3).").arg(input.description, range).arg(input.start),
                 "x"),
             "a number from " + range,
             QString("число от %1 до %2").arg(input.min, 0, 'f', 0).arg(input.max, 0, 'f', 0),
             [&input](const QString &value, Batch_options &options) {
                 return read_parameter(value, input, options.assignment.params[input.stage]);
             }});
    }
    add_integer(time_exponent_option);
    list.push_back({QCommandLineOption("seed",
                                       "Seed of the random sequence, 0 to 18446744073709551615 "
                                       "(default: from the clock; the seed used is printed).",
                                       "N"),
                    "an integer from 0 to 18446744073709551615",
                    "целое число от 0 до 18446744073709551615",
                    [](const QString &value, Batch_options &options) {
                        // The seed spans the unsigned 64-bit range, too wide for add_integer and
                        // its int fields. A minus sign is refused explicitly, also after leading
                        // spaces, whatever the conversion makes of it. has_seed ends up false on a
                        // refusal, so seed counts only together with it.
                        bool ok = false;
                        options.seed = value.toULongLong(&ok);
                        options.has_seed = ok && !value.trimmed().startsWith('-');
                        return options.has_seed;
                    }});
    add_integer(runs_option);
    add_integer(threads_option);
    add_text(report_option);
    add_text(templates_option);
    add_integer(variant_option);
    add_text(student_option);
    add_text(teacher_option);
    add_integer(year_option);
    add_text(variants_option);
    add_text(out_option);
    return list;
}

} // namespace

const std::vector<Value_option> &value_options()
{
    // A local static is built on the first call, and just once even if several threads make that
    // call together. The list is constant afterwards, so references to its elements stay valid.
    static const std::vector<Value_option> list = built_value_options();
    return list;
}

// Compares the text of the option's last name, the long one, with the excluded names. An option
// missing from untabled_options counts as allowed in a table, so a new option of the command as a
// whole must be added there.
bool tabled(const QCommandLineOption &option)
{
    return !std::ranges::any_of(untabled_options, [&](const char *name) {
        return option.names().last() == QLatin1String(name);
    });
}
