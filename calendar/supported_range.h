// The range of moments the calendar computes, and the texts that refuse anything outside it.
//
// Civil dates run from 0100-01-01 to 9999-12-31 (the date editor's range). UTC and solar instants
// may lie up to two days beyond those dates: zone offsets and corrections stay well below a day.
// The astronomical functions (term starts, new moons, Chinese years) accept two years more on each
// side, for the look-backs of the families and the Chinese years that straddle the ends.
#pragma once

#include <string_view>

#include "calendar/instant.h"

namespace zorkan {

constexpr CivilDate kFirstSupportedDate{100, 1, 1};
constexpr CivilDate kLastSupportedDate{9999, 12, 31};
constexpr double kSupportedInstantMarginDays = 2.0;

// First and last days of the supported dates, in days since 1899-12-30.
constexpr double kFirstSupportedDay = -657434.0; // 0100-01-01
constexpr double kLastSupportedDay = 2958465.0;  // 9999-12-31
// Instants the astronomy accepts: 0098-01-01 up to, not including, 10002-01-01.
constexpr double kFirstComputableDay = -658164.0;
constexpr double kEndComputableDay = 2959197.0;
// Chinese years (sui) the calendar computes.
constexpr int kFirstComputableSui = 99;
constexpr int kLastComputableSui = 10000;

bool isSupportedDate(const CivilDate& date);
// Finite and within the margin of the supported dates (the whole last day counts).
bool isSupportedDay(double days);
template <TimeScale S>
bool isSupportedInstant(Instant<S> i) { return isSupportedDay(i.days); }
// Finite and within the astronomy's range.
bool isComputableDay(double days);

// The years within which the program's results are best founded: ΔT measured rather than
// extrapolated, the zones' histories recorded. Outside them a chart near a term's start or a zone
// change deserves a second look; the window warns when its settings ask it to.
constexpr int kFirstWellFoundedYear = 1900;
constexpr int kLastWellFoundedYear = 2100;
inline bool isWellFoundedDate(const CivilDate& date) {
    return date.year >= kFirstWellFoundedYear && date.year <= kLastWellFoundedYear;
}

// Why a computation was refused, beside the time-zone database's own refusals. The faces word
// each (captions/calendar_captions.h).
enum class RangeRefusal {
    DateOutOfRange,    // the date lies after 9999-12-31 (or before 0100-01-01 where it is not moved up)
    InstantOutOfRange, // the UTC or solar instant lies beyond the supported range
    CorrectionOfADay,  // the longitude gives a solar-time correction of a day or more
};

} // namespace zorkan
