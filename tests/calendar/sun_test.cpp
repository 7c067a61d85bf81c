#include "calendar/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "calendar/instant.h"
#include "calendar/sun_series.h"

namespace zorkan {
namespace {

constexpr double kArcsecPerDeg = 3600.0;

// Signed difference a - b of two longitudes in arcseconds, taken across the 0/360 seam.
double arcsecBetween(double aDeg, double bDeg) { return std::remainder(aDeg - bDeg, 360.0) * kArcsecPerDeg; }

double julianDayAt(int year, int month, int day, int hour = 0, int minute = 0) {
    return julianDayOf(encodeDays(CivilDate{year, month, day}, TimeOfDay{hour, minute}));
}

// Meeus, Astronomical Algorithms, example 25.b: 1992 October 13.0 TD.
constexpr double kExample25bJde = 2448908.5;

TEST(SunFullSeries, MeeusExample25b) {
    const sun_series::SunPositionFull sun = sun_series::apparentSunFullSeries(kExample25bJde);
    // 199 deg 54' 21.55" from the complete VSOP87 (the book's abridged tables give 21.818").
    const double expectedDeg = 199.0 + 54.0 / 60.0 + 21.55 / kArcsecPerDeg;
    EXPECT_NEAR(arcsecBetween(sun.longitudeDeg, expectedDeg), 0.0, 0.02);
    // The complete series gives R = 0.99760852 (the abridged one 0.99760775) and beta = +0.72".
    EXPECT_NEAR(sun.radiusAu, 0.99760852, 1e-8);
    EXPECT_NEAR(sun.latitudeDeg * kArcsecPerDeg, 0.72, 0.01);
}

// Delta psi from Meeus: example 22.a and the value inside example 25.b.
TEST(SunFullSeries, NutationInLongitude) {
    EXPECT_NEAR(sun_series::nutationInLongitudeDeg(2446895.5) * kArcsecPerDeg, -3.788, 0.001);
    EXPECT_NEAR(sun_series::nutationInLongitudeDeg(kExample25bJde) * kArcsecPerDeg, 15.908, 0.001);
}

// Apparent longitude and distance from astronomia 4.3.0 (solar.apparentVSOP87 over the same
// complete VSOP87D series, its own nutation, FK5 and aberration code) at dates across 1800-2200.
TEST(SunFullSeries, AgreesWithAstronomia) {
    struct Case {
        double jd, longitudeDeg, radiusAu;
    };
    const Case cases[] = {
        {2378496.5, 280.428984377, 0.983220317},  // 1800-01-01
        {2396953.75, 112.329488917, 1.016379507}, // 1850-07-15 06:00
        {2415020.5, 280.153306821, 0.983266246},  // 1900-01-01
        {2435391.25, 196.652059501, 0.998444474}, // 1955-10-10 18:00
        {2451545.0, 280.368162925, 0.983327682},  // 2000-01-01 12:00
        {2459999.5, 335.099571134, 0.989492902},  // 2023-02-24
        {2488241.0, 90.254969082, 1.016108132},   // 2100-06-21 12:00
        {2506596.625, 180.099532566, 1.004229280},// 2150-09-23 03:00
        {2524593.5, 280.325516509, 0.983428930},  // 2200-01-01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jd);
        const sun_series::SunPositionFull sun = sun_series::apparentSunFullSeries(c.jd);
        EXPECT_NEAR(arcsecBetween(sun.longitudeDeg, c.longitudeDeg), 0.0, 1e-4);
        EXPECT_NEAR(sun.radiusAu, c.radiusAu, 2e-9);
    }
}

// The shipped truncated series against the complete one over 1800-2200, every 3.7 days.
TEST(ApparentSun, TruncatedSeriesStaysCloseToComplete) {
    constexpr double kLongitudeToleranceArcsec = 0.05; // the Sun moves 2.5" a minute
    constexpr double kRadiusToleranceAu = 2e-5;
    const double first = julianDayAt(1800, 1, 1), last = julianDayAt(2200, 12, 31);
    double worstArcsec = 0.0, worstArcsecAt = first, worstAu = 0.0;
    for (double jd = first; jd <= last; jd += 3.7) {
        const SunPosition shipped = apparentSun(jd);
        const sun_series::SunPositionFull full = sun_series::apparentSunFullSeries(jd);
        const double dLongitude = std::fabs(arcsecBetween(shipped.longitudeDeg, full.longitudeDeg));
        if (dLongitude > worstArcsec) worstArcsec = dLongitude, worstArcsecAt = jd;
        worstAu = std::fmax(worstAu, std::fabs(shipped.radiusAu - full.radiusAu));
    }
    std::printf("truncated series (%.4g\" threshold) vs complete, 1800-2200: largest difference %.4f\" at JD %.2f, "
                "%.2e AU in R\n",
                sun_series::kTruncationThresholdArcsec, worstArcsec, worstArcsecAt, worstAu);
    EXPECT_LT(worstArcsec, kLongitudeToleranceArcsec);
    EXPECT_LT(worstAu, kRadiusToleranceAu);
}

TEST(ApparentSun, MeeusExample25bWithShippedSeries) {
    const SunPosition sun = apparentSun(kExample25bJde);
    EXPECT_NEAR(arcsecBetween(sun.longitudeDeg, 199.0 + 54.0 / 60.0 + 21.55 / kArcsecPerDeg), 0.0, 0.05);
    EXPECT_NEAR(sun.radiusAu, 0.99760852, 2e-5);
    EXPECT_EQ(sunApparentLongitude(kExample25bJde), sun.longitudeDeg);
}

// The March equinox of 2000 fell at 07:35 UT; the Sun crosses 0 deg there, and the longitude wraps
// from just below 360 to just above 0.
TEST(ApparentSun, EquinoxOf2000WrapsAtZero) {
    const double equinox = julianDayAt(2000, 3, 20, 7, 35);
    // Within two minutes of motion (the argument is taken as given, without UT-to-TT).
    EXPECT_LT(std::fabs(arcsecBetween(sunApparentLongitude(equinox), 0.0)), 5.0);
    const double hourBefore = sunApparentLongitude(equinox - 1.0 / 24.0);
    const double hourAfter = sunApparentLongitude(equinox + 1.0 / 24.0);
    EXPECT_GT(hourBefore, 359.9);
    EXPECT_LT(hourBefore, 360.0);
    EXPECT_GE(hourAfter, 0.0);
    EXPECT_LT(hourAfter, 0.1);
}

// Over a whole year hour by hour the longitude stays in [0, 360) and moves forward by a sane
// amount each hour (0.038 deg in July to 0.043 deg in January).
TEST(ApparentSun, AdvancesSteadilyThroughAYear) {
    const double start = julianDayAt(2024, 1, 1);
    double previous = sunApparentLongitude(start);
    int wraps = 0;
    for (int hour = 1; hour <= 366 * 24; ++hour) {
        const double lambda = sunApparentLongitude(start + hour / 24.0);
        ASSERT_GE(lambda, 0.0);
        ASSERT_LT(lambda, 360.0);
        if (lambda < previous) ++wraps;
        const double step = std::remainder(lambda - previous, 360.0);
        ASSERT_GT(step, 0.037) << "hour " << hour;
        ASSERT_LT(step, 0.044) << "hour " << hour;
        previous = lambda;
    }
    EXPECT_EQ(wraps, 1);
}

} // namespace
} // namespace zorkan
