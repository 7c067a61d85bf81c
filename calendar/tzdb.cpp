#include "calendar/tzdb.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "calendar/supported_range.h"
#include "platform/mapped_file.h"

namespace zorkan {
namespace {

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
// Calendar helpers on seconds since 1899-12-30 00:00

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int weekdayOfDay(int64_t day) { // 0 Sunday; day 0 (1899-12-30) was a Saturday
    return static_cast<int>(((day % 7) + 7 + 6) % 7);
}

int64_t dayOfRule(int32_t year, int month, const DayRule& rule) {
    switch (rule.kind) {
    case DayKind::DayOfMonth:
        return daysFromCivil(CivilDate{year, month, rule.day});
    case DayKind::LastWeekday: {
        const int64_t last = daysFromCivil(CivilDate{year, month, daysInMonth(year, month)});
        return last - (weekdayOfDay(last) - rule.weekday + 7) % 7;
    }
    case DayKind::WeekdayOnOrAfter: {
        const int64_t d = daysFromCivil(CivilDate{year, month, rule.day});
        return d + (rule.weekday - weekdayOfDay(d) + 7) % 7;
    }
    case DayKind::WeekdayOnOrBefore: {
        const int64_t d = daysFromCivil(CivilDate{year, month, rule.day});
        return d - (weekdayOfDay(d) - rule.weekday + 7) % 7;
    }
    }
    return 0;
}

int32_t yearOfSecond(int64_t s) { return civilFromDays(floorDiv(s, kDaySeconds)).year; }

int64_t startOfYear(int32_t year) { return daysFromCivil(CivilDate{year, 1, 1}) * kDaySeconds; }

// ---------------------------------------------------------------------------------------------
// Field parsing (zic's syntax: case-insensitive unique prefixes of names)

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isPrefixIgnoreCase(std::string_view prefix, std::string_view word) {
    if (prefix.size() > word.size()) return false;
    return equalsIgnoreCase(prefix, word.substr(0, prefix.size()));
}

// Index of the table entry the word names: an exact match, or else the only entry it begins.
template <size_t N>
int lookupWord(std::string_view word, const std::string_view (&table)[N]) {
    if (word.empty()) return -1;
    for (size_t i = 0; i < N; ++i)
        if (equalsIgnoreCase(word, table[i])) return static_cast<int>(i);
    int found = -1;
    for (size_t i = 0; i < N; ++i) {
        if (isPrefixIgnoreCase(word, table[i])) {
            if (found >= 0) return -1; // ambiguous
            found = static_cast<int>(i);
        }
    }
    return found;
}

constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kWeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::string_view kLineKinds[] = {"Rule", "Zone", "Link"};
enum LineKind { kRuleLine = 0, kZoneLine = 1, kLinkLine = 2 };

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Unsigned decimal number; false on anything else or on overflow past `limit`.
bool parseUnsigned(std::string_view s, int64_t limit, int64_t& out) {
    if (s.empty()) return false;
    int64_t v = 0;
    for (char c : s) {
        if (!isDigit(c)) return false;
        v = v * 10 + (c - '0');
        if (v > limit) return false;
    }
    out = v;
    return true;
}

bool parseInteger(std::string_view s, int64_t limit, int64_t& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (!parseUnsigned(s, limit, out)) return false;
    if (negative) out = -out;
    return true;
}

// [-]hh[:mm[:ss[.fraction]]] to seconds; fractions round to the nearest second, ties to even.
bool parseDuration(std::string_view s, int32_t& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    std::string_view parts[3];
    int count = 0;
    std::string_view fraction;
    bool hasFraction = false;
    while (true) {
        const size_t colon = s.find(':');
        std::string_view piece = s.substr(0, colon);
        if (count == 2 || colon == std::string_view::npos) {
            if (colon != std::string_view::npos) return false;
            const size_t dot = piece.find('.');
            if (dot != std::string_view::npos) {
                if (count != 2) return false; // a fraction belongs to the seconds
                fraction = piece.substr(dot + 1);
                piece = piece.substr(0, dot);
                hasFraction = true;
            }
            parts[count++] = piece;
            break;
        }
        parts[count++] = piece;
        s.remove_prefix(colon + 1);
    }
    int64_t h = 0, m = 0, sec = 0;
    if (!parseUnsigned(parts[0], 100000, h)) return false;
    if (count > 1 && (!parseUnsigned(parts[1], 59, m) || parts[1].size() > 2)) return false;
    if (count > 2 && (!parseUnsigned(parts[2], 60, sec) || parts[2].size() > 2)) return false;
    if (hasFraction) {
        if (fraction.empty()) return false;
        for (char c : fraction)
            if (!isDigit(c)) return false;
        const int tenths = fraction[0] - '0';
        const bool more = fraction.find_first_not_of('0', 1) != std::string_view::npos;
        if (tenths > 5 || (tenths == 5 && (more || (sec % 2) == 1))) ++sec;
    }
    const int64_t total = h * 3600 + m * 60 + sec;
    if (total > INT32_MAX / 2) return false;
    out = static_cast<int32_t>(negative ? -total : total);
    return true;
}

// A time with an optional clock suffix: w wall (default), s standard, u/g/z universal.
bool parseClockTime(std::string_view s, int32_t& seconds, Clock& clock) {
    clock = Clock::Wall;
    if (!s.empty()) {
        switch (lower(s.back())) {
        case 'w': clock = Clock::Wall; s.remove_suffix(1); break;
        case 's': clock = Clock::Standard; s.remove_suffix(1); break;
        case 'u':
        case 'g':
        case 'z': clock = Clock::Universal; s.remove_suffix(1); break;
        default: break;
        }
    }
    return parseDuration(s, seconds);
}

// SAVE: an amount with an optional d (daylight) or s (standard) suffix.
bool parseSave(std::string_view s, int32_t& save, bool& dst) {
    int suffix = 0;
    if (!s.empty()) {
        const char c = lower(s.back());
        if (c == 'd' || c == 's') {
            suffix = c;
            s.remove_suffix(1);
        }
    }
    if (!parseDuration(s, save)) return false;
    dst = suffix ? suffix == 'd' : save != 0;
    return true;
}

bool parseYearNumber(std::string_view s, int32_t& year) {
    int64_t v = 0;
    if (!parseInteger(s, 1000000000, v)) return false;
    year = static_cast<int32_t>(std::clamp<int64_t>(v, kYearFloor, kYearCeiling));
    return true;
}

bool parseFromYear(std::string_view s, int32_t& year) {
    constexpr std::string_view kWords[] = {"minimum", "maximum"};
    switch (lookupWord(s, kWords)) {
    case 0: year = kYearMinimum; return true;
    case 1: year = kYearMaximum; return true;
    default: return parseYearNumber(s, year);
    }
}

bool parseToYear(std::string_view s, int32_t from, int32_t& year) {
    constexpr std::string_view kWords[] = {"minimum", "maximum", "only"};
    switch (lookupWord(s, kWords)) {
    case 0: year = kYearMinimum; return true;
    case 1: year = kYearMaximum; return true;
    case 2: year = from; return true;
    default: return parseYearNumber(s, year);
    }
}

bool parseMonth(std::string_view s, int8_t& month) {
    const int i = lookupWord(s, kMonthNames);
    if (i < 0) return false;
    month = static_cast<int8_t>(i + 1);
    return true;
}

bool parseWeekday(std::string_view s, int8_t& weekday) {
    const int i = lookupWord(s, kWeekdayNames);
    if (i < 0) return false;
    weekday = static_cast<int8_t>(i);
    return true;
}

// ON: 5, lastSun, Sun>=8, Sun<=25.
bool parseDayRule(std::string_view s, DayRule& rule) {
    int64_t n = 0;
    if (isPrefixIgnoreCase("last", s) && s.size() > 4) {
        std::string_view rest = s.substr(4);
        if (rest[0] == '-') rest.remove_prefix(1);
        rule.kind = DayKind::LastWeekday;
        return parseWeekday(rest, rule.weekday);
    }
    const size_t rel = s.find_first_of("<>");
    if (rel == std::string_view::npos) {
        if (!parseUnsigned(s, 31, n) || n < 1) return false;
        rule.kind = DayKind::DayOfMonth;
        rule.day = static_cast<int8_t>(n);
        return true;
    }
    if (rel + 1 >= s.size() || s[rel + 1] != '=') return false;
    rule.kind = s[rel] == '<' ? DayKind::WeekdayOnOrBefore : DayKind::WeekdayOnOrAfter;
    if (!parseWeekday(s.substr(0, rel), rule.weekday)) return false;
    if (!parseUnsigned(s.substr(rel + 2), 31, n) || n < 1) return false;
    rule.day = static_cast<int8_t>(n);
    return true;
}

// Splits a line into fields at blanks; '#' outside quotes starts a comment; quotes group blanks
// into a field and are dropped.
constexpr size_t kMaxFields = 12;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

// Where the line's first field begins; npos for a blank or comment line.
size_t firstFieldStart(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    return i == line.size() || line[i] == '#' ? std::string_view::npos : i;
}

size_t splitFields(std::string_view line, std::string_view (&fields)[kMaxFields], std::string (&unquoted)[kMaxFields]) {
    size_t count = 0;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n || line[i] == '#') return count;
        if (count == kMaxFields) return kMaxFields + 1; // too many: not a line we know
        const size_t begin = i;
        bool quoted = false;
        while (i < n && !isBlank(line[i]) && line[i] != '#') {
            if (line[i] == '"') {
                quoted = true;
                const size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return kMaxFields + 1;
                i = close + 1;
            } else {
                ++i;
            }
        }
        std::string_view field = line.substr(begin, i - begin);
        if (quoted) {
            unquoted[count].clear();
            for (char c : field)
                if (c != '"') unquoted[count].push_back(c);
            field = unquoted[count];
        }
        fields[count++] = field;
    }
}

// The first two fields of a line as splitFields gives them (empty where the line has fewer), or
// false when a quote begins within them and only a full split can tell.
bool peekTwoFields(std::string_view line, std::string_view& first, std::string_view& second) {
    std::string_view* const out[2] = {&first, &second};
    first = second = {};
    size_t i = 0;
    const size_t n = line.size();
    for (std::string_view* field : out) {
        while (i < n && isBlank(line[i])) ++i;
        if (i >= n || line[i] == '#') return true;
        const size_t begin = i;
        for (; i < n && !isBlank(line[i]) && line[i] != '#'; ++i)
            if (line[i] == '"') return false;
        *field = line.substr(begin, i - begin);
    }
    return true;
}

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
void collectLinks(std::string_view text, std::unordered_multimap<std::string, std::string>& targets) {
    forEachLine(text, [&](std::string_view line) {
        const size_t i = firstFieldStart(line);
        if (i == std::string_view::npos || (lower(line[i]) != 'l' && line[i] != '"')) return;
        std::string_view f[kMaxFields];
        std::string unquoted[kMaxFields];
        if (splitFields(line, f, unquoted) != 3 || f[1].empty() || f[2].empty()) return;
        if (lookupWord(f[0], kLineKinds) != kLinkLine) return;
        targets.emplace(std::string(f[2]), std::string(f[1]));
    });
}

// The names `name` leads to through links (through every link of a name, as a full load may settle
// on any of them), at most kMaxLinkChain links away: each name is followed once, so the time is
// linear in the links.
NameSet reachableThroughLinks(const std::unordered_multimap<std::string, std::string>& targets, const std::string& name) {
    NameSet reached{name};
    std::vector<std::string> frontier{name};
    for (int depth = 0; depth < kMaxLinkChain && !frontier.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& from : frontier) {
            const auto [first, last] = targets.equal_range(from);
            for (auto it = first; it != last; ++it) {
                if (reached.insert(it->second).second) next.push_back(it->second);
            }
        }
        frontier = std::move(next);
    }
    return reached;
}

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

bool keeps(const NameSet* set, std::string_view name) { return set && set->count(name) != 0; }

// A source file's bytes, mapped read-only where the system allows (see platform/mapped_file.h).
using SourceFile = platform::MappedFile;

// The regular files of the folder in name order; a missing folder gives none. A single source
// file (the system's tzdata.zi) is read alone.
std::vector<std::unique_ptr<SourceFile>> readFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_regular_file(folder, ec)) files.push_back(folder);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    std::vector<std::unique_ptr<SourceFile>> sources;
    for (const fs::path& file : files) sources.push_back(std::make_unique<SourceFile>(file));
    return sources;
}

} // namespace

// ---------------------------------------------------------------------------------------------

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

uint32_t TzDatabase::Impl::ruleSetFor(std::string_view name, ParseState& st) {
    if (st.haveLastRule && st.lastRuleName == name) return st.lastRuleSet;
    std::string key(name);
    auto it = ruleSetIndex.find(key);
    uint32_t index;
    if (it == ruleSetIndex.end()) {
        index = static_cast<uint32_t>(ruleSets.size());
        ruleSets.emplace_back();
        ruleSetIndex.emplace(key, index);
    } else {
        index = it->second;
    }
    st.lastRuleName = std::move(key);
    st.lastRuleSet = index;
    st.haveLastRule = true;
    return index;
}

// STDOFF RULES FORMAT [UNTIL: YEAR [MONTH [DAY [TIME]]]]
bool TzDatabase::Impl::parseZoneFields(const std::string_view* f, size_t n, ZoneLine& zl) {
    if (n < 3 || n > 7) return false;
    if (!parseDuration(f[0], zl.stdoff)) return false;
    const std::string_view rules = f[1];
    if (rules == "-" || rules.empty()) {
        zl.rulesKind = RulesKind::None;
    } else if (isDigit(rules[0]) || ((rules[0] == '-' || rules[0] == '+') && rules.size() > 1)) {
        zl.rulesKind = RulesKind::Fixed;
        if (!parseSave(rules, zl.fixedSave, zl.fixedDst)) return false;
    } else {
        zl.rulesKind = RulesKind::Named;
        ParseState scratch; // rule-set lookups from zone lines do not disturb the rule-line cache
        zl.ruleSet = ruleSetFor(rules, scratch);
    }
    // f[2] is the abbreviation format, which the queries do not need.
    zl.hasUntil = n > 3;
    if (!zl.hasUntil) return true;
    if (!parseYearNumber(f[3], zl.untilYear)) return false;
    if (n > 4 && !parseMonth(f[4], zl.untilMonth)) return false;
    if (n > 5 && !parseDayRule(f[5], zl.untilDay)) return false;
    if (n > 6 && !parseClockTime(f[6], zl.untilTime, zl.untilClock)) return false;
    return true;
}

void TzDatabase::Impl::parseLine(std::string_view line, ParseState& st) {
    std::string_view f[kMaxFields];
    std::string unquoted[kMaxFields];
    const size_t n = splitFields(line, f, unquoted);
    if (n == 0) return; // blank or comment: a continuation may still follow
    if (n > kMaxFields) {
        st.expectContinuation = false;
        return;
    }
    const char first = f[0].empty() ? '\0' : f[0][0];
    if (st.expectContinuation && !isLetter(first)) {
        st.expectContinuation = false;
        ZoneLine zl;
        if (!parseZoneFields(f, n, zl)) return; // the zone ends with the lines read so far
        if (st.keepZone) {
            lines.push_back(zl);
            ++zones.back().lineCount;
        }
        st.expectContinuation = zl.hasUntil;
        return;
    }
    st.expectContinuation = false;
    switch (lookupWord(f[0], kLineKinds)) {
    case kRuleLine: {
        // Rule NAME FROM TO TYPE IN ON AT SAVE LETTER/S
        if (n != 10) return;
        Rule r;
        if (!parseFromYear(f[2], r.from) || !parseToYear(f[3], r.from, r.to)) return;
        if (!(f[4] == "-" || f[4].empty())) return; // year types are no longer supported
        if (!parseMonth(f[5], r.month) || !parseDayRule(f[6], r.on)) return;
        if (!parseClockTime(f[7], r.at, r.atClock) || !parseSave(f[8], r.save, r.dst)) return;
        if (r.from == kYearMaximum || r.to == kYearMinimum || r.from > r.to) return;
        RuleSet& set = ruleSets[ruleSetFor(f[1], st)];
        set.rules.push_back(r);
        set.minFrom = std::min(set.minFrom, r.from);
        set.maxTo = std::max(set.maxTo, r.to);
        return;
    }
    case kZoneLine: {
        // Zone NAME STDOFF RULES FORMAT [UNTIL]
        if (n < 5 || f[1].empty()) return;
        ZoneLine zl;
        if (!parseZoneFields(f + 2, n - 2, zl)) return;
        std::string name(f[1]);
        st.keepZone = zoneNameSeen.emplace(name, static_cast<uint32_t>(zones.size())).second;
        if (st.keepZone) {
            Zone z;
            z.name = std::move(name);
            z.firstLine = static_cast<uint32_t>(lines.size());
            z.lineCount = 1;
            zones.push_back(std::move(z));
            lines.push_back(zl);
        }
        st.expectContinuation = zl.hasUntil;
        return;
    }
    case kLinkLine:
        // Link TARGET LINK-NAME
        if (n != 3 || f[1].empty() || f[2].empty()) return;
        links.push_back(Link{std::string(f[1]), std::string(f[2])});
        return;
    default:
        return; // not a line we know: skipped
    }
}

// Parses the lines the filter keeps and steps over the rest, leaving the parser state as a full
// parse would for every kept line: a line that is not kept ends any zone being read, and the
// continuation lines of a zone that is not kept are dropped as parseLine drops those of a
// duplicate zone.
void TzDatabase::Impl::parseLineIfKept(std::string_view line, ParseState& st, const LineFilter& filter) {
    const size_t i = firstFieldStart(line);
    if (i == std::string_view::npos) return; // blank or comment: a continuation may still follow
    if (!isLetter(line[i]) && line[i] != '"') {
        // Only a continuation of a zone being kept is read; others are dropped unread.
        if (st.expectContinuation && st.keepZone) return parseLine(line, st);
        st.expectContinuation = false;
        return;
    }
    if (line[i] != '"' && !filter.mayRead(line[i])) {
        st.expectContinuation = false;
        return;
    }
    std::string_view first, second;
    if (!peekTwoFields(line, first, second)) return parseLine(line, st);
    switch (lookupWord(first, kLineKinds)) {
    case kRuleLine:
        if (keeps(filter.rules, second)) return parseLine(line, st);
        break;
    case kZoneLine:
        if (keeps(filter.zones, second)) return parseLine(line, st);
        break;
    case kLinkLine: {
        // Link TARGET LINK-NAME: the name is the third field.
        std::string_view f[kMaxFields];
        std::string unquoted[kMaxFields];
        if (splitFields(line, f, unquoted) == 3 && keeps(filter.links, f[2])) return parseLine(line, st);
        break;
    }
    default:
        break;
    }
    st.expectContinuation = false;
}

void TzDatabase::Impl::parseText(std::string_view text, const LineFilter* filter) {
    ParseState st;
    forEachLine(text, [&](std::string_view line) {
        if (filter) {
            parseLineIfKept(line, st, *filter);
        } else {
            parseLine(line, st);
        }
    });
}

void TzDatabase::Impl::finish() {
    names.clear();
    zoneOf.clear();
    names.reserve(zones.size() + links.size());
    zoneOf.reserve(zones.size() + links.size());
    for (uint32_t i = 0; i < zones.size(); ++i) {
        names.push_back(zones[i].name);
        zoneOf.emplace(zones[i].name, i);
    }
    // Links may name other links; resolve chains (in any order) before listing them.
    std::unordered_map<std::string, const std::string*> linkTarget;
    for (const Link& l : links) linkTarget.emplace(l.name, &l.target);
    for (const Link& l : links) {
        if (zoneOf.count(l.name)) continue; // a zone of that name wins
        // Followed through link names only to a zone (never through a link resolved before), so
        // that the limit holds whatever the order of the lines: linear in the links.
        const auto zoneNamed = [&](const std::string& name) {
            const auto found = zoneOf.find(name);
            return found != zoneOf.end() && zones[found->second].name == name ? found : zoneOf.end();
        };
        const std::string* target = &l.target;
        auto it = zoneNamed(*target);
        for (int links = 1; it == zoneOf.end() && links < kMaxLinkChain; ++links) {
            auto next = linkTarget.find(*target);
            if (next == linkTarget.end()) break;
            target = next->second;
            it = zoneNamed(*target);
        }
        if (it == zoneOf.end()) continue; // dangling link, or a chain too long
        if (zoneOf.emplace(l.name, it->second).second) names.push_back(l.name);
    }
    timelines.assign(zones.size(), ZoneTimeline{});
}

// ---------------------------------------------------------------------------------------------
// Expansion of a zone's lines into UT transitions, following zic: each line's start takes the
// offset of the latest rule before it, rule times are read on their own clock with the offsets in
// force just before them, and each UNTIL on the ending line's clock.

int64_t TzDatabase::Impl::untilLocal(const ZoneLine& zl) {
    return dayOfRule(zl.untilYear, zl.untilMonth, zl.untilDay) * kDaySeconds + zl.untilTime;
}

void TzDatabase::Impl::append(ZoneTimeline& tl, int64_t at, int32_t offset, bool dst) {
    const size_t n = tl.at.size();
    if (n > 0) {
        // A transition whose wall clock does not get past the previous one's replaces it.
        const int32_t before = n >= 2 ? tl.offset[n - 2] : tl.initialOffset;
        if (at + tl.offset[n - 1] <= tl.at[n - 1] + before) {
            tl.offset[n - 1] = offset;
            tl.dst[n - 1] = dst;
            return;
        }
        if (tl.offset[n - 1] == offset && (tl.dst[n - 1] != 0) == dst) return;
    }
    tl.at.push_back(at);
    tl.offset.push_back(offset);
    tl.dst.push_back(dst ? 1 : 0);
}

void TzDatabase::Impl::openLine(ZoneTimeline& tl, const Zone& z) const {
    const ZoneLine& zl = lines[z.firstLine + tl.line];
    tl.lineOpen = true;
    tl.useStart = tl.line > 0;
    tl.startOffset = zl.stdoff;
    tl.save = 0;
    tl.year = 0;
    if (zl.rulesKind == RulesKind::Named) {
        const RuleSet& set = ruleSets[zl.ruleSet];
        tl.year = set.minFrom == kYearMinimum ? kMinimumRuleFirstYear : std::max(set.minFrom, kYearFloor);
    }
    if (tl.line == 0) tl.initialOffset = zl.stdoff + (zl.rulesKind == RulesKind::Fixed ? zl.fixedSave : 0);
}

void TzDatabase::Impl::closeLine(ZoneTimeline& tl, const Zone& z) const {
    const ZoneLine& zl = lines[z.firstLine + tl.line];
    if (tl.useStart) {
        append(tl, tl.startTime, tl.startOffset, tl.startOffset != zl.stdoff);
        tl.useStart = false;
    }
    tl.lineOpen = false;
    if (tl.line + 1 < z.lineCount) {
        int64_t start = untilLocal(zl);
        if (zl.untilClock == Clock::Wall) start -= tl.save;
        if (zl.untilClock != Clock::Universal) start -= zl.stdoff;
        tl.startTime = start;
        ++tl.line;
    } else {
        tl.complete = true;
        tl.coveredUntil = INT64_MAX;
    }
}

void TzDatabase::Impl::expandYear(ZoneTimeline& tl, const ZoneLine& zl, bool useUntil, int32_t year) const {
    const RuleSet& set = ruleSets[zl.ruleSet];
    struct Pending {
        const Rule* rule;
        int64_t local; // the rule's time on its own clock
    };
    // The year's rules by clock, each clock's in order of their times on it. All rules of one clock
    // are read with the same offset, so the earliest remaining rule is always at the head of one of
    // the three runs: a year costs a sort, not a search among the remaining rules per rule.
    std::vector<Pending> pending;
    for (const Rule& r : set.rules) {
        if (year < r.from || year > r.to) continue;
        pending.push_back(Pending{&r, dayOfRule(year, r.month, r.on) * kDaySeconds + r.at});
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& x, const Pending& y) {
        if (x.rule->atClock != y.rule->atClock) return x.rule->atClock < y.rule->atClock;
        if (x.local != y.local) return x.local < y.local;
        return x.rule < y.rule; // file order
    });
    constexpr size_t kClocks = 3;
    size_t head[kClocks], end[kClocks];
    for (size_t c = 0, i = 0; c < kClocks; ++c) {
        head[c] = i;
        while (i < pending.size() && static_cast<size_t>(pending[i].rule->atClock) == c) ++i;
        end[c] = i;
    }
    const int64_t untilLocalTime = useUntil ? untilLocal(zl) : 0;
    for (size_t remaining = pending.size(); remaining > 0; --remaining) {
        // The earliest head, each read with the offsets in force now; ties go to the earlier rule.
        size_t k = 0;
        int64_t ktime = 0;
        bool have = false;
        for (size_t c = 0; c < kClocks; ++c) {
            if (head[c] == end[c]) continue;
            const Pending& p = pending[head[c]];
            int64_t offset = p.rule->atClock == Clock::Universal ? 0 : zl.stdoff;
            if (p.rule->atClock == Clock::Wall) offset += tl.save;
            const int64_t ctime = p.local - offset;
            if (!have || ctime < ktime || (ctime == ktime && p.rule < pending[head[k]].rule)) {
                k = c;
                ktime = ctime;
                have = true;
            }
        }
        const Rule& r = *pending[head[k]++].rule;
        if (useUntil) {
            int64_t until = untilLocalTime;
            if (zl.untilClock != Clock::Universal) until -= zl.stdoff;
            if (zl.untilClock == Clock::Wall) until -= tl.save;
            if (ktime >= until) return; // the line ends before this rule
        }
        tl.save = r.save;
        if (tl.useStart && ktime == tl.startTime) tl.useStart = false; // the rule starts the line
        if (tl.useStart) {
            if (ktime < tl.startTime) {
                tl.startOffset = zl.stdoff + r.save;
                continue;
            }
            append(tl, tl.startTime, tl.startOffset, tl.startOffset != zl.stdoff);
            tl.useStart = false;
        }
        append(tl, ktime, zl.stdoff + r.save, r.dst);
    }
}

void TzDatabase::Impl::expand(uint32_t zoneIndex, int64_t untilSecond) const {
    ZoneTimeline& tl = timelines[zoneIndex];
    const Zone& z = zones[zoneIndex];
    if (!tl.started) {
        tl.started = true;
        untilSecond = std::max(untilSecond, startOfYear(kInitialExpansionYear));
    }
    const int32_t targetYear = std::min<int64_t>(yearOfSecond(untilSecond + kYearStartSlack) + 1, kYearCeiling);
    while (!tl.complete && tl.coveredUntil <= untilSecond) {
        if (!tl.lineOpen) openLine(tl, z);
        const ZoneLine& zl = lines[z.firstLine + tl.line];
        const bool useUntil = tl.line + 1 < z.lineCount;
        if (zl.rulesKind != RulesKind::Named) {
            tl.save = zl.rulesKind == RulesKind::Fixed ? zl.fixedSave : 0;
            tl.startOffset = zl.stdoff + tl.save;
            if (tl.useStart) {
                append(tl, tl.startTime, tl.startOffset, zl.rulesKind == RulesKind::Fixed && zl.fixedDst);
                tl.useStart = false;
            }
            closeLine(tl, z);
            continue;
        }
        const RuleSet& set = ruleSets[zl.ruleSet];
        const int32_t lastYear = useUntil ? zl.untilYear : std::min(set.maxTo, kYearCeiling);
        const int32_t stopYear = useUntil ? lastYear : std::min(lastYear, targetYear);
        for (; tl.year <= stopYear; ++tl.year) expandYear(tl, zl, useUntil, tl.year);
        if (tl.year > lastYear) {
            closeLine(tl, z);
            continue;
        }
        // The zone's last line runs on: stop here and resume when later instants are asked for.
        tl.coveredUntil = startOfYear(tl.year) - kYearStartSlack;
        if (tl.useStart && tl.startTime < tl.coveredUntil) {
            append(tl, tl.startTime, tl.startOffset, tl.startOffset != zl.stdoff);
            tl.useStart = false;
        }
        if (tl.year >= kYearCeiling) break;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

TzError unknownZone(const std::string& zone) {
    return TzError{"The time zone \"" + zone + "\" is not in the time-zone database", false};
}

TzError outOfRange(double days) {
    std::ostringstream s;
    s << "The instant " << days << " is outside the range of the time-zone database";
    return TzError{s.str(), false};
}

bool inRange(double days) { return isComputableDay(days); }

int64_t toMilliseconds(double days) { return std::llround(days * (kDaySeconds * kMillisecondsPerSecond)); }

} // namespace

TzDatabase::TzDatabase() : impl_(std::make_unique<Impl>()) {}
TzDatabase::~TzDatabase() = default;
TzDatabase::TzDatabase(TzDatabase&&) noexcept = default;
TzDatabase& TzDatabase::operator=(TzDatabase&&) noexcept = default;

TzDatabase TzDatabase::fromSource(const std::string& text) {
    TzDatabase db;
    try {
        db.impl_->parseText(text);
        db.impl_->finish();
    } catch (const std::exception&) {
        db = TzDatabase(); // out of memory on absurd input: an empty database
    }
    return db;
}

TzDatabase TzDatabase::loadFolder(const std::string& folder) {
    TzDatabase db;
    try {
        for (const auto& source : readFolder(folder)) db.impl_->parseText(source->text());
        db.impl_->finish();
    } catch (const std::exception&) {
        db = TzDatabase();
    }
    return db;
}

TzDatabase TzDatabase::loadZone(const std::string& folder, const std::string& name) {
    TzDatabase db;
    try {
        const auto sources = readFolder(folder);
        // Every name the asked one can lead to through links, in one pass over the sources.
        std::unordered_multimap<std::string, std::string> linkTargets;
        for (const auto& source : sources) collectLinks(source->text(), linkTargets);
        const NameSet reachable = reachableThroughLinks(linkTargets, name);
        // Then the zones and links of those names, and last the rule sets their lines name.
        LineFilter zonesAndLinks;
        zonesAndLinks.zones = &reachable;
        zonesAndLinks.links = &reachable;
        for (const auto& source : sources) db.impl_->parseText(source->text(), &zonesAndLinks);
        NameSet ruleNames;
        for (const auto& entry : db.impl_->ruleSetIndex) ruleNames.insert(entry.first);
        LineFilter rules;
        rules.rules = &ruleNames;
        for (const auto& source : sources) db.impl_->parseText(source->text(), &rules);
        db.impl_->finish();
    } catch (const std::exception&) {
        db = TzDatabase();
    }
    return db;
}

std::vector<std::string> TzDatabase::names() const { return impl_ ? impl_->names : std::vector<std::string>{}; }

bool TzDatabase::exists(const std::string& name) const { return impl_ && impl_->zoneOf.count(name) != 0; }

TzResult<UtcInstant> TzDatabase::localToUtc(CivilInstant local, const std::string& zone, SkippedTime skipped) const {
    if (!impl_) return unknownZone(zone);
    const auto it = impl_->zoneOf.find(zone);
    if (it == impl_->zoneOf.end()) return unknownZone(zone);
    if (!inRange(local.days)) return outOfRange(local.days);
    const int64_t wallMs = toMilliseconds(local.days);
    const int64_t wall = floorDiv(wallMs, kMillisecondsPerSecond);

    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->expand(it->second, wall + kOffsetBound);
    const ZoneTimeline& tl = impl_->timelines[it->second];
    const std::vector<int64_t>& at = tl.at;
    const size_t n = at.size();
    // Interval i runs from at[i-1] (or the beginning of time) to at[i] (or the end of time) with
    // offset[i-1] (or the initial offset). The wall-clock time belongs to those intervals in which
    // it minus the interval's offset falls; look only at intervals within the offset bound.
    size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), wall - kOffsetBound) - at.begin());
    bool found = false;
    int32_t bestOffset = 0;
    for (; i <= n; ++i) {
        if (i > 0 && at[i - 1] > wall + kOffsetBound) break;
        const int32_t offset = i == 0 ? tl.initialOffset : tl.offset[i - 1];
        const int64_t utcMs = wallMs - int64_t{offset} * kMillisecondsPerSecond;
        const bool afterStart = i == 0 || at[i - 1] * kMillisecondsPerSecond <= utcMs;
        const bool beforeEnd = i == n || utcMs < at[i] * kMillisecondsPerSecond;
        // A time that occurs twice takes the larger offset: the earlier instant.
        if (afterStart && beforeEnd && (!found || offset > bestOffset)) {
            found = true;
            bestOffset = offset;
        }
    }
    if (!found && skipped == SkippedTime::OffsetBefore) {
        // The gap opened at the latest transition whose wall-clock time on the old offset is not
        // after the time asked for; the old offset is the one in force just before it.
        size_t k = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), wall - kOffsetBound) - at.begin());
        for (; k < n && at[k] <= wall + kOffsetBound; ++k) {
            const int32_t before = k == 0 ? tl.initialOffset : tl.offset[k - 1];
            if ((at[k] + before) * kMillisecondsPerSecond <= wallMs) {
                found = true;
                bestOffset = before;
            }
        }
    }
    if (!found) {
        return TzError{"The time " + formatDateTime(local.days) + " does not exist in " + zone, true};
    }
    return UtcInstant(local.days - bestOffset / static_cast<double>(kDaySeconds));
}

std::optional<LocalSpan> TzDatabase::localSpanAt(CivilInstant local, const std::string& zone) const {
    const TzResult<UtcInstant> utc = localToUtc(local, zone);
    const UtcInstant* instant = std::get_if<UtcInstant>(&utc);
    if (!instant) return std::nullopt;
    const auto it = impl_->zoneOf.find(zone);
    const int64_t wallMs = toMilliseconds(local.days);
    const int64_t utcSecond = floorDiv(toMilliseconds(instant->days), kMillisecondsPerSecond);
    constexpr int64_t kLookAhead = 400 * kDaySeconds; // past the next transition of a yearly rule
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->expand(it->second, utcSecond + kLookAhead);
    const ZoneTimeline& tl = impl_->timelines[it->second];
    const std::vector<int64_t>& at = tl.at;
    const size_t n = at.size();
    const size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), utcSecond) - at.begin());
    const auto offsetOf = [&](size_t k) { return k == 0 ? tl.initialOffset : tl.offset[k - 1]; };
    const int32_t offset = offsetOf(i);
    if (wallMs - int64_t{offset} * kMillisecondsPerSecond != toMilliseconds(instant->days)) return std::nullopt;
    // Interval i of the timeline (from at[i-1] to at[i] in UT) holds the wall-clock times from
    // at[i-1] + offset to at[i] + offset. Near a transition the wall clocks of the neighbours
    // overlap it or leave a gap: the span keeps clear of both, and of intervals further off.
    int64_t from = INT64_MIN / 2;
    int64_t to = INT64_MAX / 2;
    if (i > 0) from = at[i - 1] + std::max(offset, offsetOf(i - 1));
    if (i > 1) from = std::max(from, at[i - 2] + kOffsetBound);
    if (i < n) to = at[i] + std::min(offset, offsetOf(i + 1));
    if (i + 1 < n) to = std::min(to, at[i + 1] - kOffsetBound);
    if (i >= n && !tl.complete) to = std::min(to, tl.coveredUntil - kOffsetBound);
    // No further than the database answers at all.
    const int64_t wall = floorDiv(wallMs, kMillisecondsPerSecond);
    from = std::max(from, wall - kLookAhead);
    to = std::min(to, wall + kLookAhead);
    if (!(from * kMillisecondsPerSecond <= wallMs && wallMs < to * kMillisecondsPerSecond)) return std::nullopt;
    return LocalSpan{from * kMillisecondsPerSecond, to * kMillisecondsPerSecond, offset};
}

namespace {
int32_t offsetAt(const ZoneTimeline& tl, int64_t utc) {
    const size_t i = static_cast<size_t>(std::upper_bound(tl.at.begin(), tl.at.end(), utc) - tl.at.begin());
    return i == 0 ? tl.initialOffset : tl.offset[i - 1];
}
} // namespace

TzResult<int32_t> TzDatabase::Impl::offsetSecondsAt(const Impl* impl, UtcInstant utc, const std::string& zone) {
    if (!impl) return unknownZone(zone);
    const auto it = impl->zoneOf.find(zone);
    if (it == impl->zoneOf.end()) return unknownZone(zone);
    if (!inRange(utc.days)) return outOfRange(utc.days);
    const int64_t second = floorDiv(toMilliseconds(utc.days), kMillisecondsPerSecond);
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->expand(it->second, second + 1);
    return offsetAt(impl->timelines[it->second], second);
}

TzResult<CivilInstant> TzDatabase::utcToLocal(UtcInstant utc, const std::string& zone) const {
    const auto offset = Impl::offsetSecondsAt(impl_.get(), utc, zone);
    if (const auto* e = std::get_if<TzError>(&offset)) return *e;
    return CivilInstant(utc.days + std::get<int32_t>(offset) / static_cast<double>(kDaySeconds));
}

TzResult<double> TzDatabase::offsetMinutesAt(UtcInstant utc, const std::string& zone) const {
    const auto offset = Impl::offsetSecondsAt(impl_.get(), utc, zone);
    if (const auto* e = std::get_if<TzError>(&offset)) return *e;
    return -std::get<int32_t>(offset) / 60.0;
}

} // namespace zorkan
