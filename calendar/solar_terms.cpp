#include "calendar/solar_terms.h"

#include <cfenv>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>

#include "calendar/delta_t.h"
#include "calendar/sun.h"
#include "calendar/supported_range.h"

namespace zorkan {
namespace {

constexpr double kHour = 1.0 / 24;
constexpr double kMinute = 1.0 / 1440;
constexpr double kSecond = 1.0 / 86400;
constexpr double kMeanSolarMotionDegPerDay = 0.9856;
constexpr int kTermDegrees = 15;
constexpr int kSegments = 24;
const CivilDate kDayPillarEpoch{2021, 1, 16}; // a 甲子 day
// No term lasts this long: a search that walks further has lost the crossing.
constexpr double kLongestTermDays = 17;
constexpr long kMaxTermMinutes = 17 * 1440;
// No term is shorter than about 14.7 days (the Sun is fastest near perihelion) in any year the
// calendar computes: a moment less than 14 days after a crossing still lies in the segment it opened.
constexpr double kShortestTermDays = 14;
// A crossing found by the secant search lies within milliseconds (in practice microseconds) of where
// the longitude function changes segment: a moment or grid point a whole second from it is decided
// by it without evaluating the Sun.
constexpr double kDecidedMargin = kSecond;
// The secant search counts as converged when its last step was below this (about 9 ms).
constexpr double kConvergedStepDays = 1e-7;

// Degrees past the last multiple of 15, 0 <= f < 15.
double pastBoundary(double longitude) {
    return longitude - kTermDegrees * (static_cast<int>(std::floor(longitude)) / kTermDegrees);
}
int segmentOf(double longitude) { return static_cast<int>(std::floor(longitude)) / kTermDegrees; } // 0..23

double degreesPastBoundary(double days, TermClock clock) { return pastBoundary(sunLongitudeAt(UtcInstant(days), clock)); }

// Signed difference a - b of two longitudes, brought into (-180, 180].
double longitudeDifference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

struct CrossingSearch {
    UtcInstant instant;
    bool converged = false;
};

CrossingSearch searchCrossing(double degrees, UtcInstant near, TermClock clock) {
    // Secant iteration on the longitude, started from the mean motion.
    double t0 = near.days;
    double d0 = longitudeDifference(sunLongitudeAt(UtcInstant(t0), clock), degrees);
    double t1 = t0 - d0 / kMeanSolarMotionDegPerDay;
    double lastStep = std::fabs(t1 - t0);
    for (int i = 0; i < 10; ++i) {
        const double d1 = longitudeDifference(sunLongitudeAt(UtcInstant(t1), clock), degrees);
        if (d1 == d0) break;
        const double next = t1 - d1 * (t1 - t0) / (d1 - d0);
        t0 = t1;
        d0 = d1;
        t1 = next;
        lastStep = std::fabs(t1 - t0);
        if (lastStep < 1e-9) break; // about 0.1 ms
    }
    return {UtcInstant(t1), lastStep < kConvergedStepDays};
}

// The earliest point u - j minutes of u's minute grid that lies in `segment`, the crossing into it
// being at `crossing`: grid points a second or more either side of the crossing are decided by it,
// nearer ones by the Sun. `near` is set when the Sun decided.
std::optional<UtcInstant> firstGridPointInSegment(UtcInstant u, int segment, double crossing, TermClock clock,
                                                  bool* near = nullptr) {
    const auto gridPoint = [&](long j) { return u.days - j * kMinute; };
    const double back = std::floor((u.days - crossing) / kMinute);
    if (!(back <= kMaxTermMinutes)) return std::nullopt;
    long j = back > 0 ? static_cast<long>(back) : 0;
    if (back >= 0 && gridPoint(j) - crossing >= kDecidedMargin && crossing - gridPoint(j + 1) >= kDecidedMargin)
        return UtcInstant(gridPoint(j));
    if (near) *near = true;
    const auto inSegment = [&](long k) { return segmentOf(sunLongitudeAt(UtcInstant(gridPoint(k)), clock)) == segment; };
    while (j > 0 && !inSegment(j)) --j;
    while (inSegment(j + 1))
        if (++j > kMaxTermMinutes) return std::nullopt;
    return UtcInstant(gridPoint(j));
}

// Degrees of longitude the Sun covers in about a millisecond: a grid point whose longitude lies
// farther than this from the boundary is on the same side of it as any point within microseconds
// of it (the same grid point computed from another moment of the grid).
constexpr double kClearDegrees = 1e-8;
// Two computations of one grid point from different moments of the grid agree to well within this.
constexpr double kSameGridPointDays = 1e-9; // about 86 microseconds

// The pillars of a moment in `term`; `beforeLiChun` tells whether the Sun lies strictly between 270°
// and 315°, where January and February still belong to the previous year.
TermAndPillars pillarsInTerm(UtcInstant u, SolarTerm term, bool beforeLiChun) {
    TermAndPillars r;
    const DateTimeParts parts = split(u);
    const int y = parts.date.year;
    r.year = JiaZi(Wrap60(static_cast<int16_t>((y - 3) % 60)));
    r.solarYear = y;
    if (beforeLiChun && (parts.date.month == 1 || parts.date.month == 2)) {
        r.year = JiaZi(Wrap60(static_cast<int16_t>(r.year.value() - 1)));
        r.solarYear = y - 1;
    }
    r.term = term;
    const int monthNumber = (r.term.value() + 1) / 2; // 1 寅 .. 12 丑
    r.month = JiaZi(Wrap60(static_cast<int16_t>(monthNumber + FiveTigerBase(r.year).value() - 1)));
    return r;
}

bool beforeLiChun(double longitude) { return longitude > 270 && longitude < 315; }

} // namespace

double sunLongitudeAt(UtcInstant u, TermClock clock) {
    const double julianDay = clock == TermClock::DynamicalTime ? julianEphemerisDayOf(u) : julianDayOf(u.days);
    return sunApparentLongitude(julianDay);
}

TermAndPillars CalcTermAndPillars(UtcInstant u, TermClock clock) {
    const double longitude = sunLongitudeAt(u, clock);
    return pillarsInTerm(u, termOfLongitude(longitude), beforeLiChun(longitude));
}

std::optional<UtcInstant> FindTermStartByStepping(UtcInstant u, TermClock clock) {
    if (!isComputableDay(u.days)) return std::nullopt;
    double x = u.days;
    double b = degreesPastBoundary(x, clock);
    if (b >= 2) {
        // Jump back to about one degree after the boundary; nearbyint rounds halves to even.
        std::fesetround(FE_TONEAREST);
        x -= std::nearbyint(b - 1);
        b = degreesPastBoundary(x, clock);
    }
    x -= kHour;
    double c = degreesPastBoundary(x, clock);
    while (b > c) {
        b = c;
        x -= kHour;
        c = degreesPastBoundary(x, clock);
    }
    x = x + kHour - kMinute;
    c = degreesPastBoundary(x, clock);
    while (b > c) {
        b = c;
        x -= kMinute;
        c = degreesPastBoundary(x, clock);
    }
    return UtcInstant(x + kMinute);
}

UtcInstant longitudeCrossing(double degrees, UtcInstant near, TermClock clock) {
    return searchCrossing(degrees, near, clock).instant;
}

std::optional<UtcInstant> FindTermStart(UtcInstant u, TermClock clock) {
    TermCrossingCache fresh;
    return fresh.termStart(u, clock);
}

std::optional<UtcInstant> TermCrossingCache::termStart(UtcInstant u, TermClock clock) {
    const std::optional<TermAt> found = termAt(u, clock);
    if (!found) return std::nullopt;
    return found->start;
}

std::optional<TermAt> TermCrossingCache::termAt(UtcInstant u, TermClock clock) {
    // Far outside the range the minute grid no longer moves (u - j minutes == u) and the series
    // lose all meaning.
    if (!isComputableDay(u.days)) return std::nullopt;
    TermAt result;
    std::optional<Segment> segment = knownSegmentOf(u.days, clock);
    if (segment) {
        // A known segment never holds the solstice's own instant, so 270° < λ < 315° is a test of the
        // segment's start.
        const double startDegrees = segment->segment * kTermDegrees;
        result.pillars = pillarsInTerm(u, termOfLongitude(startDegrees), startDegrees >= 270 && startDegrees < 315);
    } else {
        const double longitude = sunLongitudeAt(u, clock);
        result.pillars = pillarsInTerm(u, termOfLongitude(longitude), beforeLiChun(longitude));
        bool startWasKept = false;
        segment = segmentFromLongitude(u, longitude, clock, &startWasKept);
        // Moving on through a term whose start was kept (the arrows, a day's charts, a search): the
        // crossing that ends it is found once now, so that the rest of the term is decided from the
        // kept crossings. A moment picked at random (its term's start searched for) does not pay for it.
        if (startWasKept) keepCrossingAfter(u, longitude, segment->segment, clock);
    }
    // A crossing within a second of a grid point: the grid point the Sun decided for an earlier
    // moment of the same grid answers every later one.
    for (const NearStart& kept : nearStarts_[static_cast<int>(clock)]) {
        if (kept.crossing != segment->crossing || kept.segment != segment->segment) continue;
        const double back = std::nearbyint((u.days - kept.start) / kMinute);
        if (back < 0) continue;
        const double gridPoint = u.days - static_cast<long>(back) * kMinute;
        if (std::fabs(gridPoint - kept.start) < kSameGridPointDays) {
            result.start = UtcInstant(gridPoint);
            return result;
        }
    }
    bool near = false;
    const std::optional<UtcInstant> start = firstGridPointInSegment(u, segment->segment, segment->crossing, clock, &near);
    if (!start) return std::nullopt;
    result.start = *start;
    if (near) keepNearStart(*start, *segment, clock);
    return result;
}

std::optional<TermSpan> TermCrossingCache::termSpan(UtcInstant u, TermClock clock) {
    const std::optional<TermAt> at = termAt(u, clock);
    if (!at) return std::nullopt;
    // Further than any term lasts from its start, nearer than two terms: inside the next term.
    constexpr double kIntoNextTerm = 16;
    const std::optional<TermAt> next = termAt(at->start.plusDays(kIntoNextTerm), clock);
    if (!next || next->pillars.term.value() != Wrap24(static_cast<int16_t>(at->pillars.term.value() + 1))) return std::nullopt;
    TermSpan span;
    span.clock = clock;
    span.at = *at;
    const int startDegrees = ((at->pillars.term.value() - 1 + 21) % kSegments) * kTermDegrees; // 立春 at 315
    span.beforeLiChun = startDegrees >= 270 && startDegrees < 315;
    span.nextStart = next->start;
    // The pillars read the UTC date's year, and its month being January or February: a second
    // clear of the date's year and of the start and end of its February.
    const CivilDate date = dateOf(at->start);
    const bool early = date.month <= 2;
    span.steadyFrom = encodeDays(CivilDate{date.year, early ? 1 : 3, 1}) + kSecond;
    span.steadyTo = encodeDays(early ? CivilDate{date.year, 3, 1} : CivilDate{date.year + 1, 1, 1}) - kSecond;
    span.pillars = pillarsInTerm(at->start, at->pillars.term, span.beforeLiChun);
    return span;
}

namespace {
// Whole minutes from the term's start to u (none off the grid, before the start or at the next
// term's start or after).
std::optional<long> minutesIntoSpan(UtcInstant u, const TermSpan& span) {
    const double back = std::nearbyint((u.days - span.at.start.days) / kMinute);
    if (!(back >= 0) || !(span.nextStart.days - u.days > kMinute / 2)) return std::nullopt;
    const long minutes = static_cast<long>(back);
    if (!(std::fabs(u.days - minutes * kMinute - span.at.start.days) < kSameGridPointDays)) return std::nullopt;
    return minutes;
}
} // namespace

bool termSpanHolds(UtcInstant u, const TermSpan& span) { return minutesIntoSpan(u, span).has_value(); }

std::optional<TermAt> termInSpan(UtcInstant u, const TermSpan& span) {
    const std::optional<long> minutes = minutesIntoSpan(u, span);
    if (!minutes) return std::nullopt;
    TermAt result;
    result.pillars = u.days >= span.steadyFrom && u.days < span.steadyTo
                         ? span.pillars
                         : pillarsInTerm(u, span.at.pillars.term, span.beforeLiChun);
    // Computed as the lookup computes it, from u: the same instant to the last bit.
    result.start = UtcInstant(u.days - *minutes * kMinute);
    return result;
}

void TermCrossingCache::keepNearStart(UtcInstant start, const Segment& segment, TermClock clock) {
    // Kept only when both the grid point and the one before it lie clear of the boundary.
    const double boundary = segment.segment * kTermDegrees;
    const double at = longitudeDifference(sunLongitudeAt(start, clock), boundary);
    const double before = longitudeDifference(boundary, sunLongitudeAt(start.minusDays(kMinute), clock));
    if (!(at >= kClearDegrees && before >= kClearDegrees)) return;
    std::array<NearStart, kNearStarts>& kept = nearStarts_[static_cast<int>(clock)];
    kept[nextNearStart_[static_cast<int>(clock)]++ % kNearStarts] = NearStart{segment.crossing, segment.segment, start.days};
}

std::optional<TermCrossingCache::Segment> TermCrossingCache::knownSegmentOf(double days, TermClock clock) const {
    const std::map<double, int>& known = crossings_[static_cast<int>(clock)];
    const auto next = known.upper_bound(days);
    if (next == known.begin()) return std::nullopt;
    const auto last = std::prev(next);
    if (days - last->first < kDecidedMargin) return std::nullopt;
    const bool nextFollows = next != known.end() && next->second == (last->second + 1) % kSegments &&
                             next->first - last->first < kLongestTermDays;
    const bool beforeNext = nextFollows ? next->first - days >= kDecidedMargin
                                        : days - last->first < kShortestTermDays &&
                                              (next == known.end() || next->first - days >= kDecidedMargin);
    if (!beforeNext) return std::nullopt;
    return Segment{last->second, last->first};
}

TermCrossingCache::Segment TermCrossingCache::segmentFromLongitude(UtcInstant u, double longitude, TermClock clock,
                                                                    bool* startWasKept) {
    const int segment = segmentOf(longitude);
    std::map<double, int>& known = crossings_[static_cast<int>(clock)];
    // A known crossing into u's segment: the last one before u, or one found a hair after u.
    const auto next = known.upper_bound(u.days);
    if (next != known.end() && next->second == segment && next->first - u.days < kDecidedMargin)
        return Segment{segment, next->first};
    if (next != known.begin()) {
        const auto last = std::prev(next);
        if (last->second == segment && u.days - last->first < kLongestTermDays) {
            *startWasKept = true;
            return Segment{segment, last->first};
        }
    }
    const CrossingSearch found = searchCrossing(
        segment * kTermDegrees, u.minusDays(pastBoundary(longitude) / kMeanSolarMotionDegPerDay), clock);
    if (found.converged) keep(found.instant.days, segment, clock);
    return Segment{segment, found.instant.days};
}

void TermCrossingCache::keepCrossingAfter(UtcInstant u, double longitude, int segment, TermClock clock) {
    const int next = (segment + 1) % kSegments;
    const double boundary = next * kTermDegrees;
    const double ahead = longitudeDifference(boundary, longitude);
    const CrossingSearch found =
        searchCrossing(boundary, u.plusDays(std::max(ahead, 0.0) / kMeanSolarMotionDegPerDay), clock);
    // Kept only when it is the end of u's term: converged, after u and no later than a term allows.
    if (found.converged && found.instant.days > u.days && found.instant.days - u.days < kLongestTermDays)
        keep(found.instant.days, next, clock);
}

void TermCrossingCache::keep(double crossing, int segment, TermClock clock) {
    std::map<double, int>& known = crossings_[static_cast<int>(clock)];
    if (known.size() >= kMaxCrossings) known.clear();
    known.emplace(crossing, segment);
}

bool visitTermCrossingsInYears(int fromYear, int toYear, TermClock clock,
                               const std::function<bool(const TermCrossing&)>& visit, TermCrossingCache* keep) {
    if (fromYear < kFirstSupportedDate.year || toYear > kLastSupportedDate.year) return false;
    UtcInstant t(encodeDays(CivilDate{fromYear, 1, 1}) - 20);
    const double end = encodeDays(CivilDate{toYear + 1, 1, 1});
    while (t.days < end) {
        const double longitude = sunLongitudeAt(t, clock);
        const int next = (segmentOf(longitude) + 1) % kSegments;
        const double boundary = next * kTermDegrees;
        const double ahead = longitudeDifference(boundary, longitude);
        const CrossingSearch found =
            searchCrossing(boundary, t.plusDays(std::max(ahead, 0.0) / kMeanSolarMotionDegPerDay), clock);
        const UtcInstant crossing = found.instant;
        if (keep && found.converged) keep->keep(crossing.days, next, clock);
        const int year = dateOf(crossing).year;
        if (year >= fromYear && year <= toYear && !visit({termOfLongitude(boundary), crossing})) break;
        t = crossing.plusDays(1);
    }
    return true;
}

std::optional<std::vector<TermCrossing>> termCrossingsInYears(int fromYear, int toYear, TermClock clock,
                                                               TermCrossingCache* keep) {
    std::vector<TermCrossing> crossings;
    const auto collect = [&](const TermCrossing& c) {
        crossings.push_back(c);
        return true;
    };
    if (!visitTermCrossingsInYears(fromYear, toYear, clock, collect, keep))
        return std::nullopt;
    return crossings;
}

DayIndex dayIndexOf(const CivilDate& date) {
    const int64_t days = daysFromCivil(date) - daysFromCivil(kDayPillarEpoch);
    return DayIndex(static_cast<int>(((days % 60) + 60) % 60));
}

Branch hourBranchOf(const TimeOfDay& t) {
    if (t.hour >= 23) return Branch(1);
    return Branch((t.hour + 1) / 2 + 1); // 子 00–01, 丑 01–03, ..., 亥 21–23
}

JiaZi hourPillarOf(Branch hour, DayIndex day) { return JiaZi(hour.value() + FiveRatOffset(day)); }

std::string pillarsText(DayIndex day, JiaZi month, JiaZi year) {
    return "日" + std::string(nameOf(jiaZiOf(day))) + " 月" + std::string(nameOf(month)) + " 年" +
           std::string(nameOf(year));
}

int wholeDaysBetween(double a, double b) {
    return static_cast<int>(std::trunc(std::fabs(b - a) + kHalfMillisecondDays));
}

} // namespace zorkan
