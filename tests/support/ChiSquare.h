// Chi-square goodness of fit for the tests of random draws: observed counts against draw weights with the
// p-value's critical point (Testing::ChiSquareOf), and the plain statistic of counts against chances with the 0.1%
// critical value (Testing::Stats).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zembrin::Testing {

// The upper tail of the standard normal distribution.
inline double NormalUpperTail(double z) {
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

// The z whose upper tail is p, by bisection on the tail.
inline double NormalUpperQuantile(double p) {
    double low = 0.0;
    double high = 10.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        (NormalUpperTail(mid) > p ? low : high) = mid;
    }
    return (low + high) / 2;
}

// The chi-square value that `df` degrees of freedom exceed with chance p (Wilson and Hilferty's cube-root
// normal approximation).
inline double ChiSquareCritical(int df, double p) {
    const double z = NormalUpperQuantile(p);
    const double h = 2.0 / (9.0 * df);
    return df * std::pow(1.0 - h + z * std::sqrt(h), 3.0);
}

// The chance that a chi-square with `df` degrees of freedom exceeds x: the regularised upper incomplete gamma
// function Q(df / 2, x / 2), by its series below a + 1 and its continued fraction above.
inline double ChiSquareUpperTail(int df, double x) {
    const double a = df / 2.0;
    const double y = x / 2.0;
    const double logPrefix = -y + a * std::log(y) - std::lgamma(a);
    if (y < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 1000; ++n) {
            term *= y / (a + n);
            sum += term;
        }
        return 1.0 - sum * std::exp(logPrefix);
    }
    double b = y + 1.0 - a;
    double c = 1e300;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        d = std::fabs(d) < 1e-300 ? 1e-300 : d;
        c = b + an / c;
        c = std::fabs(c) < 1e-300 ? 1e-300 : c;
        d = 1.0 / d;
        h *= d * c;
    }
    return std::exp(logPrefix) * h;
}

struct ChiSquare {
    double statistic = 0.0;
    int df = 0;
    double critical = 0.0;
    bool Passes() const { return statistic <= critical; }
};

// Observed counts against weights. Categories of weight 0 are left out (the caller checks they never occur);
// categories expected fewer than 5 times are pooled, as the test needs.
inline ChiSquare ChiSquareOf(const std::vector<int32_t>& weight, const std::vector<int64_t>& observed,
                             double level = 0.001) {
    double total = 0;
    for (int32_t w : weight) {
        total += w;
    }
    double draws = 0;
    for (int64_t n : observed) {
        draws += static_cast<double>(n);
    }
    std::vector<double> expected;
    std::vector<double> seen;
    double pooledExpected = 0;
    double pooledSeen = 0;
    for (size_t i = 0; i < weight.size(); ++i) {
        if (weight[i] == 0) {
            continue;
        }
        const double e = draws * static_cast<double>(weight[i]) / total;
        if (e < 5.0) {
            pooledExpected += e;
            pooledSeen += static_cast<double>(observed[i]);
        } else {
            expected.push_back(e);
            seen.push_back(static_cast<double>(observed[i]));
        }
    }
    if (pooledExpected > 0) {
        expected.push_back(pooledExpected);
        seen.push_back(pooledSeen);
    }
    ChiSquare result;
    for (size_t i = 0; i < expected.size(); ++i) {
        result.statistic += (seen[i] - expected[i]) * (seen[i] - expected[i]) / expected[i];
    }
    result.df = static_cast<int>(expected.size()) - 1;
    result.critical = ChiSquareCritical(result.df, level);
    return result;
}

} // namespace Zembrin::Testing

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
