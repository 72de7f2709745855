/*
 * One table row per law ties together its names, parameters, means, draws, axis end, samples and
 * value distribution, and a law is reached by its kind. An exponential or Weibull draw takes an
 * integer r, refuses the one value that has no usable period, and transforms r with a factor
 * worked out beforehand by the row's own function. The normal draw sums twelve uniforms instead
 * and ignores the factor. The sampling and value functions work from a stage's parameters and do
 * not redraw, so they can yield infinities where a draw does not.
 */
#include "laws.h"

#include "Random_stream.h"
#include "drawn_laws.h"
#include "generators.h"

namespace {

constexpr int max_r = random_source::max_value;

using Value_visit = void (*)(void *context, double value, double probability);

// Each r of 0..N, with probability 1 / (N + 1), through the law's transform
// of U = r / N.
template <typename Transform>
void over_uniforms(Transform value_of, Value_visit visit, void *context)
{
    // Both ends are visited, so the transform may hand visit an infinite value. The weight 1 /
    // 32768 is exact in binary, and the weights add up to exactly 1.
    for (int r = 0; r <= max_r; ++r)
        visit(context, value_of(generators_detail::uniform_values[std::size_t(r)]),
              1.0 / (max_r + 1));
}

// A law drawn from one integer r: r = redrawn(law) is drawn again.
template <int (*redrawn)(const Law &), double (*period_of)(const Law &, double, int),
          typename Source>
double draw_by_integer(const Law &law, double factor, Source &source)
{
    // A value of -1 matches no r, so the loop then ends after one draw. Otherwise a draw is
    // repeated with probability 1 / 32768.
    const int again = redrawn(law);
    int r;
    do
        r = rand_integer(source);
    while (r == again);
    return period_of(law, factor, r);
}

// Exponential: -ln(U) / lambda. U = 0 would make a period of a positive rate
// infinite, so that the element never failed again: such a U is drawn again.
int exp_redrawn(const Law &law)
{
    // At a rate of 0 refusing r = 0 would not make the periods finite, so nothing is redrawn.
    return law.a > 0 ? 0 : -1;
}

double exp_period(const Law &, double factor, int r)
{
    // The factor is -1 / lambda: a rate of 0.00005 gives -20000, and r = 16384, with ln U =
    // -0.69312, a period of about 13862 h.
    return exp_of_integer(r, factor);
}

template <typename Source> double draw_exp(const Law &law, double factor, Source &source)
{
    return draw_by_integer<exp_redrawn, exp_period>(law, factor, source);
}

double exp_axis_end(const Stage_params &params)
{
    if (params.liambda == 0)
        return 10.0;
    // Six means: a rate of 0.00005 ends the axis at 120000 h, and only e^-6, about 0.25 % of the
    // ideal law, lies beyond. A rate of 0 has no finite mean, hence the fixed end above.
    return (1 / params.liambda) * 6;
}

void sample_exp(const Stage_params &params, double *out, int n)
{
    // rand_exp accepts r = 0, so at a positive rate a sample may hold +infinity, which draw_exp
    // never returns.
    for (int k = 0; k < n; ++k)
        out[k] = rand_exp(params.liambda);
}

void exp_values(const Stage_params &params, Value_visit visit, void *context)
{
    const double factor = exp_factor(params.liambda);
    over_uniforms([&](double u) { return exp_from_uniform(u, factor); }, visit, context);
}

// Normal: the sum of twelve uniforms, as rand_norm draws it.
template <typename Source> double draw_norm(const Law &law, double, Source &source)
{
    // The variate is passed on unclipped and can be negative when the mean is below six
    // deviations; counting it as 0 is left to the caller.
    return rand_norm(source, law.a, law.b);
}

double norm_axis_end(const Stage_params &params)
{
    // A mean above three deviations sits in the middle of the axis: t1 = 100 and sigma = 10 end it
    // at 200. A wider law gets four deviations past its mean: t1 = 100 and sigma = 50 end it at
    // 300.
    if (params.t1 > 3 * params.sigma)
        return 2 * params.t1;
    return params.t1 + 4 * params.sigma;
}

void sample_norm(const Stage_params &params, double *out, int n)
{
    rand_norm_n(params.t1, params.sigma, out, n);
}

// 12 lo + (hi - lo) R / N with the generator's lo and hi, R the sum of twelve
// integers uniform on 0..N.
void norm_values(const Stage_params &params, Value_visit visit, void *context)
{
    // As the generator forms them, so that its rounding is the same.
    const double hi = params.sigma * 0.5 + params.t1 / 12;
    const double lo = params.t1 / 12 + params.sigma * (-0.5);
    const std::vector<double> &sum_probability = twelve_uniform_sum();
    // The sum reaches 12 * 32767 = 393204, and the distribution has an entry for each sum from 0
    // to there. Negative values are visited as they are, not counted as 0.
    for (int sum = 0; sum <= 12 * max_r; ++sum)
        visit(context, 12 * lo + (hi - lo) * (sum / double(max_r)),
              sum_probability[std::size_t(sum)]);
}

// Weibull: (-b ln(1 - U))^(1/niu). U = 1 makes a period infinite (undefined
// at scale 0): such a U is drawn again.
int veib_redrawn(const Law &)
{
    // The transform takes ln(1 - U), so the refused end is the top one, where the exponential law
    // refuses r = 0.
    return max_r;
}

double veib_period(const Law &law, double factor, int r)
{
    // With niu = 2, b = 100 and U near 0.5, -100 ln 0.5 = 69.3, and the exponent 1/2 makes the
    // period about 8.33.
    return veib_from_uniform(uniform_of(r), law.b, factor);
}

template <typename Source> double draw_veib(const Law &law, double factor, Source &source)
{
    return draw_by_integer<veib_redrawn, veib_period>(law, factor, source);
}

double veib_axis_end(const Stage_params &params)
{
    return 2 * log2_scaled(params.niu, params.t1);
}

void sample_veib(const Stage_params &params, double *out, int n)
{
    for (int k = 0; k < n; ++k)
        out[k] = rand_veib(params.niu, params.t1);
}

void veib_values(const Stage_params &params, Value_visit visit, void *context)
{
    const double exponent = veib_exponent(params.niu);
    over_uniforms([&](double u) { return veib_from_uniform(u, params.t1, exponent); }, visit,
                  context);
}

} // namespace

// The last row is also what law_facts falls back to, so appending a law after it changes how an
// unknown kind is treated. The normal row has no period function, because a single r does not
// settle its period: code that calls through that pointer must check it first.
const std::array<Law_facts, 3> law_table = {{
    {DIST_EXP,
     "exp",
     "exponential",
     "Экспоненциалъный",
     "Экспоненциалъное распределение",
     {&Stage_params::liambda, "λ", "×10^-5 1/h"},
     {},
     false,
     true,
     false,
     [](const Law &law) { return exp_mean(law.a); },
     [](const Law &law) { return drawn_exp_mean(law.a); },
     exp_factor,
     draw_exp<Random_stream>,
     draw_exp<Program_sequence>,
     exp_redrawn,
     exp_period,
     false,
     exp_axis_end,
     sample_exp,
     exp_values},
    {DIST_NORM,
     "norm",
     "normal",
     "Нормалъный",
     "Нормалъное распределение",
     {&Stage_params::t1, "t1", "h"},
     {&Stage_params::sigma, "σ", "h"},
     false,
     true,
     false,
     [](const Law &law) { return norm_mean(law.a, law.b); },
     [](const Law &law) { return drawn_norm_mean(law.a, law.b); },
     [](double) { return 0.0; },
     draw_norm<Random_stream>,
     draw_norm<Program_sequence>,
     [](const Law &) { return -1; },
     nullptr,
     false,
     norm_axis_end,
     sample_norm,
     norm_values},
    {DIST_VEIB,
     "weibull",
     "Weibull",
     "Вейбулла",
     "Распределение Вейбулла",
     {&Stage_params::niu, "ν"},
     {&Stage_params::t1, "t1"},
     true,
     true,
     true,
     [](const Law &law) { return veib_mean(law.a, law.b); },
     [](const Law &law) { return drawn_veib_mean(law.a, law.b); },
     veib_exponent,
     draw_veib<Random_stream>,
     draw_veib<Program_sequence>,
     veib_redrawn,
     veib_period,
     true,
     veib_axis_end,
     sample_veib,
     veib_values},
}};

const Law_facts *find_law(Dist_kind kind)
{
    for (const Law_facts &facts : law_table)
        if (facts.kind == kind)
            return &facts;
    return nullptr;
}

const Law_facts &law_facts(Dist_kind kind)
{
    const Law_facts *facts = find_law(kind);
    // An unknown kind gets the Weibull row, so the reference is valid for whatever kind is passed;
    // find_law is the way to tell such a kind apart.
    return facts ? *facts : law_table.back();
}

const char *law_key(Dist_kind kind)
{
    return law_facts(kind).key;
}

QString law_name(Dist_kind kind)
{
    return QString::fromUtf8(law_facts(kind).name);
}

QString law_name_ru(Dist_kind kind)
{
    return QString::fromUtf8(law_facts(kind).name_ru);
}

Law chosen_law(Dist_kind kind, const Stage_params &params)
{
    const Law_facts &facts = law_facts(kind);
    // The exponential law has no second parameter, and reading through a null member pointer is
    // undefined, so b is then 0. Parameter a needs no such test, as each row names a field for it.
    const double b = facts.b.field ? params.*facts.b.field : 0.0;
    return {kind, params.*facts.a.field, b, facts.a.name, facts.b.name};
}

QList<Named_value> named_parameters(const Law &law)
{
    const Named_value a{law.a_name, law.a};
    if (!law_facts(law.kind).b.field)
        return {a};
    const Named_value b{law.b_name, law.b};
    // Only the Weibull row sets this, so its t1 is listed before ν.
    if (law_facts(law.kind).b_named_first)
        return {b, a};
    return {a, b};
}
