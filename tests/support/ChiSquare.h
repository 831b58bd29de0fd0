// Chi-square goodness of fit for the tests of random draws: the statistic of observed counts against expected
// chances, and the 0.1% critical value.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace Zembrin::Testing::Stats {

// The upper 0.1% point of the chi-square distribution with `dof` degrees of freedom (Wilson-Hilferty; within a
// few percent from one degree of freedom up, on the side of passing).
inline double Critical001(int dof) {
    const double z = 3.090232306; // standard normal, upper 0.1%
    const double k = dof;
    const double t = 1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k));
    return k * t * t * t;
}

// Sum over the categories of (observed - expected)^2 / expected, with expected = chance x total. Categories of
// chance 0 are left out (the caller checks that they are empty).
inline double Statistic(const std::vector<double>& observed, const std::vector<double>& chances) {
    double total = 0.0;
    for (double o : observed) {
        total += o;
    }
    double sum = 0.0;
    for (size_t i = 0; i < observed.size(); ++i) {
        if (chances[i] <= 0.0) {
            continue;
        }
        const double expected = chances[i] * total;
        sum += (observed[i] - expected) * (observed[i] - expected) / expected;
    }
    return sum;
}

// Degrees of freedom of such a fit: the categories with a chance above 0, less one.
inline int Dof(const std::vector<double>& chances) {
    int categories = 0;
    for (double chance : chances) {
        categories += chance > 0.0 ? 1 : 0;
    }
    return categories - 1;
}

} // namespace Zembrin::Testing::Stats
