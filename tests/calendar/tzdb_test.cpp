#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calendar/tzdb.h"
#include "support/tz_many_rules.h"

namespace zorkan {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kDay = 86400;
constexpr double kOneSecond = 1.0 / kDay;

// "YYYY-MM-DD HH:MM:SS[.mmm]" to days.
double at(const std::string& text) {
    const auto dot = text.find('.');
    const auto whole = parseIsoDateTime(text.substr(0, dot));
    EXPECT_TRUE(whole) << text;
    const double ms = dot == std::string::npos ? 0.0 : std::stod(text.substr(dot + 1));
    return whole.value_or(0.0) + ms / 86400000.0;
}

[[maybe_unused]] double daysOfSecond(int64_t s) { return static_cast<double>(s) / kDay; } // unused on Windows

const TzDatabase& mini() {
    static const TzDatabase db = TzDatabase::loadFolder(ZORKAN_FIXTURES_DIR "/tz");
    return db;
}

std::string utcText(const TzResult<UtcInstant>& r) {
    if (const auto* e = std::get_if<TzError>(&r)) return (e->nonexistent ? "gap: " : "error: ") + e->message;
    return formatDateTime(std::get<UtcInstant>(r).days, true);
}

TEST(TzDatabase, FixtureNamesListZonesThenResolvableLinks) {
    const std::vector<std::string> expected = {"Test/Berlin", "Test/New_York", "Test/Dublin", "Test/Double",
                                               "Test/Odd",    "Test/Link",     "Test/Alias",  "Test/Alias2"};
    EXPECT_EQ(mini().names(), expected);
    EXPECT_TRUE(mini().exists("Test/Alias2")); // a link to a link
    EXPECT_FALSE(mini().exists("Test/Dangling"));
    EXPECT_FALSE(mini().exists("test/berlin"));
    EXPECT_FALSE(mini().exists(""));
}

TEST(TzDatabase, FixtureLocalToUtc) {
    struct Case {
        const char* zone;
        const char* local;
        const char* expected; // UTC, or the refusal
    };
    const Case cases[] = {
        // lastSun at 01:00 UT: the spring gap, the autumn doubled hour (earlier instant wins).
        {"Test/Berlin", "2021-03-28 01:59:59", "2021-03-28 00:59:59.000"},
        {"Test/Berlin", "2021-03-28 02:00:00", "gap: The time 2021-03-28 02:00:00 does not exist in Test/Berlin"},
        {"Test/Berlin", "2021-03-28 02:59:59", "gap: The time 2021-03-28 02:59:59 does not exist in Test/Berlin"},
        {"Test/Berlin", "2021-03-28 03:00:00", "2021-03-28 01:00:00.000"},
        {"Test/Berlin", "2021-10-31 01:59:59", "2021-10-30 23:59:59.000"},
        {"Test/Berlin", "2021-10-31 02:00:00", "2021-10-31 00:00:00.000"},
        {"Test/Berlin", "2021-10-31 02:59:59", "2021-10-31 00:59:59.000"},
        {"Test/Berlin", "2021-10-31 03:00:00", "2021-10-31 02:00:00.000"},
        {"Test/Link", "2021-10-31 02:30:00", "2021-10-31 00:30:00.000"},
        // Local mean time before the first line's UNTIL, the jump at it, "only" rules of 1916.
        {"Test/Berlin", "1850-06-01 12:00:00", "1850-06-01 11:06:32.000"},
        {"Test/Berlin", "0100-01-01 00:53:28", "0100-01-01 00:00:00.000"},
        {"Test/Berlin", "1893-04-01 00:03:00", "gap: The time 1893-04-01 00:03:00 does not exist in Test/Berlin"},
        {"Test/Berlin", "1893-04-01 00:06:32", "1893-03-31 23:06:32.000"},
        {"Test/Berlin", "1916-04-30 23:30:00", "gap: The time 1916-04-30 23:30:00 does not exist in Test/Berlin"},
        {"Test/Berlin", "1916-10-01 00:30:00", "1916-09-30 22:30:00.000"},
        {"Test/Berlin", "1950-07-01 12:00:00", "1950-07-01 11:00:00.000"},
        // Sun>=8 and Sun>=1 at 02:00 wall time; no daylight time before the rules' first year.
        {"Test/New_York", "2024-03-10 02:30:00", "gap: The time 2024-03-10 02:30:00 does not exist in Test/New_York"},
        {"Test/New_York", "2024-03-10 03:00:00", "2024-03-10 07:00:00.000"},
        {"Test/New_York", "2024-11-03 01:30:00", "2024-11-03 05:30:00.000"},
        {"Test/New_York", "2024-11-03 02:00:00", "2024-11-03 07:00:00.000"},
        {"Test/New_York", "2006-07-01 12:00:00", "2006-07-01 17:00:00.000"},
        {"Test/Alias2", "2006-07-01 12:00:00", "2006-07-01 17:00:00.000"},
        // An UNTIL with a time of day: local mean time ends by setting the clocks back 3:58.
        {"Test/New_York", "1883-11-18 12:02:00", "1883-11-18 16:58:02.000"},
        {"Test/New_York", "1883-11-18 12:04:00", "1883-11-18 17:04:00.000"},
        // Negative SAVE: winter is one hour below standard time.
        {"Test/Dublin", "2024-01-15 12:00:00", "2024-01-15 12:00:00.000"},
        {"Test/Dublin", "2024-07-01 12:00:00", "2024-07-01 11:00:00.000"},
        {"Test/Dublin", "2024-03-31 01:30:00", "gap: The time 2024-03-31 01:30:00 does not exist in Test/Dublin"},
        {"Test/Dublin", "2024-10-27 01:30:00", "2024-10-27 00:30:00.000"},
        {"Test/Dublin", "1900-01-01 00:00:00", "1900-01-01 00:25:21.000"},
        {"Test/Dublin", "1916-07-01 12:00:00", "1916-07-01 11:25:21.000"}, // RULES given as an amount
        // Two-hour SAVE from Saturday 24:00 wall time to Saturday 24:00 standard time.
        {"Test/Double", "2024-04-06 23:59:59", "2024-04-06 20:59:59.000"},
        {"Test/Double", "2024-04-07 01:00:00", "gap: The time 2024-04-07 01:00:00 does not exist in Test/Double"},
        {"Test/Double", "2024-04-07 02:00:00", "2024-04-06 21:00:00.000"},
        {"Test/Double", "2024-09-29 01:00:00", "2024-09-28 20:00:00.000"},
        {"Test/Double", "2024-09-29 02:00:00", "2024-09-28 23:00:00.000"},
        // Sun<=25 at 25:00 (Monday 01:00) and the last Thursday at 23:00 UT.
        {"Test/Odd", "2024-03-25 00:59:59", "2024-03-25 03:59:59.000"},
        {"Test/Odd", "2024-03-25 01:30:00", "gap: The time 2024-03-25 01:30:00 does not exist in Test/Odd"},
        {"Test/Odd", "2024-10-31 20:30:00", "2024-10-31 22:30:00.000"},
        {"Test/Odd", "2009-06-01 12:00:00", "2009-06-01 15:00:00.000"},
        // Milliseconds pass through.
        {"Test/Berlin", "2024-07-01 12:00:00.123", "2024-07-01 10:00:00.123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utcText(mini().localToUtc(CivilInstant(at(c.local)), c.zone)), c.expected)
            << c.zone << " " << c.local;
    }
}

TEST(TzDatabase, FixtureUtcToLocalAndOffsets) {
    struct Case {
        const char* zone;
        const char* utc;
        const char* local;
        double offsetMinutes; // UTC minus local
    };
    const Case cases[] = {
        {"Test/Berlin", "2021-03-28 00:59:59", "2021-03-28 01:59:59.000", -60},
        {"Test/Berlin", "2021-03-28 01:00:00", "2021-03-28 03:00:00.000", -120},
        {"Test/Berlin", "2021-10-31 00:59:59", "2021-10-31 02:59:59.000", -120},
        {"Test/Berlin", "2021-10-31 01:00:00", "2021-10-31 02:00:00.000", -60},
        {"Test/Berlin", "1850-01-01 00:00:00", "1850-01-01 00:53:28.000", -(53 + 28.0 / 60)},
        {"Test/New_York", "2024-07-01 12:00:00.250", "2024-07-01 08:00:00.250", 240},
        {"Test/Dublin", "2024-01-15 12:00:00", "2024-01-15 12:00:00.000", 0},
        {"Test/Dublin", "2024-07-01 12:00:00", "2024-07-01 13:00:00.000", -60},
        {"Test/Double", "2024-06-01 00:00:00", "2024-06-01 05:00:00.000", -300},
        {"Test/Odd", "2024-10-31 22:59:59", "2024-10-31 20:59:59.000", 120},
        {"Test/Odd", "2024-10-31 23:00:00", "2024-10-31 20:00:00.000", 180},
    };
    for (const Case& c : cases) {
        const UtcInstant utc(at(c.utc));
        const auto local = mini().utcToLocal(utc, c.zone);
        ASSERT_TRUE(std::holds_alternative<CivilInstant>(local)) << c.zone << " " << c.utc;
        EXPECT_EQ(formatDateTime(std::get<CivilInstant>(local).days, true), c.local) << c.zone << " " << c.utc;
        const auto offset = mini().offsetMinutesAt(utc, c.zone);
        ASSERT_TRUE(std::holds_alternative<double>(offset));
        EXPECT_NEAR(std::get<double>(offset), c.offsetMinutes, 1e-9) << c.zone << " " << c.utc;
    }
}

TEST(TzDatabase, UnknownZonesAndInstantsOutOfRangeAreErrors) {
    for (const auto& r : {mini().localToUtc(CivilInstant(at("2024-01-01 00:00:00")), "Test/Dangling"),
                          mini().localToUtc(CivilInstant(at("2024-01-01 00:00:00")), "")}) {
        ASSERT_TRUE(std::holds_alternative<TzError>(r));
        EXPECT_FALSE(std::get<TzError>(r).nonexistent);
        EXPECT_NE(std::get<TzError>(r).message.find("not in the time-zone database"), std::string::npos);
    }
    EXPECT_TRUE(std::holds_alternative<TzError>(mini().utcToLocal(UtcInstant(0), "Nowhere/Zone")));
    EXPECT_TRUE(std::holds_alternative<TzError>(mini().offsetMinutesAt(UtcInstant(0), "Nowhere/Zone")));
    EXPECT_TRUE(std::holds_alternative<TzError>(mini().localToUtc(CivilInstant(1e300), "Test/Berlin")));
    EXPECT_TRUE(std::holds_alternative<TzError>(mini().utcToLocal(UtcInstant(std::nan("")), "Test/Berlin")));
}

// A skipped wall-clock time read with the offset in force just before the gap, on request.
TEST(TzDatabase, SkippedTimesCanBeReadWithTheOffsetBeforeTheGap) {
    const struct {
        const char* zone;
        const char* local;
        const char* utc;
    } cases[] = {
        {"Test/Berlin", "2021-03-28 02:30:00", "2021-03-28 01:30:00.000"},   // CET, an hour ahead
        {"Test/New_York", "2021-03-14 02:34:00", "2021-03-14 07:34:00.000"}, // EST, five hours behind
        {"Test/Berlin", "2021-03-28 03:30:00", "2021-03-28 01:30:00.000"},   // after the gap: CEST as always
    };
    for (const auto& c : cases) {
        const CivilInstant local(at(c.local));
        EXPECT_EQ(utcText(mini().localToUtc(local, c.zone, SkippedTime::OffsetBefore)), c.utc) << c.zone << " " << c.local;
    }
    EXPECT_TRUE(std::get<TzError>(mini().localToUtc(CivilInstant(at("2021-03-28 02:30:00")), "Test/Berlin")).nonexistent);
}

// Last Sunday of a month, as days.
double lastSunday(int year, int month) {
    int64_t d = daysFromCivil(CivilDate{year, month, daysInMonth(year, month)});
    while (((d % 7) + 7 + 6) % 7 != 0) --d; // day 0, 1899-12-30, was a Saturday
    return static_cast<double>(d);
}

TEST(TzDatabase, RulesRunOnToYear9999) {
    const TzDatabase& db = mini();
    // Asked in decreasing order too, so that expansion on demand and the cache are both exercised.
    for (int year : {2100, 9999, 2500, 5000, 2101, 7777}) {
        const double spring = lastSunday(year, 3);
        const auto gap = db.localToUtc(CivilInstant(spring + 2.5 / 24), "Test/Berlin");
        ASSERT_TRUE(std::holds_alternative<TzError>(gap)) << year;
        EXPECT_TRUE(std::get<TzError>(gap).nonexistent) << year;
        const auto summer = db.offsetMinutesAt(UtcInstant(spring + 1.0 / 24), "Test/Berlin");
        EXPECT_EQ(std::get<double>(summer), -120) << year;
        const auto winter = db.offsetMinutesAt(UtcInstant(spring + 1.0 / 24 - kOneSecond), "Test/Berlin");
        EXPECT_EQ(std::get<double>(winter), -60) << year;
        const double autumn = lastSunday(year, 10);
        // Clocks go back from 02:00 to 01:00 at 01:00 UT; 01:30 is read as the earlier, summer one.
        const auto doubled = db.localToUtc(CivilInstant(autumn + 1.5 / 24), "Test/Dublin");
        ASSERT_TRUE(std::holds_alternative<UtcInstant>(doubled)) << year;
        EXPECT_NEAR(std::get<UtcInstant>(doubled).days, autumn + 0.5 / 24, 1e-9) << year;
    }
}

// --- Damaged, empty and missing sources -------------------------------------------------------

class TempFolder {
public:
    TempFolder() {
        path_ = fs::path(testing::TempDir()) /
                ("tzdb_test_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

TEST(TzDatabase, MissingFolderAndEmptyFileGiveAnEmptyDatabase) {
    EXPECT_TRUE(TzDatabase::loadFolder("/nonexistent/tzdata/folder").names().empty());
    EXPECT_TRUE(TzDatabase::fromSource("").names().empty());
    TempFolder folder;
    folder.write("empty", "");
    TzDatabase db = TzDatabase::loadFolder(folder.path());
    EXPECT_TRUE(db.names().empty());
    EXPECT_FALSE(db.exists("Europe/Berlin"));
    EXPECT_TRUE(std::holds_alternative<TzError>(db.localToUtc(CivilInstant(0), "Europe/Berlin")));
    const TzDatabase moved = std::move(db);
    EXPECT_TRUE(std::holds_alternative<TzError>(moved.localToUtc(CivilInstant(0), "Europe/Berlin")));
}

TEST(TzDatabase, DamagedLinesAreSkippedAndFilesReadInNameOrder) {
    TempFolder folder;
    static const char kDamaged[] =
                 "Z Broken/Year 1:00 - X 20xx\n"          // bad UNTIL year
                 "R Bad 1990 ma - Foo lastSu 1u 1 S\n"     // bad month
                 "R Bad 1990 ma - Mar lastSu 25:61 1 S\n"  // bad minutes
                 "R Bad 1990 ma - Mar lastSu 1u\n"         // too few fields
                 "Z Good/Two 1:00 - A 2000\n"
                 "1:xx - B\n"                              // damaged continuation: the zone ends before it
                 "garbage without meaning\n"
                 "Zone\nL\nLink only-two\n"
                 "Rule \"unterminated 1990 max - Mar lastSun 1 1 S\n"
                 "\x01\x02\xff\xfe binary \0 junk\n"
                 "Z Good/Three 3 Bad X\n"                  // rule set with no usable rules
                 "L Good/Two Good/TwoAlias\n";
    folder.write("b_damaged", std::string(kDamaged, sizeof kDamaged - 1));
    folder.write("a_valid", "Z Good/One 2:00 - X\n");
    folder.write("c_truncated", "Z Good/Four 4:00 - X 1990 Ma");  // ambiguous month: skipped
    fs::create_directories(fs::path(folder.path()) / "subfolder_is_ignored");
    const TzDatabase db = TzDatabase::loadFolder(folder.path());
    const std::vector<std::string> expected = {"Good/One", "Good/Two", "Good/Three", "Good/TwoAlias"};
    EXPECT_EQ(db.names(), expected);
    EXPECT_EQ(std::get<double>(db.offsetMinutesAt(UtcInstant(at("2024-01-01 00:00:00")), "Good/Two")), -60);
    EXPECT_EQ(std::get<double>(db.offsetMinutesAt(UtcInstant(at("2024-01-01 00:00:00")), "Good/Three")), -180);
    EXPECT_EQ(utcText(db.localToUtc(CivilInstant(at("2024-01-01 02:00:00")), "Good/One")), "2024-01-01 00:00:00.000");
}

TEST(TzDatabase, TruncatedRealDatabaseGivesAPartialOne) {
    std::ifstream in(ZORKAN_STAGED_TZDATA_DIR "/tzdata.zi", std::ios::binary);
    ASSERT_TRUE(in) << "the build stages tzdata.zi";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TzDatabase full = TzDatabase::fromSource(text);
    // Rules come first in the file, then zones, then links: cut in the middle of the zones.
    const TzDatabase part = TzDatabase::fromSource(text.substr(0, text.size() * 3 / 4 + 7));
    EXPECT_GT(full.names().size(), 500u);
    EXPECT_GT(part.names().size(), 0u);
    EXPECT_LT(part.names().size(), full.names().size());
    for (const std::string& name : part.names()) {
        EXPECT_TRUE(std::holds_alternative<CivilInstant>(part.utcToLocal(UtcInstant(at("2000-01-15 12:00:00")), name)))
            << name;
    }
}

// --- Agreement with the machine's compiled zoneinfo -------------------------------------------

struct Transition {
    int64_t at;    // UT seconds since 1899-12-30
    int32_t before; // UT offsets, local minus UT, seconds
    int32_t after;
};

// The oracles below are the system's own readers of /usr/share/zoneinfo (zdump, the C library).
#ifndef _WIN32
// Transitions 1900-2037 of the zones as `zdump -v` reports them from the compiled files.
std::optional<std::map<std::string, std::vector<Transition>>> zdumpTransitions(const std::vector<std::string>& zones) {
    std::string command = "zdump -v -c 1900,2038";
    for (const std::string& z : zones) command += " " + z;
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::map<std::string, std::vector<std::pair<int64_t, int32_t>>> samples;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        char zone[128], month[8];
        int day = 0, h = 0, m = 0, s = 0, year = 0;
        if (std::sscanf(line, "%127s %*s %7s %d %d:%d:%d %d UT", zone, month, &day, &h, &m, &s, &year) != 7) continue;
        const char* gmtoff = std::strstr(line, "gmtoff=");
        if (!gmtoff) continue;
        int mon = 0;
        while (mon < 12 && std::strcmp(kMonths[mon], month) != 0) ++mon;
        if (mon == 12) continue;
        const int64_t t = daysFromCivil(CivilDate{year, mon + 1, day}) * kDay + h * 3600 + m * 60 + s;
        samples[zone].emplace_back(t, std::atoi(gmtoff + 7));
    }
    pclose(pipe);
    if (samples.empty()) return std::nullopt;
    std::map<std::string, std::vector<Transition>> result;
    for (const auto& [zone, v] : samples) {
        // zdump prints each transition as the second before it and the second at it.
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            if (v[i + 1].first == v[i].first + 1 && v[i + 1].second != v[i].second) {
                result[zone].push_back(Transition{v[i + 1].first, v[i].second, v[i + 1].second});
            }
        }
    }
    return result;
}

TEST(TzDatabase, AgreesWithCompiledZoneinfoAtTransitions) {
    const std::vector<std::string> zones = {
        "Europe/Moscow",    "Europe/Berlin",       "America/New_York", "Australia/Lord_Howe", "Europe/Dublin",
        "Africa/Casablanca", "America/Sao_Paulo",  "Asia/Shanghai",    "Pacific/Apia",        "Europe/London",
        "America/St_Johns", "Antarctica/Troll",    "Asia/Tehran",      "Pacific/Chatham",     "Asia/Kolkata",
        "Europe/Kyiv",      "America/Nuuk",        "Pacific/Kiritimati", "Europe/Paris",      "Asia/Jerusalem",
    };
    const auto reference = zdumpTransitions(zones);
    if (!reference) GTEST_SKIP() << "zdump is not available";
    const TzDatabase db = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    int compared = 0;
    int gapsChecked = 0;
    int overlapsChecked = 0;
    for (const std::string& zone : zones) {
        ASSERT_TRUE(db.exists(zone)) << zone;
        const auto found = reference->find(zone);
        ASSERT_NE(found, reference->end()) << zone;
        const std::vector<Transition>& ts = found->second;
        for (size_t i = 0; i < ts.size(); ++i) {
            const Transition& t = ts[i];
            const std::string where = zone + " at " + formatDateTime(daysOfSecond(t.at));
            auto localOf = [&](int64_t s) {
                const auto r = db.utcToLocal(UtcInstant(daysOfSecond(s)), zone);
                return std::holds_alternative<CivilInstant>(r) ? std::get<CivilInstant>(r).days : -1e9;
            };
            EXPECT_NEAR(localOf(t.at - 1), daysOfSecond(t.at - 1 + t.before), kOneSecond) << where;
            EXPECT_NEAR(localOf(t.at), daysOfSecond(t.at + t.after), kOneSecond) << where;
            ++compared;
            // Wall-clock checks only where no other transition is near.
            const int64_t span = 2 * kDay;
            if ((i > 0 && ts[i - 1].at > t.at - span) || (i + 1 < ts.size() && ts[i + 1].at < t.at + span)) continue;
            auto utcOf = [&](int64_t wall) { return db.localToUtc(CivilInstant(daysOfSecond(wall)), zone); };
            auto expectUtc = [&](int64_t wall, int64_t utc) {
                const auto r = utcOf(wall);
                ASSERT_TRUE(std::holds_alternative<UtcInstant>(r)) << where << ": " << utcText(r);
                EXPECT_NEAR(std::get<UtcInstant>(r).days, daysOfSecond(utc), kOneSecond) << where;
            };
            auto expectGap = [&](int64_t wall) {
                const auto r = utcOf(wall);
                ASSERT_TRUE(std::holds_alternative<TzError>(r)) << where << " wall " << formatDateTime(daysOfSecond(wall));
                EXPECT_TRUE(std::get<TzError>(r).nonexistent);
                EXPECT_EQ(std::get<TzError>(r).message,
                          "The time " + formatDateTime(daysOfSecond(wall)) + " does not exist in " + zone);
            };
            const int64_t wallBefore = t.at + t.before; // the wall clock reaching the transition
            const int64_t wallAfter = t.at + t.after;   // and leaving it
            expectUtc(wallBefore - 1, t.at - 1); // before a gap, or the earlier reading in a doubled hour
            if (t.after > t.before) {
                expectGap(wallBefore);
                expectGap(wallAfter - 1);
                expectUtc(wallAfter, t.at);
                ++gapsChecked;
            } else {
                expectUtc(wallAfter, t.at + t.after - t.before); // the earlier of the two
                expectUtc(wallBefore, t.at + t.before - t.after); // the first time after the doubled hour
                ++overlapsChecked;
            }
        }
    }
    std::cout << "[ compared ] " << compared << " transitions of " << zones.size() << " zones with zdump; "
              << gapsChecked << " gaps and " << overlapsChecked << " doubled hours checked on the wall clock\n";
    EXPECT_GT(compared, 1000);
}

// Local minus UT at a UT second, from the C library with TZ set to the zone.
long libcOffset(int64_t secondSince1899) {
    const time_t t = static_cast<time_t>(secondSince1899 - 25569 * kDay);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_gmtoff;
}

TEST(TzDatabase, EveryZoneAgreesWithTheCLibraryFrom1900To2037) {
    const TzDatabase db = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    const char* oldTz = std::getenv("TZ");
    const std::optional<std::string> savedTz = oldTz ? std::optional<std::string>(oldTz) : std::nullopt;
    const int64_t first = daysFromCivil(CivilDate{1900, 1, 1}) * kDay;
    const int64_t last = daysFromCivil(CivilDate{2038, 1, 1}) * kDay;
    const int64_t step = 7 * kDay;
    int zones = 0;
    long transitions = 0;
    int mismatches = 0;
    for (const std::string& name : db.names()) {
        if (!fs::exists("/usr/share/zoneinfo/" + name)) continue;
        setenv("TZ", (":" + name).c_str(), 1);
        tzset();
        ++zones;
        auto ours = [&](int64_t s) { return std::lround(-60 * std::get<double>(db.offsetMinutesAt(UtcInstant(daysOfSecond(s)), name))); };
        int64_t previous = first;
        long previousOffset = libcOffset(first);
        for (int64_t s = first; s <= last; s += step) {
            const long offset = libcOffset(s);
            if (offset != previousOffset) {
                // Find the transition's exact second between the two samples.
                int64_t lo = previous, hi = s;
                while (hi - lo > 1) {
                    const int64_t mid = lo + (hi - lo) / 2;
                    (libcOffset(mid) == previousOffset ? lo : hi) = mid;
                }
                ++transitions;
                if (ours(lo) != previousOffset || ours(hi) != libcOffset(hi)) {
                    if (++mismatches < 20) ADD_FAILURE() << name << " transition at " << formatDateTime(daysOfSecond(hi));
                }
            }
            if (ours(s) != offset && ++mismatches < 20) ADD_FAILURE() << name << " at " << formatDateTime(daysOfSecond(s));
            previous = s;
            previousOffset = offset;
        }
    }
    if (savedTz) setenv("TZ", savedTz->c_str(), 1); else unsetenv("TZ");
    tzset();
    std::cout << "[ compared ] " << zones << " zones weekly 1900-2037, " << transitions
              << " transitions located by bisection; mismatches: " << mismatches << "\n";
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(zones, 300);
}
#endif

// --- Loading one zone ----------------------------------------------------------------------------

// The first query on which a database that read only `name` answers otherwise than the whole
// folder: offsets and wall-clock conversions every 29 days from 1800 to 2100, and a few far years.
std::optional<std::string> firstDisagreement(const TzDatabase& whole, const TzDatabase& partial, const std::string& name) {
    std::vector<double> days;
    for (double d = at("1800-01-01 00:00:00"); d < at("2100-01-01 00:00:00"); d += 29.25) days.push_back(d);
    for (const char* far : {"0100-03-01 12:00:00", "1000-07-01 00:00:00", "5000-07-01 00:00:00", "9999-12-30 23:00:00"})
        days.push_back(at(far));
    const auto offsetText = [&](const TzDatabase& db, double d) {
        const auto r = db.offsetMinutesAt(UtcInstant(d), name);
        if (const auto* e = std::get_if<TzError>(&r)) return "error: " + e->message;
        return std::to_string(std::get<double>(r));
    };
    for (double d : days) {
        if (offsetText(whole, d) != offsetText(partial, d)) return "offset at " + formatDateTime(d);
        if (utcText(whole.localToUtc(CivilInstant(d), name)) != utcText(partial.localToUtc(CivilInstant(d), name)))
            return "local " + formatDateTime(d);
    }
    return std::nullopt;
}

TEST(TzDatabase, LoadingOneZoneAnswersAsTheWholeFolderForEveryName) {
    const TzDatabase whole = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    const std::vector<std::string> names = whole.names();
    ASSERT_GT(names.size(), 500u);
    int disagreements = 0;
    for (const std::string& name : names) {
        const TzDatabase partial = TzDatabase::loadZone(ZORKAN_STAGED_TZDATA_DIR, name);
        ASSERT_TRUE(partial.exists(name)) << name;
        const auto where = firstDisagreement(whole, partial, name);
        if (where && ++disagreements < 10) ADD_FAILURE() << name << ": " << *where;
    }
    EXPECT_EQ(disagreements, 0);
    // Europe/Moscow reads its own lines and the Russia rules, nothing of Europe/Berlin.
    const TzDatabase moscow = TzDatabase::loadZone(ZORKAN_STAGED_TZDATA_DIR, "Europe/Moscow");
    EXPECT_EQ(moscow.names(), std::vector<std::string>{"Europe/Moscow"});
    EXPECT_TRUE(TzDatabase::loadZone(ZORKAN_STAGED_TZDATA_DIR, "Europe/Atlantis").names().empty());
    EXPECT_TRUE(TzDatabase::loadZone("/nonexistent/tzdata/folder", "Europe/Moscow").names().empty());
}

// The choices a whole load makes among clashing lines, spread over files: the first zone of a name
// that parses wins over later ones and over links, the first link of a name is the one followed,
// chains of links, quoted fields, continuation lines of zones that are not read, rules before and
// after their zone and in another file.
TEST(TzDatabase, LoadingOneZoneMakesTheWholeLoadsChoices) {
    TempFolder folder;
    folder.write("a_rules", "R Late 2000 ma - Mar lastSu 1u 1 S\n"
                            "R Late 2000 ma - O lastSu 1u 0 -\n");
    folder.write("b_zones",
                 "Z T/Broken 1:00 - X 20xx\n"           // does not parse: the next T/Broken wins
                 "Z T/Broken 2:00 Late X\n"
                 "Z T/Dup 3:00 - X 1990\n"
                 "4:00 - Y\n"
                 "Z T/Dup 5:00 - X\n"                   // a later zone of the same name: ignored
                 "6:00 - Z\n"                           // not a continuation: skipped
                 "Z \"T/Quoted\" -1:00 Late X 2010 Jun\n"
                 "-2 Late Y\n"
                 "Z T/Other 7:00 - X 1980\n"
                 "8:00 - Y\n"
                 "Z T/Link 9:00 - X\n"                  // a zone of a name that is also a link wins
                 "L T/Dup T/Link\n"
                 "L T/Nowhere T/FirstDangling\n"        // first link of this name leads nowhere
                 "L T/Dup T/FirstDangling\n"
                 "L T/Broken T/Chain2\n"                // a chain listed from its far end
                 "L T/Chain2 T/Chain1\n"
                 "L T/Quoted \"T/Q Alias\"\n");
    folder.write("c_rules", "R Late 1990 1999 - Ap 1 2 1 D\n"
                            "R Late 1990 1999 - S 1 2 0 S\n");
    const TzDatabase whole = TzDatabase::loadFolder(folder.path());
    const std::vector<std::string> names = whole.names();
    ASSERT_EQ(names.size(), 9u);
    for (const std::string& name : names) {
        const TzDatabase partial = TzDatabase::loadZone(folder.path(), name);
        ASSERT_TRUE(partial.exists(name)) << name;
        EXPECT_EQ(firstDisagreement(whole, partial, name), std::nullopt) << name;
    }
    // The chosen lines themselves: summer time from the rules of both files, the first T/Dup.
    const TzDatabase chain = TzDatabase::loadZone(folder.path(), "T/Chain1");
    EXPECT_EQ(std::get<double>(chain.offsetMinutesAt(UtcInstant(at("1995-07-01 00:00:00")), "T/Chain1")), -180);
    EXPECT_EQ(std::get<double>(chain.offsetMinutesAt(UtcInstant(at("2021-07-01 00:00:00")), "T/Chain1")), -180);
    EXPECT_EQ(std::get<double>(chain.offsetMinutesAt(UtcInstant(at("2021-01-01 00:00:00")), "T/Chain1")), -120);
    const TzDatabase dup = TzDatabase::loadZone(folder.path(), "T/FirstDangling");
    EXPECT_EQ(std::get<double>(dup.offsetMinutesAt(UtcInstant(at("2021-01-01 00:00:00")), "T/FirstDangling")), -240);
}

// Links naming links: a chain resolves to its zone up to 32 links long and is dangling beyond,
// whichever way the lines are listed, for the whole folder and for one zone alike. A planted file of
// 50 000 chained links once took minutes (each round of the one-zone load found one more name).
TEST(TzDatabase, LinkChainsHaveALimitAndResolveInOnePass) {
    constexpr int kLinks = 50000;
    for (const bool fromFarEnd : {true, false}) {
        SCOPED_TRACE(fromFarEnd ? "listed from the far end" : "listed from the zone");
        TempFolder folder;
        std::string lines = "Z T/Zone 3:00 - X\n";
        // T/L<k> names T/L<k-1>, T/L1 the zone: T/L<k> is k links from it.
        for (int n = 1; n <= kLinks; ++n) {
            const int k = fromFarEnd ? kLinks + 1 - n : n;
            lines += "L " + (k == 1 ? std::string("T/Zone") : "T/L" + std::to_string(k - 1)) + " T/L" + std::to_string(k) + "\n";
        }
        folder.write("links", lines);
        const TzDatabase whole = TzDatabase::loadFolder(folder.path());
        for (const auto& [name, resolves] :
             {std::pair{"T/L1", true}, {"T/L32", true}, {"T/L33", false}, {"T/L50000", false}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(whole.exists(name), resolves);
            const TzDatabase one = TzDatabase::loadZone(folder.path(), name);
            EXPECT_EQ(one.exists(name), resolves);
            if (resolves)
                EXPECT_EQ(std::get<double>(one.offsetMinutesAt(UtcInstant(at("2021-01-01 00:00:00")), name)), -180);
        }
    }
}

// --- Many rules ---------------------------------------------------------------------------------

using test_support::manyRulesSource;

// Expanding such a set once compared every remaining rule for each rule of each year since the
// year -20000: 7 s for 300 rules, growing with the square of the count. Now a year costs a sort and
// "minimum" starts just before the instants the database answers; 2000 rules take well under a second.
TEST(TzDatabase, ManyRulesFromMinimumExpandQuickly) {
    const int n = 2000;
    const TzDatabase db = TzDatabase::fromSource(manyRulesSource(n));
    // The save in force on 2021-06-01 at 12:30 is that of the latest rule before it in the year (all
    // rules are on the wall clock, and none falls within an hour before 12:30).
    int latest = -1;
    auto key = [](int i) { return ((i % 12 + 1) * 100 + (i % 28 + 1)) * 100 + i % 24; };
    for (int i = 0; i < n; ++i)
        if (key(i) <= (6 * 100 + 1) * 100 + 12 && (latest < 0 || key(i) > key(latest))) latest = i;
    ASSERT_GE(latest, 0);
    const double expectedOffsetMinutes = latest % 2 ? -120 : -60;
    for (int year : {2021, 100}) {
        const double local = at(std::to_string(year) + "-06-01 12:30:00");
        const auto utc = db.localToUtc(CivilInstant(local), "Test/Many");
        ASSERT_TRUE(std::holds_alternative<UtcInstant>(utc)) << utcText(utc);
        if (year == 2021) {
            EXPECT_NEAR((std::get<UtcInstant>(utc).days - local) * 1440, expectedOffsetMinutes, 1e-6)
                << "latest rule " << latest;
        }
    }
}

} // namespace
} // namespace zorkan
