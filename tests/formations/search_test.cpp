// The search over a range: its stretches follow the double hours in local civil time, cut at a
// term change, leave out the hours a zone skips, reach the ends of the range and of the calendar;
// queries and their names; cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "calendar/solar_terms.h"
#include "calendar/tzdb.h"
#include "support/staged_tz.h"
#include "formations/search.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

const TzDatabase& tz() { return stagedTz(); }

SearchRequest request(const char* zone, const char* longitude, CivilDate from, CivilDate to, int family = 0) {
    SearchRequest r;
    r.settings.familyItem = family;
    r.settings.session.solarTime.zoneName = zone;
    r.settings.session.solarTime.longitudeText = longitude;
    r.from = from;
    r.to = to;
    r.query.palaces = 1u << 1; // palace 1: every chart answers, so each stretch is one hit
    return r;
}

struct Stretch {
    std::string start, end;
};

std::vector<Stretch> stretches(const SearchRequest& r, SearchOutcome* outcome = nullptr) {
    std::vector<Stretch> out;
    SearchCallbacks callbacks;
    callbacks.onHit = [&](const SearchHit& h) { out.push_back({formatCivilMinute(h.start), formatCivilMinute(h.end)}); };
    const SearchOutcome o = searchFormations(r, tz(), callbacks);
    if (outcome) *outcome = o;
    return out;
}

// Moscow at 37°37' east: the solar time runs 29 min 32 s behind the civil clock, so the double
// hours begin at hh:29:32 civil, the first whole minute of each at hh:30.
TEST(Search, StretchesAreTheDoubleHoursOfTheCivilDayFromEndToEnd) {
    const std::vector<Stretch> s = stretches(request("Europe/Moscow", "37.37", {2021, 6, 1}, {2021, 6, 1}));
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s.front().start, "2021-06-01 00:00");
    EXPECT_EQ(s.front().end, "2021-06-01 01:30");
    EXPECT_EQ(s[1].start, "2021-06-01 01:30");
    EXPECT_EQ(s[11].end, "2021-06-01 23:30");
    EXPECT_EQ(s.back().start, "2021-06-01 23:30");
    EXPECT_EQ(s.back().end, "2021-06-02 00:00");
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].start, s[i - 1].end);
}

// 春分 2021 began at 09:37 UTC, 12:37 in Moscow: the double hour from 11:30 is two charts, the Ju
// changing with the term; the cut is the first civil minute at which the recomputation gives 春分.
TEST(Search, ATermChangeCutsItsDoubleHour) {
    const std::vector<Stretch> s = stretches(request("Europe/Moscow", "37.37", {2021, 3, 20}, {2021, 3, 20}));
    const UtcInstant start = *FindTermStart(UtcInstant(encodeDays({2021, 3, 20}, {12, 0, 0, 0})));
    const std::string cut = formatCivilMinute(static_cast<CivilMinute>(std::llround((start.days + 3.0 / 24) * 1440)));
    ASSERT_EQ(cut.substr(0, 14), "2021-03-20 12:");
    std::vector<std::string> starts;
    for (const Stretch& x : s) starts.push_back(x.start);
    EXPECT_EQ(s.size(), 14u);
    EXPECT_NE(std::find(starts.begin(), starts.end(), "2021-03-20 11:30"), starts.end());
    EXPECT_NE(std::find(starts.begin(), starts.end(), cut), starts.end());
    EXPECT_NE(std::find(starts.begin(), starts.end(), "2021-03-20 13:30"), starts.end());

    const ChartSettings settings = request("Europe/Moscow", "37.37", {}, {}).settings;
    const auto termAt = [&](int hour, int minute) {
        ChartSession session(tz());
        session.setSettings(settings.session);
        session.setMoment({2021, 3, 20}, TimeOfDay{hour, minute, 0, 0});
        return session.recompute().state.termIndex;
    };
    const int h = std::stoi(cut.substr(11, 2)), m = std::stoi(cut.substr(14, 2));
    EXPECT_NE(termAt(h, m), termAt(m == 0 ? h - 1 : h, m == 0 ? 59 : m - 1));
}

// Berlin skips 02:00-03:00 on 2021-03-28. At 13°24' east the double hour from 01:07 CET runs to
// 04:07 CEST: its chart holds 01:07-02:00 and 03:00-04:07, and no stretch covers the skipped hour.
TEST(Search, HoursTheZoneSkipsAreLeftOut) {
    const std::vector<Stretch> s = stretches(request("Europe/Berlin", "13.24", {2021, 3, 28}, {2021, 3, 28}));
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0].start, "2021-03-28 00:00");
    EXPECT_EQ(s[0].end, "2021-03-28 01:07");
    EXPECT_EQ(s[1].start, "2021-03-28 01:07");
    EXPECT_EQ(s[1].end, "2021-03-28 02:00");
    EXPECT_EQ(s[2].start, "2021-03-28 03:00");
    EXPECT_EQ(s[2].end, "2021-03-28 04:07");
    EXPECT_EQ(s.back().end, "2021-03-29 00:00");
}

// The first and last days of the calendar, without a zone.
TEST(Search, TheFirstAndLastSupportedDays) {
    std::vector<Stretch> s = stretches(request("", "0.0", {100, 1, 1}, {100, 1, 1}));
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s.front().start, "0100-01-01 00:00");
    EXPECT_EQ(s.front().end, "0100-01-01 01:00");
    EXPECT_EQ(s.back().end, "0100-01-02 00:00");
    s = stretches(request("", "0.0", {9999, 12, 31}, {9999, 12, 31}));
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s.front().start, "9999-12-31 00:00");
    EXPECT_EQ(s.back().start, "9999-12-31 23:00");
    EXPECT_EQ(s.back().end, "10000-01-01 00:00");
}

// A daily chart holds from one solar 23:00 to the next: its double hours make one stretch.
TEST(Search, TheSameChartOnConsecutiveDoubleHoursIsOneStretch) {
    const std::vector<Stretch> s = stretches(request("", "0.0", {2021, 6, 1}, {2021, 6, 2}, 1));
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].end, "2021-06-01 23:00");
    EXPECT_EQ(s[1].start, "2021-06-01 23:00");
    EXPECT_EQ(s[1].end, "2021-06-02 23:00");
    EXPECT_EQ(s[2].end, "2021-06-03 00:00");
}

TEST(Search, RefusesBadRangesAndStopsWhenCancelled) {
    SearchOutcome outcome;
    EXPECT_TRUE(stretches(request("", "0.0", {2021, 1, 2}, {2021, 1, 1}), &outcome).empty());
    EXPECT_EQ(outcome.status, SearchStatus::Refused);
    stretches(request("", "0.0", {2000, 1, 1}, {2100, 1, 1}), &outcome);
    EXPECT_EQ(outcome.status, SearchStatus::Refused);
    EXPECT_FALSE(rangeProblem({2000, 3, 1}, {2100, 2, 28}).has_value());

    std::atomic<bool> cancel{false};
    std::vector<double> progress;
    SearchCallbacks callbacks;
    callbacks.cancel = &cancel;
    callbacks.onProgress = [&](double f) {
        progress.push_back(f);
        cancel = true;
    };
    const SearchOutcome cancelled = searchFormations(request("", "0.0", {2000, 1, 1}, {2009, 12, 31}), tz(), callbacks);
    EXPECT_EQ(cancelled.status, SearchStatus::Cancelled);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_GT(progress[0], 0.0);
    EXPECT_LT(progress[0], 0.02); // the first report, some 6 weeks into ten years
}

// Each hit is a palace answering every condition, with the asked formations found there; the
// whole chart answers only a query without palace conditions.
TEST(Query, PalaceConditionsAndFormations) {
    ChartFacts facts;
    facts[9].door = 2;  // 生门
    facts[9].deity = 8; // 九天
    facts[9].stars = 1u << 4;
    facts[3].door = 8;  // 開门
    facts[3].doorRelation = DoorRelation::DoorOvercomes;
    facts[3].isVoid = true;
    ChartFormations found;
    const FormationIndex tianDun = *formationByName("天遁"), menPo = *formationByName("门迫");
    const FormationIndex fuyin = *formationByName("星伏吟");
    found.at[9].set(tianDun);
    found.at[3].set(menPo);
    found.at[0].set(fuyin);

    FormationQuery q;
    q.formations.set(tianDun).set(fuyin);
    std::vector<PalaceMatch> m = matchQuery(q, facts, found);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].palace, 0);
    EXPECT_EQ(m[1].palace, 9);
    EXPECT_TRUE(m[1].formations.test(tianDun));
    EXPECT_FALSE(m[1].formations.test(fuyin));

    q.palaces = 1u << *palaceNamed("南");
    m = matchQuery(q, facts, found);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].palace, 9);

    FormationQuery doors;
    doors.doors = (1u << *doorNamed("开门")) | (1u << *doorNamed("生"));
    EXPECT_EQ(matchQuery(doors, facts, found).size(), 2u);
    doors.notMenPo = true;
    EXPECT_EQ(matchQuery(doors, facts, found).size(), 1u);
    doors.notMenPo = false;
    doors.notVoid = true;
    EXPECT_EQ(matchQuery(doors, facts, found).size(), 1u);

    FormationQuery others;
    others.stars = 1u << *starNamed("辅");
    others.deities = 1u << *deityNamed("九天");
    ASSERT_EQ(matchQuery(others, facts, found).size(), 1u);
    others.deities = 1u << *deityNamed("地");
    EXPECT_TRUE(matchQuery(others, facts, found).empty());
}

TEST(Query, Names) {
    const struct {
        const char* name;
        int palace;
    } kDirections[] = {{"北", 1}, {"西南", 2}, {"东", 3}, {"东南", 4}, {"中", 5}, {"西北", 6}, {"西", 7}, {"东北", 8}, {"南", 9}, {"7", 7}};
    for (const auto& d : kDirections) EXPECT_EQ(palaceNamed(d.name), d.palace) << d.name;
    EXPECT_FALSE(palaceNamed("0").has_value());
    EXPECT_FALSE(palaceNamed("北北").has_value());
    EXPECT_EQ(doorNamed("開"), 8);
    EXPECT_EQ(doorNamed("開門"), 8);
    EXPECT_EQ(doorNamed("休门"), 1);
    EXPECT_FALSE(doorNamed("门").has_value());
    EXPECT_EQ(starNamed("天禽"), 5);
    EXPECT_EQ(starNamed("英"), 9);
    EXPECT_EQ(deityNamed("螣蛇"), 2);
    EXPECT_FALSE(deityNamed("青龙").has_value());
    // Traditional and simplified spellings of every door, star and deity.
    const struct {
        std::optional<int> (*lookup)(std::string_view);
        std::vector<const char*> spellings;
        int expected;
    } kSpellings[] = {
        {doorNamed, {"傷", "伤", "傷門", "伤门", "傷门"}, 3},
        {doorNamed, {"驚", "惊", "驚門", "惊门"}, 7},
        {doorNamed, {"開", "开", "開門", "开门", "開门"}, 8},
        {doorNamed, {"休", "休門", "休门"}, 1},
        {starNamed, {"天衝", "天冲", "衝", "冲"}, 3},
        {starNamed, {"天輔", "天辅", "輔", "辅"}, 4},
        {deityNamed, {"騰蛇", "腾蛇", "螣蛇"}, 2},
        {deityNamed, {"太陰", "太阴", "陰", "阴"}, 3},
    };
    for (const auto& row : kSpellings) {
        for (const char* spelling : row.spellings) EXPECT_EQ(row.lookup(spelling), row.expected) << spelling;
    }
}

} // namespace
