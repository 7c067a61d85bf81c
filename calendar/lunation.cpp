#include "calendar/lunation.h"

#include <cmath>

#include "calendar/moon.h"
#include "calendar/sun.h"

namespace zorkan {
namespace {

// Mean new moon of lunation 0 and the mean synodic month (Meeus, Astronomical Algorithms, 49.1).
constexpr double kMeanNewMoonEpochJde = 2451550.09766;
constexpr double kSynodicMonthDays = 29.530588861;
constexpr double kMeanElongationRateDegPerDay = 360.0 / kSynodicMonthDays; // ~12.19
constexpr double kMeanSolarRateDegPerDay = 360.0 / 365.2422;               // ~0.9856
// Iterations stop when a step is below this many days (about 0.01 s); a handful always suffices.
constexpr double kToleranceDays = 1e-7;
constexpr int kMaxIterations = 20;

// Degrees brought into (-180, 180].
double signedDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r <= -180.0) r += 360.0;
    if (r > 180.0) r -= 360.0;
    return r;
}

// Root of f near t0 by the secant method, starting with a step from the mean rate of change.
template <typename F>
double secantRoot(F f, double t0, double meanRate) {
    double f0 = f(t0);
    double t1 = t0 - f0 / meanRate;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double f1 = f(t1);
        if (f1 == f0) break;
        const double step = f1 * (t1 - t0) / (f1 - f0);
        t0 = t1;
        f0 = f1;
        t1 -= step;
        if (std::fabs(step) < kToleranceDays) break;
    }
    return t1;
}

} // namespace

int lunationNear(double julianEphemerisDay) {
    return static_cast<int>(std::lround((julianEphemerisDay - kMeanNewMoonEpochJde) / kSynodicMonthDays));
}

double moonSunElongation(double julianEphemerisDay) {
    // Both longitudes carry the same IAU 1980 nutation, which therefore cancels in the difference.
    return signedDegrees(moonApparentLongitude(julianEphemerisDay) - sunApparentLongitude(julianEphemerisDay));
}

double newMoonJde(int lunation) {
    const double k = lunation;
    const double t = k / 1236.85; // Julian centuries, as in Meeus 49.1
    const double mean = kMeanNewMoonEpochJde + kSynodicMonthDays * k + t * t * (0.00015437 + t * (-0.000000150 + t * 0.00000000073));
    return secantRoot(moonSunElongation, mean, kMeanElongationRateDegPerDay);
}

double solarLongitudeJde(double longitudeDeg, double jdeNear) {
    auto f = [longitudeDeg](double jde) { return signedDegrees(sunApparentLongitude(jde) - longitudeDeg); };
    return secantRoot(f, jdeNear, kMeanSolarRateDegPerDay);
}

} // namespace zorkan
