#include "exact_values.h"

#include "simulation/System_model.h"

#include <cmath>
#include <numbers>

namespace {

// One element's law of one stage, with the names its parameters have in the
// main window, for the notes.
struct Law
{
    Dist_kind kind = DIST_EXP;
    double p1 = 0.0; // rate, normal mean or Weibull shape
    double p2 = 0.0; // normal deviation or Weibull scale
    QString what;    // e.g. "normal repair law"
    QString p1_name;
    QString p2_name;
};

Law stage_law(Dist_kind kind, const Stage_params &p, const QString &stage)
{
    switch (kind) {
    case DIST_EXP:
        return {kind, p.liambda, 0.0, "exponential " + stage + " law", "λ", ""};
    case DIST_NORM:
        return {kind, p.t1, p.sigma, "normal " + stage + " law", "t1", "σ"};
    default:
        return {kind, p.niu, p.t1, "Weibull " + stage + " law", "ν", "t1"};
    }
}

Law_mean law_mean(const Law &law)
{
    return law_mean(law.kind, law.p1, law.p2);
}

QString law_note(const Law &law, Exactness exactness)
{
    if (exactness == Exactness::Approximate)
        return law.what + " with " + law.p1_name + " < 6" + law.p2_name
            + ": negative draws count as 0";
    if (law.p1 == 0.0)
        return law.what + " with " + law.p1_name + " = 0";
    if (law.kind != DIST_EXP && law.p2 == 0.0)
        return law.what + " with " + law.p2_name + " = 0";
    return law.what + ": its mean is beyond the range of doubles";
}

struct Element_laws
{
    Law failure;
    Law repair;
};

Element_laws element_laws(const Exact_assignment &a, int element)
{
    const Stage_params &failure = a.params[STAGE_BEZOTKAZ];
    const Stage_params &repair = a.params[STAGE_VOSST];
    if (a.gruppa > 1) {
        const Law repair_law{DIST_EXP, repair.t, 0.0, "exponential repair law", "μ", ""};
        if (element < a.element_count - 1)
            return {stage_law(DIST_VEIB, failure, "failure"), repair_law};
        return {{DIST_NORM, failure.t, failure.sigma, "normal failure law of the last element", "t",
                 "σ"},
                repair_law};
    }
    return {stage_law(a.kinds[STAGE_BEZOTKAZ], failure, "failure"),
            stage_law(a.kinds[STAGE_VOSST], repair, "repair")};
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
        (System_model::structure_up(gruppa, states) ? up : down) += p;
    }
}

} // namespace

Law_mean law_mean(Dist_kind kind, double p1, double p2)
{
    switch (kind) {
    case DIST_EXP:
        return exp_mean(p1);
    case DIST_NORM:
        return norm_mean(p1, p2);
    default:
        return veib_mean(p1, p2);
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

Exact_assignment exact_assignment_from_store()
{
    Exact_assignment a;
    a.gruppa = get_gruppa();
    a.element_count = get_element_count();
    a.kinds[STAGE_BEZOTKAZ] = get_dist_kind(STAGE_BEZOTKAZ);
    a.kinds[STAGE_VOSST] = get_dist_kind(STAGE_VOSST);
    a.params[STAGE_BEZOTKAZ] = get_stage_params(STAGE_BEZOTKAZ);
    a.params[STAGE_VOSST] = get_stage_params(STAGE_VOSST);
    return a;
}

double structure_availability(std::int32_t gruppa, int element_count, const double *a)
{
    double up, down;
    structure_sums(gruppa, element_count, a, up, down);
    return up;
}

Exact_values exact_values(const Exact_assignment &assignment)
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
    auto consider = [&values](const Law &law, const Law_mean &mean) {
        if (mean.exactness > values.exactness) {
            values.exactness = mean.exactness;
            values.note.clear();
        }
        if (mean.exactness != Exactness::Exact && mean.exactness == values.exactness)
            add_note(values, law_note(law, mean.exactness));
    };

    double mttf[max_elements];
    double a[max_elements];
    for (int i = 0; i < n; ++i) {
        const Element_laws laws = element_laws(assignment, i);
        const Law_mean failure = law_mean(laws.failure);
        const Law_mean repair = law_mean(laws.repair);
        consider(laws.failure, failure);
        consider(laws.repair, repair);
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
