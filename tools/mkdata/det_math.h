// Transcendental functions computed with plain IEEE arithmetic, so that the pack's bytes do not
// depend on which libm variant (FMA or not) the build machine picks at run time.
#pragma once

namespace mkdata {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 6.28318530717958647692;

double detSin(double x);
double detCos(double x);
double detExp(double x);
double detLog(double x);                     // x > 0
double detPow(double base, double exponent); // base > 0, or base == 0 with exponent > 0
double detAtan2(double y, double x);
double detTanh(double x);

inline double clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}
inline double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

} // namespace mkdata
