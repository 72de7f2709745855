#include "exact_values.h"

#include "drawn_laws.h"
#include "groups.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int max_elements = 6;

// "exponential failure law", "normal failure law of the last element".
QString law_what(const Assignment &a, int element, const Law &law, const QString &stage)
{
    const bool last = a.fixed_laws() && element == a.element_count - 1 && stage == "failure";
    return law_name(law.kind) + " " + stage + " law" + (last ? " of the last element" : "");
}

// "exponential repair law with λ = 0: its periods never end".
QString law_note(const QString &what, const Law &law, const Law_mean &mean)
{
    const QString with = law.a == 0.0 ? " with " + QString::fromUtf8(law.a_name) + " = 0" : "";
    return what + with + ": " + QString::fromUtf8(mean.why);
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

// A system failure is a failure of an element whose state decides the
// system's: f = sum of (A_s(A_i = 1) - A_s(A_i = 0)) * A_i / MTTF_i. Element
// i fails once a cycle, A_i / MTTF_i = 1 / cycle_i, which holds at MTTF_i = 0
// as well.
double failure_frequency(std::int32_t gruppa, int n, double *a, const double *cycle)
{
    double f = 0.0;
    for (int i = 0; i < n; ++i) {
        const double own = a[i];
        a[i] = 1.0;
        const double with_up = structure_availability(gruppa, n, a);
        a[i] = 0.0;
        const double with_down = structure_availability(gruppa, n, a);
        a[i] = own;
        f += (with_up - with_down) / cycle[i];
    }
    return f;
}

bool same_law(const Law &x, const Law &y)
{
    return x.kind == y.kind && x.a == y.a && x.b == y.b;
}

// The long-run values from the means the given function assigns the laws.
Exact_values long_run_values(const Assignment &assignment, Law_mean (*mean_of)(const Law &))
{
    Exact_values values;
    const int n = assignment.element_count;
    if (n < 1 || n > max_elements) {
        values.exactness = Exactness::Not_applicable;
        values.note = "no structure of " + QString::number(n) + " elements";
        return values;
    }

    // Elements share their laws, and a mean as drawn may take a pass over
    // every uniform: each law's mean is found once.
    struct Known
    {
        Law law;
        Law_mean mean;
    };
    Known known[2 * max_elements];
    int known_count = 0;
    auto find_mean = [&](const Law &law) {
        for (int k = 0; k < known_count; ++k)
            if (same_law(known[k].law, law))
                return known[k].mean;
        known[known_count] = {law, mean_of(law)};
        return known[known_count++].mean;
    };

    // A value that does not apply outweighs one that is approximate.
    auto consider = [&](int element, const Law &law, const QString &stage, const Law_mean &mean) {
        if (mean.exactness > values.exactness) {
            values.exactness = mean.exactness;
            values.note.clear();
        }
        if (mean.exactness != Exactness::Exact && mean.exactness == values.exactness)
            add_note(values, law_note(law_what(assignment, element, law, stage), law, mean));
    };

    double mttf[max_elements];
    double mttr[max_elements];
    double cycle[max_elements];
    double a[max_elements];
    for (int i = 0; i < n; ++i) {
        const Element_laws laws = assignment.element_laws(i);
        const Law_mean failure = find_mean(laws.failure);
        const Law_mean repair = find_mean(laws.repair);
        consider(i, laws.failure, "failure", failure);
        consider(i, laws.repair, "repair", repair);
        mttf[i] = failure.mean;
        mttr[i] = repair.mean;
        cycle[i] = failure.mean + repair.mean;
        if (values.exactness != Exactness::Not_applicable && !(cycle[i] > 0)) {
            values.exactness = Exactness::Not_applicable;
            values.note = law_what(assignment, i, laws.failure, "failure") + " and "
                          + law_what(assignment, i, laws.repair, "repair")
                          + ": every period has length 0, so the element never renews";
        }
        a[i] = failure.mean / cycle[i];
    }
    if (values.exactness == Exactness::Not_applicable)
        return values;

    double up, down;
    structure_sums(assignment.gruppa, n, a, up, down);
    const double f = failure_frequency(assignment.gruppa, n, a, cycle);
    if (!(f > 0) || !std::isfinite(up / f) || !std::isfinite(down / f)) {
        // Whether some failure changes the system's state at all: each
        // element that is up and down for a while counted half up.
        double possible[max_elements];
        for (int i = 0; i < n; ++i)
            possible[i] = mttf[i] == 0 ? 0.0 : mttr[i] == 0 ? 1.0 : 0.5;
        const double unit[max_elements] = {1, 1, 1, 1, 1, 1};
        const bool renews = failure_frequency(assignment.gruppa, n, possible, unit) > 0;
        values.exactness = Exactness::Not_applicable;
        values.note = renews ? "the system's failures are too rare for the range of doubles"
                             : "no element's failure changes the system's state, so the "
                               "system never renews";
        return values;
    }
    values.availability = up;
    values.failure_frequency = f;
    values.mean_up = up / f;
    values.mean_down = down / f;
    return values;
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
        return {0.0, Exactness::Not_applicable, "its periods never end"};
    const double mean = 1.0 / liambda;
    if (!std::isfinite(mean))
        return {0.0, Exactness::Not_applicable, "its mean is beyond the range of doubles"};
    return {mean};
}

Law_mean norm_mean(double m, double sigma)
{
    const double s = std::abs(sigma);
    if (s == 0.0)
        return {std::max(m, 0.0)};
    if (m >= 6 * s)
        return {m};
    const double z = m / s;
    const double cdf = 0.5 * std::erfc(-z / std::numbers::sqrt2);
    const double density = std::exp(-0.5 * z * z) / std::sqrt(2 * std::numbers::pi);
    return {std::max(m * cdf + s * density, 0.0)};
}

Law_mean veib_mean(double niu, double b)
{
    if (b == 0.0)
        return {0.0};
    if (niu == 0.0)
        return {0.0, Exactness::Not_applicable, "its mean is infinite"};
    const double mean = std::exp(std::log(b) / niu + std::lgamma(1.0 + 1.0 / niu));
    if (!std::isfinite(mean))
        return {0.0, Exactness::Not_applicable, "its mean is beyond the range of doubles"};
    return {mean};
}

double structure_availability(std::int32_t gruppa, int element_count, const double *a)
{
    double up, down;
    structure_sums(gruppa, element_count, a, up, down);
    return up;
}

Exact_values exact_values(const Assignment &assignment)
{
    return long_run_values(assignment, law_mean);
}

Exact_values exact_values_as_drawn(const Assignment &assignment)
{
    return long_run_values(assignment, drawn_law_mean);
}
