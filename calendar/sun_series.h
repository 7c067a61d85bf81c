// Coefficient tables behind apparentSun() (generated into sun_tables.cpp) and the evaluation of
// the complete series, kept as the reference that the truncated one is measured against.
#pragma once

#include "calendar/sun.h"

namespace zorkan::sun_series {

// One periodic term A cos(B + C tau): A in radians (L, B) or AU (R), B in radians, C in radians
// per Julian millennium.
struct VsopTerm {
    double a, b, c;
};

struct VsopSeries {
    const VsopTerm* terms;
    int count;
};

// A variable is sum over k of tau^k * (series k), tau in Julian millennia from J2000.0.
struct VsopVariable {
    int powerCount;
    VsopSeries powers[6];
};

// A row of the IAU 1980 nutation table: multipliers of D, M, M', F, Omega, then the coefficients
// of sin (longitude) and cos (obliquity) as c + c1 T, in units of 0.0001".
struct NutationTerm {
    signed char d, m, mp, f, om;
    double s0, s1, c0, c1;
};

// Complete VSOP87D Earth series: heliocentric longitude, latitude, radius.
extern const VsopVariable kEarthL;
extern const VsopVariable kEarthB;
extern const VsopVariable kEarthR;
// The truncated longitude and radius that apparentSun() sums.
extern const VsopVariable kEarthLTruncated;
extern const VsopVariable kEarthRTruncated;
// Largest effect on the apparent longitude of any dropped term over 1800-2200, arcseconds.
extern const double kTruncationThresholdArcsec;
// Largest value of any dropped R term over 1800-2200, AU.
extern const double kRadiusThresholdAu;

extern const NutationTerm kNutation[63];

// Value of a variable at tau (Julian millennia from J2000.0), Horner in tau.
double evaluate(const VsopVariable& variable, double tau);

// Nutation in longitude, degrees, all 63 terms.
double nutationInLongitudeDeg(double julianDay);

struct SunPositionFull {
    double longitudeDeg; // apparent longitude, [0, 360)
    double latitudeDeg;  // geocentric latitude (FK5, no nutation effect)
    double radiusAu;
};

// The same chain as apparentSun() with every VSOP87D term, the latitude, and the FK5 correction's
// latitude-dependent part. Slow (about 2,000 cosines): for tests and checks only.
SunPositionFull apparentSunFullSeries(double julianDay);

} // namespace zorkan::sun_series
