// Deterministic sine, exponential, logarithm and arc tangent from range reduction and polynomials.
#include "det_math.h"

#include <cmath>

namespace mkdata {

namespace {

// sin on [-pi/4, pi/4] and cos on the same range: Taylor series to well below double rounding.
double sinKernel(double x) {
    double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n < 11; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double cosKernel(double x) {
    double x2 = x * x;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 11; ++n) {
        term *= -x2 / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

} // namespace

double detSin(double x) {
    // Reduce by quarter turns; nearbyint and the products are exact or correctly rounded.
    double q = std::nearbyint(x * (2.0 / kPi));
    double r = (x - q * 1.57079632679489655800e+00) - q * 6.12323399573676603587e-17;
    long k = long(q) & 3;
    switch (k) {
    case 0:
        return sinKernel(r);
    case 1:
        return cosKernel(r);
    case 2:
        return -sinKernel(r);
    default:
        return -cosKernel(r);
    }
}

double detCos(double x) {
    return detSin(x + kPi * 0.5);
}

double detExp(double x) {
    if (x > 700.0) return HUGE_VAL;
    if (x < -700.0) return 0.0;
    constexpr double kLn2 = 0.69314718055994530942;
    double k = std::nearbyint(x / kLn2);
    double r = x - k * kLn2; // |r| <= ln2 / 2
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 18; ++n) {
        term *= r / double(n);
        sum += term;
    }
    return std::ldexp(sum, int(k));
}

double detLog(double x) {
    int e = 0;
    double m = std::frexp(x, &e); // x = m * 2^e, m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e -= 1;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172
    double s = (m - 1.0) / (m + 1.0);
    double s2 = s * s;
    double term = s, sum = s;
    for (int n = 1; n < 20; ++n) {
        term *= s2;
        sum += term / double(2 * n + 1);
    }
    return 2.0 * sum + double(e) * 0.69314718055994530942;
}

double detPow(double base, double exponent) {
    if (base <= 0.0) return 0.0;
    return detExp(exponent * detLog(base));
}

double detAtan2(double y, double x) {
    if (x == 0.0 && y == 0.0) return 0.0;
    double ax = std::fabs(x), ay = std::fabs(y);
    bool swap = ay > ax;
    double t = swap ? ax / ay : ay / ax; // 0..1
    // atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), halving the argument twice for fast convergence
    double u = t / (1.0 + std::sqrt(1.0 + t * t));
    u = u / (1.0 + std::sqrt(1.0 + u * u));
    double u2 = u * u;
    double term = u, sum = u;
    for (int n = 1; n < 14; ++n) {
        term *= -u2;
        sum += term / double(2 * n + 1);
    }
    double a = 4.0 * sum;
    if (swap) a = kPi * 0.5 - a;
    if (x < 0.0) a = kPi - a;
    return y < 0.0 ? -a : a;
}

double detTanh(double x) {
    if (x > 20.0) return 1.0;
    if (x < -20.0) return -1.0;
    double e = detExp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

} // namespace mkdata
