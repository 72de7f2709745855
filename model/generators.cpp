#include "generators.h"

#include "random_source.h"

#include <cmath>

double rand_uniform()
{
    return random_source::next() / 32767.0;
}

double exp_from_uniform(double u, double liambda)
{
    return std::log(u) * (-1.0 / liambda);
}

double veib_from_uniform(double u, double niu, double b)
{
    const double x = -b * std::log(1 - u);
    return std::pow(x, 1.0 / niu);
}

double rand_exp(double liambda)
{
    return exp_from_uniform(rand_uniform(), liambda);
}

double rand_veib(double niu, double b)
{
    return veib_from_uniform(rand_uniform(), niu, b);
}

double rand_norm(double m, double sigma)
{
    const double hi = sigma * 0.5 + m / 12;
    const double lo = m / 12 + sigma * (-0.5);
    double u[12];
    for (double &value : u)
        value = rand_uniform();
    double sum = u[0];
    for (int i = 1; i < 12; ++i)
        sum += u[i];
    return 12 * lo + (hi - lo) * sum;
}

double log2_scaled(double a, double b)
{
    if (a == 0)
        return 0;
    return b * std::log(std::pow(2.0, 1.0 / a));
}
