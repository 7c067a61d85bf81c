// ΔT = TT − UT: the polynomial expressions of Espenak and Meeus (NASA's Five Millennium Canon of
// Solar Eclipses), valid from −500 to +2150, with the long-term parabola of Morrison and
// Stephenson outside that range.
#pragma once

#include "calendar/instant.h"

namespace zorkan {

// ΔT in seconds for a decimal year (e.g. 2000.5 for the middle of 2000).
double deltaTSeconds(double decimalYear);

// Decimal year of a Julian day (mean Gregorian year from 2000-01-01 00:00).
double decimalYearOfJulianDay(double julianDay);

// UTC instant <-> Julian ephemeris day (TT). "UTC" is universal time here: leap seconds and the
// difference UT1 − UTC (under a second) are ignored.
double julianEphemerisDayOf(UtcInstant utc);
UtcInstant utcOfJulianEphemerisDay(double julianEphemerisDay);

} // namespace zorkan
