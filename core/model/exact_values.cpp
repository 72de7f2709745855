#include "exact_values.h"

#include "drawn_laws.h"
#include "groups.h"
#include "log_gamma.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int max_elements = 6;

// "exponential failure law", "normal failure law of the last element".
QString law_what(const Assignment &a, int element, const Law &law, const QString &stage)
{
    const bool last = element == a.element_count - 1
                      && last_differs(a.gruppa, stage == "failure" ? STAGE_BEZOTKAZ : STAGE_VOSST);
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

// A value m 2^e with m in [0.5, 1), or 0: a product of six element
// probabilities leaves the range of doubles long before its digits are lost
// (an unavailability of 1e-120 cubed), and the down sums and the failure
// frequency are such products.
struct Scaled
{
    double m = 0.0;
    int e = 0;
};

Scaled scaled(double x, int e = 0)
{
    int k = 0;
    const double m = std::frexp(x, &k);
    return m == 0.0 ? Scaled{} : Scaled{m, e + k};
}

Scaled times(Scaled x, Scaled y)
{
    return scaled(x.m * y.m, x.e + y.e);
}

Scaled over(Scaled x, double y)
{
    const Scaled s = scaled(y);
    return scaled(x.m / s.m, x.e - s.e);
}

Scaled plus(Scaled x, Scaled y)
{
    if (x.m == 0.0)
        return y;
    if (y.m == 0.0)
        return x;
    const int e = std::max(x.e, y.e);
    return scaled(std::ldexp(x.m, x.e - e) + std::ldexp(y.m, y.e - e), e);
}

// x / y as a double, which may overflow or underflow.
double quotient(Scaled x, Scaled y)
{
    return std::ldexp(x.m / y.m, x.e - y.e);
}

double value_of(Scaled x)
{
    return std::ldexp(x.m, x.e);
}

// A value below the normal doubles keeps fewer digits than the others.
bool lost_digits(double x)
{
    return x != 0.0 && std::abs(x) < std::numeric_limits<double>::min();
}

// Each element's availability a and unavailability q, both from its means
// (a + q is 1 only to rounding): where a is near 1, q keeps its digits.
struct Element_states
{
    Scaled a[max_elements];
    Scaled q[max_elements];
};

// Availability (up) and unavailability (down) of the structure, each summed
// over its own states from products of the a and q, so that a value near 1
// keeps the other's precision.
void structure_sums(std::int32_t gruppa, int n, const Element_states &e, Scaled &up, Scaled &down)
{
    up = {};
    down = {};
    std::uint8_t states[8] = {};
    for (int mask = 0; mask < (1 << n); ++mask) {
        Scaled p = scaled(1.0);
        for (int i = 0; i < n; ++i) {
            states[i] = (mask >> i) & 1;
            p = times(p, states[i] ? e.a[i] : e.q[i]);
        }
        Scaled &sum = structure_up(gruppa, states) ? up : down;
        sum = plus(sum, p);
    }
}

// A system failure is a failure of an element whose state decides the
// system's: f = sum of (A_s(A_i = 1) - A_s(A_i = 0)) * A_i / MTTF_i. Element
// i fails once a cycle, A_i / MTTF_i = 1 / cycle_i, which holds at MTTF_i = 0
// as well. The difference is the probability of the other elements' states
// in which element i decides, summed over those states: the groups'
// structures are monotone (a repair never brings a system down), so no
// state counts against it and nothing near 1 is subtracted.
Scaled failure_frequency(std::int32_t gruppa, int n, const Element_states &e, const double *cycle)
{
    Scaled f;
    std::uint8_t states[8] = {};
    for (int i = 0; i < n; ++i) {
        Scaled decides;
        for (int mask = 0; mask < (1 << n); ++mask) {
            if ((mask >> i) & 1)
                continue;
            Scaled p = scaled(1.0);
            for (int j = 0; j < n; ++j) {
                states[j] = (mask >> j) & 1;
                if (j != i)
                    p = times(p, states[j] ? e.a[j] : e.q[j]);
            }
            states[i] = 0;
            const bool with_down = structure_up(gruppa, states);
            states[i] = 1;
            if (structure_up(gruppa, states) && !with_down)
                decides = plus(decides, p);
        }
        f = plus(f, over(decides, cycle[i]));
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
    Element_states states;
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
        states.a[i] = over(scaled(failure.mean), cycle[i]);
        states.q[i] = over(scaled(repair.mean), cycle[i]);
    }
    if (values.exactness == Exactness::Not_applicable)
        return values;

    Scaled up, down;
    structure_sums(assignment.gruppa, n, states, up, down);
    const Scaled f = failure_frequency(assignment.gruppa, n, states, cycle);
    const double mean_up = f.m > 0 ? quotient(up, f) : 0.0;
    const double mean_down = f.m > 0 ? quotient(down, f) : 0.0;
    if (!(f.m > 0) || !std::isfinite(value_of(f)) || !std::isfinite(mean_up)
        || !std::isfinite(mean_down)) {
        // Whether some failure changes the system's state at all: each
        // element that is up and down for a while counted half up.
        Element_states possible;
        for (int i = 0; i < n; ++i) {
            const double up_share = mttf[i] == 0 ? 0.0 : mttr[i] == 0 ? 1.0 : 0.5;
            possible.a[i] = scaled(up_share);
            possible.q[i] = scaled(1.0 - up_share);
        }
        const double unit[max_elements] = {1, 1, 1, 1, 1, 1};
        const bool renews = failure_frequency(assignment.gruppa, n, possible, unit).m > 0;
        values.exactness = Exactness::Not_applicable;
        values.note = renews ? "the system's failures are too rare for the range of doubles"
                             : "no element's failure changes the system's state, so the "
                               "system never renews";
        return values;
    }
    // up / (up + down) rather than up: a + q may exceed 1 by a rounding, and
    // an availability does not.
    values.availability = std::min(quotient(up, plus(up, down)), 1.0);
    values.failure_frequency = value_of(f);
    values.mean_up = mean_up;
    values.mean_down = mean_down;
    if (lost_digits(values.availability) || lost_digits(values.failure_frequency)
        || lost_digits(mean_up) || lost_digits(mean_down)) {
        values.exactness = Exactness::Approximate;
        add_note(values, "some of the values are below the normal range of doubles, with fewer "
                         "digits than shown");
    }
    return values;
}

} // namespace

Law_mean law_mean(const Law &law)
{
    return law_facts(law.kind).mean(law);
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
    const double mean = std::exp(std::log(b) / niu + log_gamma(1.0 + 1.0 / niu));
    if (!std::isfinite(mean))
        return {0.0, Exactness::Not_applicable, "its mean is beyond the range of doubles"};
    return {mean};
}

double structure_availability(std::int32_t gruppa, int element_count, const double *a)
{
    Element_states states;
    for (int i = 0; i < element_count; ++i) {
        states.a[i] = scaled(a[i]);
        states.q[i] = scaled(1.0 - a[i]);
    }
    Scaled up, down;
    structure_sums(gruppa, element_count, states, up, down);
    return value_of(up);
}

Exact_values exact_values(const Assignment &assignment)
{
    return long_run_values(assignment, law_mean);
}

Exact_values exact_values_as_drawn(const Assignment &assignment)
{
    return long_run_values(assignment, drawn_law_mean);
}
