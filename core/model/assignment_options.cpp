/*
 * Translates between an Assignment and option names with text values. Reading goes through
 * read_assignment_option, which finds the name and hands the value to the matching reader; writing
 * goes through assignment_options, whose result batch_command joins into a command line.
 * parameter_text ties the two directions together by testing its candidates with read_parameter,
 * so a change to that reader also changes what is written.
 */
#include "assignment_options.h"

#include "groups.h"
#include "laws.h"

#include <QLocale>

#include <cmath>

bool read_group(const QString &value, Assignment &assignment)
{
    for (std::int32_t gruppa = 0; gruppa < group_count; ++gruppa) {
        // The number must match digit for digit, so 01 is refused; the assignment is untouched
        // until a group matches.
        if (value == QString::number(gruppa)
            || value.compare(group_caption(gruppa), Qt::CaseInsensitive) == 0) {
            assignment.gruppa = gruppa;
            assignment.element_count = static_cast<std::int16_t>(elements_in_group(gruppa));
            return true;
        }
    }
    return false;
}

bool read_law(const QString &value, Dist_kind &kind)
{
    for (const Law_facts &law : law_table) {
        if (value.compare(QLatin1String(law.key), Qt::CaseInsensitive) == 0) {
            kind = law.kind;
            return true;
        }
    }
    return false;
}

bool read_parameter(const QString &value, const Input &input, Stage_params &params)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < input.min || number > input.max)
        return false;
    params.*stage_member(input.field) = without_negative_zero(number) * input.scale;
    return true;
}

bool read_assignment_option(const Option_value &option, Assignment &assignment)
{
    if (option.name == QLatin1String(group_option))
        return read_group(option.value, assignment);
    for (Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        if (option.name == QLatin1String(law_options[std::size_t(stage)]))
            return read_law(option.value, assignment.kinds[stage]);
    }
    for (const Input &input : parameter_inputs) {
        if (option.name == QLatin1String(input.option))
            return read_parameter(option.value, input, assignment.params[input.stage]);
    }
    if (option.name == QLatin1String(time_option)) {
        bool ok = false;
        const int exponent = option.value.toInt(&ok);
        if (!ok || exponent < time_exponent_input.min || exponent > time_exponent_input.max)
            return false;
        assignment.test_time = test_time_of(exponent);
        return true;
    }
    return false;
}

namespace {

// The shortest text that reads back to the stored value: the store holds
// the box's value times the input's scale, and dividing may land an ulp or
// two beside the value typed (1000 · 10^-5 / 10^-5 is 999.9999999999999).
QString parameter_text(const Input &input, double stored)
{
    const double shown = stored / input.scale;
    QString shortest;
    double below = shown;
    double above = shown;
    // Tries the quotient itself, then one to four steps to either side. In the example above, one
    // step up from 999.9999999999999 gives 1000, whose shorter text wins; on equal length the
    // earlier candidate stays.
    for (int ulps = 0; ulps <= 4; ++ulps) {
        for (const double candidate : {below, above}) {
            const QString text = QString::number(candidate, 'g', QLocale::FloatingPointShortest);
            Stage_params params;
            if (read_parameter(text, input, params) && params.*stage_member(input.field) == stored
                && (shortest.isEmpty() || text.size() < shortest.size()))
                shortest = text;
        }
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    // No candidate read back, as with a stored value outside the input's range: 17 digits still
    // identify the quotient.
    return shortest.isEmpty() ? QString::number(shown, 'g', 17) : shortest;
}

int time_exponent(double test_time)
{
    for (int n = time_exponent_input.min; n <= time_exponent_input.max; ++n) {
        if (test_time_of(n) == test_time)
            return n;
    }
    // A time that test_time_of gives for no exponent in the range is rounded by its logarithm: 50
    // has a log10 of about 1.7 and gives 2. Zero, negative, infinite and NaN times have no usable
    // logarithm and take the start value.
    return std::isfinite(test_time) && test_time > 0 ? int(std::lround(std::log10(test_time)))
                                                     : time_exponent_input.start;
}

} // namespace

QList<Option_value> assignment_options(const Assignment &assignment)
{
    QList<Option_value> options{{group_option, group_caption(assignment.gruppa)}};
    for (Stage stage : {STAGE_BEZOTKAZ, STAGE_VOSST}) {
        if (chooses_law(assignment.gruppa, stage))
            options.append(
                {law_options[std::size_t(stage)], QLatin1String(law_key(assignment.kinds[stage]))});
    }
    for (const Input &input : parameter_inputs) {
        // A parameter that no law reads is left out, so its value does not survive writing and
        // reading back.
        if (stage_reads(assignment, input.stage, input.field))
            options.append({input.option, parameter_text(input, assignment.params[input.stage]
                                                                    .*stage_member(input.field))});
    }
    options.append({time_option, QString::number(time_exponent(assignment.test_time))});
    return options;
}

QString batch_command(const Assignment &assignment, std::uint64_t seed)
{
    QString command = QStringLiteral("homework-batch");
    // Both places are filled in one call, so a %1 inside a value is left as it is.
    for (const Option_value &option : assignment_options(assignment))
        command += QStringLiteral(" --%1 %2").arg(option.name, option.value);
    return command + QStringLiteral(" --seed %1").arg(seed);
}
