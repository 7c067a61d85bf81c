// Solar terms from the Sun's apparent longitude, the start of the term in force, and the four
// pillars of a moment.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calendar/cycles.h"
#include "calendar/instant.h"

namespace zorkan {

// The time argument of the Sun for the terms. `Utc` reads the UTC instant directly, as the calendar
// always has (every term then starts about ΔT, a minute or so, after its astronomical moment);
// `DynamicalTime` evaluates the Sun at TT = UTC + ΔT, as almanacs do.
enum class TermClock { Utc, DynamicalTime };

// Apparent solar longitude at a UTC instant, on the chosen time argument.
double sunLongitudeAt(UtcInstant u, TermClock clock = TermClock::Utc);

struct TermAndPillars {
    SolarTerm term{1};
    JiaZi year{1};
    int solarYear = 0; // Gregorian year of the instant, one less before 立春 in January and February
    JiaZi month{1};
};
TermAndPillars CalcTermAndPillars(UtcInstant u, TermClock clock = TermClock::Utc);

// The instant, on the minute grid of u, at which the Sun last reached a multiple of 15 degrees at or
// before u: the earliest grid point at or after the crossing. A root search for the crossing, then
// the grid points on either side are checked with the same longitude function. None when u lies
// outside the astronomy's range (isComputableDay).
std::optional<UtcInstant> FindTermStart(UtcInstant u, TermClock clock = TermClock::Utc);
// The same answer by stepping back in days, hours and minutes; slower, kept as the reference.
std::optional<UtcInstant> FindTermStartByStepping(UtcInstant u, TermClock clock = TermClock::Utc);

// The instant the apparent longitude reaches `degrees`, searched from about `near` (within ~10 days).
UtcInstant longitudeCrossing(double degrees, UtcInstant near, TermClock clock = TermClock::Utc);

struct TermCrossing {
    SolarTerm term;
    UtcInstant instant;
};
// The term in force at a moment, with its pillars and its start: CalcTermAndPillars and
// FindTermStart together.
struct TermAt {
    TermAndPillars pillars;
    UtcInstant start;
};

// The term of a moment and the grid point at which the next term begins, on that moment's minute
// grid: every point of the grid from the term's start up to that one lies in the term.
struct TermSpan {
    TermClock clock = TermClock::Utc;
    TermAt at;              // of the moment the span was found for
    bool beforeLiChun = false; // the term lies between 270 and 315 degrees
    UtcInstant nextStart;
    // The pillars of every moment of the span from steadyFrom to steadyTo (UTC days): there the
    // year and whether it is January or February stay as at the term's start.
    TermAndPillars pillars;
    double steadyFrom = 0;
    double steadyTo = 0;
};
// Whether u is a moment of the span's grid inside the span (termInSpan gives its term).
bool termSpanHolds(UtcInstant u, const TermSpan& span);
// What TermCrossingCache::termAt(u, span.clock) gives, for a moment u of the span's grid inside the
// span, worked out from the span alone; none for a moment outside it, at its last grid point, or off
// its grid.
std::optional<TermAt> termInSpan(UtcInstant u, const TermSpan& span);

// The Sun's 15-degree crossings found so far, kept so that moments near one another (the window's
// two-hour steps, a day's twelve charts) learn their term and its start without a new search. A
// moment that a known crossing decides costs no evaluation of the Sun, or two on the minute grid
// when the grid point falls within a second of the crossing; any other moment searches as
// FindTermStart does and keeps the crossing it finds, so it costs no more than FindTermStart alone.
// The answers are always those of CalcTermAndPillars and FindTermStart: the cache changes how fast,
// never what, it answers. Not safe for concurrent use; give each thread its own instance.
class TermCrossingCache;
// Every 15-degree crossing whose UTC year lies in [fromYear, toYear], in time order, each found by
// one search. None when the years reach beyond the supported dates (0100..9999). `keep`, when given,
// keeps the crossings, so that the term starts of moments between them need no further search.
std::optional<std::vector<TermCrossing>> termCrossingsInYears(int fromYear, int toYear,
                                                               TermClock clock = TermClock::Utc,
                                                               TermCrossingCache* keep = nullptr);
// The same crossings handed to `visit` one at a time as they are found, until it returns false
// (a caller whose output failed stops the search there). False when the years reach beyond the
// supported dates.
bool visitTermCrossingsInYears(int fromYear, int toYear, TermClock clock,
                               const std::function<bool(const TermCrossing&)>& visit,
                               TermCrossingCache* keep = nullptr);

class TermCrossingCache {
public:
    // FindTermStart(u, clock).
    std::optional<UtcInstant> termStart(UtcInstant u, TermClock clock = TermClock::Utc);
    // CalcTermAndPillars(u, clock) and FindTermStart(u, clock); none where FindTermStart gives none.
    std::optional<TermAt> termAt(UtcInstant u, TermClock clock = TermClock::Utc);
    // The span of the term u lies in; none where termAt gives none for u or for the next term.
    std::optional<TermSpan> termSpan(UtcInstant u, TermClock clock = TermClock::Utc);

private:
    struct Segment {
        int segment = 0;    // 0..23: the Sun between 15 x segment and the next multiple of 15 degrees
        double crossing = 0; // UTC days at which it reached 15 x segment
    };
    // The segment a moment lies in when the known crossings decide it.
    std::optional<Segment> knownSegmentOf(double days, TermClock clock) const;
    // The segment of a moment whose longitude was evaluated, with the crossing into it: a known one,
    // or else searched for and kept. `startWasKept` is set when it was the last crossing kept before u.
    Segment segmentFromLongitude(UtcInstant u, double longitude, TermClock clock, bool* startWasKept);
    // Searches for and keeps the crossing that ends the segment u lies in (its longitude given).
    void keepCrossingAfter(UtcInstant u, double longitude, int segment, TermClock clock);
    // Keeps a crossing found by a converged search.
    void keep(double crossing, int segment, TermClock clock);
    // Keeps the first grid point of a segment whose crossing lies within a second of the grid, as the
    // Sun decided it, so that later moments of that grid are not decided by the Sun again.
    void keepNearStart(UtcInstant start, const Segment& segment, TermClock clock);
    friend bool visitTermCrossingsInYears(int, int, TermClock, const std::function<bool(const TermCrossing&)>&,
                                          TermCrossingCache*);

    static constexpr std::size_t kMaxCrossings = 4096; // per clock, some 170 years
    std::map<double, int> crossings_[2];              // UTC days -> segment entered, per clock
    struct NearStart {
        double crossing = 0;
        int segment = -1;
        double start = 0; // UTC days: the first grid point in the segment
    };
    // A few grids at once (the zone's offset may change within a term), per clock.
    static constexpr std::size_t kNearStarts = 4;
    std::array<NearStart, kNearStarts> nearStarts_[2];
    std::size_t nextNearStart_[2] = {0, 0};
};


// Day pillar of a date, zero-based: 2021-01-16 is 甲子 (0).
DayIndex dayIndexOf(const CivilDate& date);
// Double-hour of a time of day: 23:00 and later, and before 01:00, are 子.
Branch hourBranchOf(const TimeOfDay& t);
// Hour pillar from the double-hour and the day pillar.
JiaZi hourPillarOf(Branch hour, DayIndex day);

// "日" + day + " 月" + month + " 年" + year.
std::string pillarsText(DayIndex day, JiaZi month, JiaZi year);

// Whole days from a to b (b later), truncated after adding half a millisecond.
int wholeDaysBetween(double a, double b);

} // namespace zorkan
