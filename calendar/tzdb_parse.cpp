// The reader of time-zone source text: zic's fields and lines, full or compact form, into the
// compact parsed form of tzdb_source.h.
#include <algorithm>
#include <cmath>

#include "calendar/tzdb_source.h"

namespace zorkan {
namespace tzsource {
namespace {

// Field parsing (zic's syntax: case-insensitive unique prefixes of names)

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

} // namespace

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

} // namespace tzsource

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

} // namespace zorkan
