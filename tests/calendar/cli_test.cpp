// The calendar subcommands of zorkan-cli, run as a user would run them.
#include <gtest/gtest.h>

#include "support/cli_runner.h"

#include "calendar/instant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

using zorkan::test_support::cli;
using zorkan::test_support::CliRun;

std::map<std::string, std::string> keys(const std::string& out) { return zorkan::test_support::keyValues(out); }

const std::string kTz = std::string("--tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";

TEST(Cli, CalendarPrintsEveryKey) {
    const CliRun r = cli("calendar --date 2021-06-01 --time 12:00 --zone Europe/Moscow --longitude 37.75 " + kTz);
    ASSERT_EQ(r.status, 0) << r.out;
    auto k = keys(r.out);
    const std::map<std::string, std::string> expected = {
        {"civil_time", "2021-06-01 12:00:00"}, {"utc", "2021-06-01 09:00:00"},
        {"solar_time", "2021-06-01 11:33:00"}, {"zone_offset_minutes", "-180"},
        {"longitude_offset", "+02:33:00"},      {"solar_correction", "-00:27:00"},
        {"status0", "Поправка: -00:27:00"},    {"term_index", "8"},
        {"term_name", "小满"},                  {"family", "0"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(k[key], value) << key;
    for (const char* key : {"solar_day_date", "day_index", "hour_branch", "hour_pillar", "day_pillar", "month_pillar",
                            "year_pillar", "solar_year", "term_start_utc", "status2", "yuan", "ju", "ju_item",
                            "working_pillar"})
        EXPECT_TRUE(k.count(key)) << key;
    EXPECT_EQ(k["year_pillar"], "38 辛丑");
}

TEST(Cli, CommaAsDecimalPointInLongitudeAndZoneMinutes) {
    // As typed on a Russian keyboard: the same offsets as with points, not a silent zero.
    const CliRun r = cli("calendar --date 2021-06-01 --time 12:00 --zone-minutes -180,0 --longitude 37,75 " + kTz);
    ASSERT_EQ(r.status, 0) << r.out;
    auto k = keys(r.out);
    EXPECT_EQ(k["zone_offset_minutes"], "-180");
    EXPECT_EQ(k["solar_correction"], "-00:27:00");
    EXPECT_EQ(k["solar_time"], "2021-06-01 11:33:00");
}

TEST(Cli, NowIsTheCurrentInstantOnTheChosenZonesClock) {
    // On a UTC computer, Tokyo's "now" is nine hours ahead and converts back to the current UTC, not
    // to nine hours before it; without a zone the computer's clock serves.
    setenv("TZ", "UTC", 1);
    struct Case {
        const char* arguments;
        int minutesAhead;
    };
    for (const Case c : {Case{"--zone Asia/Tokyo", 540}, Case{"--zone America/Sao_Paulo", -180}, Case{"", 0}}) {
        SCOPED_TRACE(c.arguments);
        const double before = zorkan::utcOfUnixMilliseconds(std::time(nullptr) * 1000LL).days;
        const CliRun r = cli("calendar --now " + std::string(c.arguments) + " " + kTz);
        ASSERT_EQ(r.status, 0) << r.err;
        auto k = keys(r.out);
        const auto civil = zorkan::parseIsoDateTime(k["civil_time"]);
        const auto utc = zorkan::parseIsoDateTime(k["utc"]);
        ASSERT_TRUE(civil && utc) << r.out;
        EXPECT_EQ(std::lround((*civil - *utc) * 1440), c.minutesAhead) << r.out;
        EXPECT_LT(std::fabs(*utc - before) * 1440, 2.0) << r.out;
    }
}

TEST(Cli, ZoneMinutesTakenFromTheZoneAreWholeMinutes) {
    // Helsinki kept its mean time, 1:39:49 ahead of UTC, until 1921: the zone minutes read -99, as the
    // settings window writes them, and the correction is the longitude's 1:39:47 less 99 minutes.
    const CliRun r =
        cli("calendar --date 1900-06-01 --time 12:00 --zone Europe/Helsinki --longitude 24.57 " + kTz);
    ASSERT_EQ(r.status, 0) << r.out;
    auto k = keys(r.out);
    EXPECT_EQ(k["utc"], "1900-06-01 10:20:11");
    EXPECT_EQ(k["longitude_offset"], "+01:39:47");
    EXPECT_EQ(k["solar_correction"], "+00:00:47");
    EXPECT_EQ(k["status0"], "Поправка: +00:00:47");
}

TEST(Cli, BadArgumentsAndRefusals) {
    const struct {
        const char* args;
        int status;
        const char* text;
    } cases[] = {
        {"calendar --date 2021-13-01 --time 10:00", 2, "bad --date"},
        {"calendar --date 2021-01-01 --time 25:00", 2, "bad --time"},
        {"calendar --date 2021-01-01 --time 10:00 --family 8", 2, "--family"},
        {"calendar --date 2021-01-01 --time 10:00 --bogus 1", 2, "unknown option --bogus"},
        {"calendar --time 10:00", 2, "--date"},
        {"frobnicate", 2, "unknown command"},
        {"sun --jd abc", 2, "bad --jd"},
        {"lunar --from 2021-02-30 --to 2021-03-01", 2, "bad --from"},
        {"calendar --date 2021-03-28 --time 02:30 --zone Europe/Berlin", 1,
         "zorkan-cli: error: The time 2021-03-28 02:30:00 does not exist in Europe/Berlin"},
        // Only the zone asked for is read; a wrong name or folder is still told apart.
        {"calendar --date 2021-01-01 --time 10:00 --zone \\ europe/moscow", 2, "(did you mean Europe/Moscow?)"},
        {"chart --date 2021-01-01 --time 10:00 --zone Europe/Moscow --tzdata /nonexistent", 2,
         "no time zones in the folder '/nonexistent'"},
        {"tz --zone US/Eastern --local '2021-07-01 12:00:00'", 0, "utc: 2021-07-01 16:00:00"},
        {"calendar --date 2021-01-01 --time 10:00 --zone-minutes -0", 0, "\nzone_offset_minutes: 0\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(std::string(c.args) + (std::string(c.args).rfind("calendar", 0) == 0 ? " " + kTz : ""));
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out << r.err;
        // Answers on standard output; errors, one line each, on standard error.
        const std::string& said = c.status == 0 ? r.out : r.err;
        EXPECT_NE(said.find(c.text), std::string::npos) << c.args << "\n" << said;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << c.args;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        }
    }
}

TEST(Cli, TimeZoneQuestionsFromStandardInput) {
    const CliRun r = cli("tz " + kTz,
                      "Europe/Berlin\\t2021-03-28 02:30:00\\n"
                      "Europe/Berlin\\t2021-10-31 02:30:00\\n"
                      "Europe/Moscow\\t2021-06-01 12:00:00\\n"
                      "Nowhere/City\\t2021-06-01 12:00:00\\n"
                      "garbage\\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "nonexistent\n"
              "ok 2021-10-31 00:30:00\n"
              "ok 2021-06-01 09:00:00\n"
              "error: The time zone \"Nowhere/City\" is not in the time-zone database\n"
              "error: bad line, expected ZONE<TAB>YYYY-MM-DD HH:MM:SS\n");
}

TEST(Cli, ZonesTermsSunAndLunar) {
    CliRun r = cli("zones " + kTz);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\nEurope/Moscow\n"), std::string::npos);
    r = cli("zones --tzdata /nonexistent/folder");
    EXPECT_EQ(r.status, 2); // a missing database is said, not listed as empty

    r = cli("terms --from 2021 --to 2021");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 24);
    EXPECT_EQ(r.out.rfind("23\t2021-01-05 ", 0), 0u) << r.out.substr(0, 80);

    r = cli("sun --jd 2448908.5");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(keys(r.out)["longitude"].substr(0, 9), "199.90598"); // 199°54′21.55″

    r = cli("lunar --from 2023-03-21 --to 2023-03-22");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "2023-03-21\t2\t-\t30\n2023-03-22\t2\tL\t1\n");
}

TEST(Cli, MomentsOutsideTheSupportedRangeAreRefused) {
    const std::string range = "outside the supported range 0100-01-01 ... 9999-12-31";
    // (Zone minutes beyond a day, 1e25 or 3e11, are refused by the command line as bad arguments
    // before any computation: tests/cli/command_line_test.cpp.)
    const char* const refused[] = {
        "calendar --date 10000-01-01 --time 10:00",
        "lunar --from 1000000-01-01 --to 1000000-01-01", // crashed
        "lunar --from 202021-03-28 --to 202021-03-28",   // crashed
        "lunar --from 200000-03-28 --to 200000-03-28",   // ran for more than ten minutes
        "lunar --from 9999-12-31 --to 10000-01-01",
        "sun --jd 1e12",
        "tz --zone Europe/Berlin --local '10000-01-01 00:00:00'",
    };
    for (const char* args : refused) {
        const std::string a = args;
        const bool readsZones = a.rfind("calendar", 0) == 0 || a.rfind("chart", 0) == 0 || a.rfind("tz", 0) == 0;
        const CliRun r = cli(a + (readsZones ? " " + kTz : ""));
        EXPECT_EQ(r.status, 1) << args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("zorkan-cli: error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(range + "\n"), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
    const CliRun r = cli("tz " + kTz, "Europe/Berlin\t0099-12-31 12:00:00\n");
    EXPECT_EQ(r.out, "error: the date lies " + range + "\n");
}

TEST(Cli, SolarTimeInADaylightSavingGapIsNoRefusal) {
    // 03:30 EDT at 74° W is 02:34 solar time, inside the night's gap; the user typed 03:30.
    const CliRun r = cli("calendar --date 2021-03-14 --time 03:30 --zone America/New_York --longitude 74.0 "
                         "--longitude-sign - " + kTz);
    ASSERT_EQ(r.status, 0) << r.out;
    auto k = keys(r.out);
    EXPECT_EQ(k["solar_time"], "2021-03-14 02:34:00");
    EXPECT_EQ(k["zone_offset_minutes"], "300");
}

} // namespace
