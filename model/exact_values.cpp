#include "exact_values.h"

#include "structure.h"

#include <cmath>
#include <numbers>

namespace {

// "exponential failure law", "normal failure law of the last element".
QString law_what(const Assignment &a, int element, const Law &law, const QString &stage)
{
    const bool last = a.fixed_laws() && element == a.element_count - 1 && stage == "failure";
    return law_name(law.kind) + " " + stage + " law" + (last ? " of the last element" : "");
}

QString law_note(const QString &what, const Law &law, Exactness exactness)
{
    const QString a_name = QString::fromUtf8(law.a_name);
    const QString b_name = QString::fromUtf8(law.b_name);
    if (exactness == Exactness::Approximate)
        return what + " with " + a_name + " < 6" + b_name + ": negative draws count as 0";
    if (law.a == 0.0)
        return what + " with " + a_name + " = 0";
    if (law.kind != DIST_EXP && law.b == 0.0)
        return what + " with " + b_name + " = 0";
    return what + ": its mean is beyond the range of doubles";
}

void add_note(Exact_values &values, const QString &note)
{
    if (values.note.contains(note))
        return;
    if (!values.note.isEmpty())
        values.note += "; ";
    values.note += note;
}

// Availability (up) and unavailability (down) of the structure, each summed
// over its own states so that a value near 1 keeps the other's precision.
void structure_sums(std::int32_t gruppa, int n, const double *a, double &up, double &down)
{
    up = 0.0;
    down = 0.0;
    std::uint8_t states[8] = {};
    for (int mask = 0; mask < (1 << n); ++mask) {
        double p = 1.0;
        for (int i = 0; i < n; ++i) {
            states[i] = (mask >> i) & 1;
            p *= states[i] ? a[i] : 1.0 - a[i];
        }
        (structure_up(gruppa, states) ? up : down) += p;
    }
}

} // namespace

Law_mean law_mean(const Law &law)
{
    switch (law.kind) {
    case DIST_EXP:
        return exp_mean(law.a);
    case DIST_NORM:
        return norm_mean(law.a, law.b);
    default:
        return veib_mean(law.a, law.b);
    }
}

Law_mean exp_mean(double liambda)
{
    if (liambda == 0.0)
        return {0.0, Exactness::Not_applicable};
    return {1.0 / liambda, Exactness::Exact};
}

Law_mean norm_mean(double m, double sigma)
{
    if (m == 0.0 || sigma == 0.0)
        return {0.0, Exactness::Not_applicable};
    if (m >= 6 * sigma)
        return {m, Exactness::Exact};
    const double z = m / sigma;
    const double cdf = 0.5 * std::erfc(-z / std::numbers::sqrt2);
    const double density = std::exp(-0.5 * z * z) / std::sqrt(2 * std::numbers::pi);
    return {m * cdf + sigma * density, Exactness::Approximate};
}

Law_mean veib_mean(double niu, double b)
{
    if (niu == 0.0 || b == 0.0)
        return {0.0, Exactness::Not_applicable};
    const double mean = std::exp(std::log(b) / niu + std::lgamma(1.0 + 1.0 / niu));
    if (!std::isfinite(mean) || mean == 0.0)
        return {0.0, Exactness::Not_applicable};
    return {mean, Exactness::Exact};
}

double structure_availability(std::int32_t gruppa, int element_count, const double *a)
{
    double up, down;
    structure_sums(gruppa, element_count, a, up, down);
    return up;
}

Exact_values exact_values(const Assignment &assignment)
{
    constexpr int max_elements = 6;
    Exact_values values;
    const int n = assignment.element_count;
    if (n < 1 || n > max_elements) {
        values.exactness = Exactness::Not_applicable;
        values.note = "no structure of " + QString::number(n) + " elements";
        return values;
    }

    // A value that does not apply outweighs one that is approximate.
    auto consider = [&](int element, const Law &law, const QString &stage, const Law_mean &mean) {
        if (mean.exactness > values.exactness) {
            values.exactness = mean.exactness;
            values.note.clear();
        }
        if (mean.exactness != Exactness::Exact && mean.exactness == values.exactness)
            add_note(values, law_note(law_what(assignment, element, law, stage), law, mean.exactness));
    };

    double mttf[max_elements];
    double a[max_elements];
    for (int i = 0; i < n; ++i) {
        const Element_laws laws = assignment.element_laws(i);
        const Law_mean failure = law_mean(laws.failure);
        const Law_mean repair = law_mean(laws.repair);
        consider(i, laws.failure, "failure", failure);
        consider(i, laws.repair, "repair", repair);
        mttf[i] = failure.mean;
        a[i] = failure.mean / (failure.mean + repair.mean);
    }
    if (values.exactness == Exactness::Not_applicable)
        return values;

    double up, down;
    structure_sums(assignment.gruppa, n, a, up, down);
    // A system failure is a failure of an element whose state decides the
    // system's: f = sum of (A_s(A_i = 1) - A_s(A_i = 0)) * A_i / MTTF_i.
    double f = 0.0;
    for (int i = 0; i < n; ++i) {
        const double own = a[i];
        a[i] = 1.0;
        const double with_up = structure_availability(assignment.gruppa, n, a);
        a[i] = 0.0;
        const double with_down = structure_availability(assignment.gruppa, n, a);
        a[i] = own;
        f += (with_up - with_down) * own / mttf[i];
    }
    values.availability = up;
    values.failure_frequency = f;
    values.mean_up = up / f;
    values.mean_down = down / f;
    return values;
}
