#include "laws.h"

const std::array<Law_facts, 3> law_table = {{
    {DIST_EXP,
     "exp",
     "exponential",
     "Экспоненциалъный",
     "Экспоненциалъное распределение",
     {&Stage_params::liambda, "λ", "×10^-5 1/h"},
     {},
     false},
    {DIST_NORM,
     "norm",
     "normal",
     "Нормалъный",
     "Нормалъное распределение",
     {&Stage_params::t1, "t1", "h"},
     {&Stage_params::sigma, "σ", "h"},
     false},
    {DIST_VEIB,
     "weibull",
     "Weibull",
     "Вейбулла",
     "Распределение Вейбулла",
     {&Stage_params::niu, "ν"},
     {&Stage_params::t1, "t1"},
     true},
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
    const double b = facts.b.field ? params.*facts.b.field : 0.0;
    return {kind, params.*facts.a.field, b, facts.a.name, facts.b.name};
}

QList<Named_value> named_parameters(const Law &law)
{
    const Named_value a{law.a_name, law.a};
    if (!law_facts(law.kind).b.field)
        return {a};
    const Named_value b{law.b_name, law.b};
    if (law_facts(law.kind).b_named_first)
        return {b, a};
    return {a, b};
}
