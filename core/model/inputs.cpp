#include "inputs.h"

#include <cmath>

double test_time_of(int exponent)
{
    return std::pow(10.0, double(exponent));
}
