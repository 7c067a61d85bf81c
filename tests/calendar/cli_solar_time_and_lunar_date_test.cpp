// zorkan-cli's true-solar-time option and the lunar date of the calendar command.
#include <gtest/gtest.h>

#include "support/cli_runner.h"

#include <map>
#include <sstream>
#include <string>

namespace {

using zorkan::test_support::cli;
using zorkan::test_support::CliRun;

std::map<std::string, std::string> keys(const std::string& out) { return zorkan::test_support::keyValues(out); }

const std::string kTz = std::string(" --tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
// 22:50 mean solar time (Moscow at 45 degrees east) on 3 November 2021: +16:27 carries it past 23:00.
const std::string kLateEvening = "--date 2021-11-03 --time 22:50 --zone Europe/Moscow --longitude 45.0" + kTz;

TEST(CliTrueSolarTime, CalendarShowsWhichSolarTimeAndTheLunarDateOfItsDay) {
    struct Case {
        const char* options;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"",
         {{"solar_time", "2021-11-03 22:50:00"}, {"solar_time_kind", "mean"}, {"equation_of_time", "none"},
          {"hour_pillar", "24 丁亥"}, {"lunar_date", "2021-09-29"}, {"lunar_leap_month", "no"},
          {"lunar_date_chinese", "辛丑年 九月 廿九"}}},
        {" --true-solar-time",
         {{"solar_time", "2021-11-03 23:06:27"}, {"solar_time_kind", "true"}, {"equation_of_time", "+16:27"},
          {"solar_day_date", "2021-11-04"}, {"hour_pillar", "25 戊子"}, {"lunar_date", "2021-09-30"},
          {"lunar_date_chinese", "辛丑年 九月 三十"}}},
        // With a manual correction and the exact terms the equation of time is added all the same.
        {" --true-solar-time --exact-terms --manual-correction +00:10:00",
         {{"solar_time", "2021-11-03 23:16:27"}, {"equation_of_time", "+16:27"}, {"hour_pillar", "25 戊子"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const CliRun r = cli("calendar " + kLateEvening + c.options);
        ASSERT_EQ(r.status, 0) << r.out;
        auto k = keys(r.out);
        for (const auto& [key, value] : c.expected) EXPECT_EQ(k[key], value) << key;
    }

    // A negative equation of time, and the first day of a leap month.
    const CliRun r = cli("calendar --date 2023-03-22 --time 12:00 --zone Asia/Shanghai --longitude 120.0 --true-solar-time" + kTz);
    ASSERT_EQ(r.status, 0) << r.out;
    auto k = keys(r.out);
    EXPECT_EQ(k["equation_of_time"], "-07:02");
    EXPECT_EQ(k["lunar_date"], "2023-02-01");
    EXPECT_EQ(k["lunar_leap_month"], "yes");
    EXPECT_EQ(k["lunar_date_chinese"], "癸卯年 闰二月 初一");
}

TEST(CliTrueSolarTime, ChartAndDayTakeTheOption) {
    CliRun r = cli("chart " + kLateEvening + " --true-solar-time");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.rfind("干支：时戊子 日丙辰", 0), 0u) << r.out.substr(0, 80);
    r = cli("chart " + kLateEvening);
    EXPECT_EQ(r.out.rfind("干支：时丁亥 日乙卯", 0), 0u) << r.out.substr(0, 80);
    r = cli("day --date 2021-11-03 --zone Europe/Moscow --longitude 45.0 --true-solar-time" + kTz);
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 200);
}

} // namespace
