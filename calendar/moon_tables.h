// Coefficients of the ELP/MPP02 lunar longitude, written by tools/gen_moon_tables.mjs into
// moon_tables.cpp. Used only by moon.cpp.
#pragma once

#include <cstddef>

namespace zorkan::moon_tables {

// One periodic term: amplitude (arcseconds) and the phase polynomial p0 + p1 T + ... + p4 T^4 (radians).
struct ElpTerm {
    double amplitude;
    double phase[5];
};

struct ElpSeries {
    const ElpTerm* terms;
    std::size_t count;
};

// Mean longitude of the Moon, polynomial in T (radians).
extern const double kMeanLongitudeW1[5];

// Series multiplied by T^0, T^1, T^2, T^3.
constexpr int kLongitudeSeriesCount = 4;
extern const ElpSeries kLongitudeSeries[kLongitudeSeriesCount];

} // namespace zorkan::moon_tables
