// The time-zone reader's own parts, shared by its files and by nothing else: the compact parsed
// form of the source lines, the filter of a partial load, and TzDatabase::Impl. The reader is split
// by concern: tzdb_parse.cpp reads source text, tzdb_files.cpp finds and loads the files,
// tzdb_expand.cpp turns a zone's lines into transitions, tzdb.cpp answers the queries.
#pragma once

#include <climits>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar/instant.h"
#include "calendar/tzdb.h"

namespace zorkan {
namespace tzsource {

// Rule years are kept within this range; "minimum" and "maximum" are the two sentinels beyond it.
constexpr int32_t kYearFloor = -20000;
constexpr int32_t kYearCeiling = 100000;
constexpr int32_t kYearMinimum = INT32_MIN;
constexpr int32_t kYearMaximum = INT32_MAX;

constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kMillisecondsPerSecond = 1000;
// Every offset the database can give is well below this; a wall-clock time and its UTC instant are
// never further apart.
constexpr int64_t kOffsetBound = 2 * kDaySeconds;
// Rule transitions of a year lie no earlier than this before its first midnight (local time minus
// an offset bounded as above, minus a negative AT of at most a day).
constexpr int64_t kYearStartSlack = 3 * kDaySeconds;
// A zone is expanded through this year on first use; later years are added when asked for.
constexpr int32_t kInitialExpansionYear = 2100;
// Rule sets that run from "minimum" are expanded from this year: queries accept only the calendar's
// instants (isComputableDay, years 98 to 10001), whose wall-clock times reach at most two days
// further. Starting at the floor instead would cost some 20,000 years of every such rule.
constexpr int32_t kMinimumRuleFirstYear = 96;

// ---------------------------------------------------------------------------------------------
// Compact parsed form

enum class Clock : uint8_t { Wall, Standard, Universal };
enum class DayKind : uint8_t { DayOfMonth, LastWeekday, WeekdayOnOrAfter, WeekdayOnOrBefore };

struct DayRule {
    DayKind kind = DayKind::DayOfMonth;
    int8_t weekday = 0; // 0 Sunday .. 6 Saturday
    int8_t day = 1;     // 1..31
};

struct Rule {
    int32_t from = 0;
    int32_t to = 0;
    int8_t month = 1; // 1..12
    DayRule on;
    Clock atClock = Clock::Wall;
    int32_t at = 0; // seconds after the day's midnight, on atClock
    int32_t save = 0;
    bool dst = false;
};

struct RuleSet {
    std::vector<Rule> rules;
    int32_t minFrom = kYearMaximum;
    int32_t maxTo = kYearMinimum; // kYearMaximum when a rule runs on forever
};

enum class RulesKind : uint8_t { None, Fixed, Named };

struct ZoneLine {
    int32_t stdoff = 0;
    RulesKind rulesKind = RulesKind::None;
    bool fixedDst = false;
    int32_t fixedSave = 0;
    uint32_t ruleSet = 0; // index into Impl::ruleSets when Named
    bool hasUntil = false;
    Clock untilClock = Clock::Wall;
    int8_t untilMonth = 1;
    DayRule untilDay;
    int32_t untilYear = 0;
    int32_t untilTime = 0;
};

struct Zone {
    std::string name;
    uint32_t firstLine = 0;
    uint32_t lineCount = 0;
};

struct Link {
    std::string target;
    std::string name;
};

// The transitions of one zone as far as they have been expanded, and where the expansion stopped.
struct ZoneTimeline {
    bool started = false;
    bool complete = false;
    int32_t initialOffset = 0;     // in force before the first transition
    std::vector<int64_t> at;       // UT seconds since 1899-12-30, ascending
    std::vector<int32_t> offset;   // UT offset (local minus UT, seconds) from at[i] on
    std::vector<uint8_t> dst;      // whether that offset includes daylight saving
    int64_t coveredUntil = INT64_MIN; // every transition before this instant is listed

    // Progress through the zone's lines.
    uint32_t line = 0;
    bool lineOpen = false;
    int32_t year = 0;      // next rule year of the current line
    int32_t save = 0;      // daylight saving in force
    bool useStart = false; // the line's start transition is still to be written
    int64_t startTime = 0; // UT start of the current line
    int32_t startOffset = 0;
};

// ---------------------------------------------------------------------------------------------
// Shared by the parser and the loader

inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using NameSet = std::set<std::string, std::less<>>;

// Calls f with each line of a source text, without its LF; a leading byte-order mark is skipped.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        f(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// Longest chain of links followed from a name to its zone (links naming links): the database's
// own chains have one or two; a longer one is taken as dangling, so that a planted file of endless
// chains costs no more than its reading.
constexpr int kMaxLinkChain = 32;

// The targets of every link of the text, by the link's name, as the reader would take the Link lines.
void collectLinks(std::string_view text, std::unordered_multimap<std::string, std::string>& targets);

// Which lines a partial load parses; the others are stepped over as lines that are not kept.
struct LineFilter {
    const NameSet* zones = nullptr; // Zone lines of these names, with their continuations
    const NameSet* rules = nullptr; // Rule lines of these rule-set names
    const NameSet* links = nullptr; // Link lines of these link names

    // Whether a line whose first field begins with this letter may be read: the three kind words
    // differ in their first letter, and any other word is not a line the reader knows.
    bool mayRead(char letter) const {
        switch (lower(letter)) {
        case 'r': return rules != nullptr;
        case 'z': return zones != nullptr;
        case 'l': return links != nullptr;
        default: return false;
        }
    }
};

inline bool keeps(const NameSet* set, std::string_view name) { return set && set->count(name) != 0; }

// The day a rule's ON field names in that month (days since 1899-12-30).
int64_t dayOfRule(int32_t year, int month, const DayRule& rule);

} // namespace tzsource

using namespace tzsource;

struct TzDatabase::Impl {
    std::vector<RuleSet> ruleSets;
    std::unordered_map<std::string, uint32_t> ruleSetIndex;
    std::vector<ZoneLine> lines;
    std::vector<Zone> zones;
    std::vector<Link> links;

    std::vector<std::string> names;
    std::unordered_map<std::string, uint32_t> zoneOf; // zone and link names to zone indices

    // Lazily expanded transitions, one per zone; guarded so that const queries may run from
    // several threads.
    mutable std::mutex mutex;
    mutable std::vector<ZoneTimeline> timelines;

    // Parser state within one source text.
    struct ParseState {
        bool expectContinuation = false;
        bool keepZone = false; // the open zone is kept (not a duplicate of an earlier one)
        std::string lastRuleName;
        uint32_t lastRuleSet = 0;
        bool haveLastRule = false;
    };
    std::unordered_map<std::string, uint32_t> zoneNameSeen;

    void parseText(std::string_view text, const LineFilter* filter = nullptr);
    void parseLine(std::string_view line, ParseState& st);
    void parseLineIfKept(std::string_view line, ParseState& st, const LineFilter& filter);
    bool parseZoneFields(const std::string_view* f, size_t n, ZoneLine& zl);
    uint32_t ruleSetFor(std::string_view name, ParseState& st);
    void finish();

    // Expansion
    void expand(uint32_t zone, int64_t untilSecond) const;
    void openLine(ZoneTimeline& tl, const Zone& z) const;
    void closeLine(ZoneTimeline& tl, const Zone& z) const;
    void expandYear(ZoneTimeline& tl, const ZoneLine& zl, bool useUntil, int32_t year) const;
    static void append(ZoneTimeline& tl, int64_t at, int32_t offset, bool dst);
    static int64_t untilLocal(const ZoneLine& zl);

    // Local minus UT, in seconds, at a UTC instant.
    static TzResult<int32_t> offsetSecondsAt(const Impl* impl, UtcInstant utc, const std::string& zone);
};

} // namespace zorkan
