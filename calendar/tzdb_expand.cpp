// Expansion of a zone's lines into UT transitions.
#include <algorithm>

#include "calendar/tzdb_source.h"

namespace zorkan {
namespace tzsource {

// Calendar helpers on seconds since 1899-12-30 00:00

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

} // namespace tzsource

namespace {

int32_t yearOfSecond(int64_t s) { return civilFromDays(floorDiv(s, kDaySeconds)).year; }

int64_t startOfYear(int32_t year) { return daysFromCivil(CivilDate{year, 1, 1}) * kDaySeconds; }

} // namespace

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

} // namespace zorkan
