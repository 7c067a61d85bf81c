// zorkan-cli chart --formations and find, run as a user would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace {

using zorkan::test_support::cli;
using zorkan::test_support::CliRun;
using zorkan::test_support::lines;

const std::string kTz = std::string("--tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
const std::string kMoscow = "--zone Europe/Moscow --longitude 37.37 " + kTz;

// The 庚申 hour of 2021-03-21 in Moscow: every star and door turned half way round (反吟), the lodged
// 庚 in 艮 over 癸, the 仪 of the 甲寅 decade; read palace by palace with the reference tables.
TEST(FormationsCli, ChartListsItsFormationsByPalace) {
    const CliRun r = cli("chart --date 2021-03-21 --time 15:30 " + kMoscow + " --formations");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> expected = {
        "0 星反吟 门反吟", "1 三奇受制 宫迫门 空", "2 相佐", "3 门迫", "4 门迫", "6 宫迫门 空", "7 宫迫门",
        "8 六仪击刑 伏宫格 大格 欢怡 空", // 乙 over 癸, the 仪 of the 甲寅 decade; 值符 brings 癸 over 乙 in 2 (相佐)
        "9 三奇升殿 门迫",
    };
    EXPECT_EQ(lines(r.out), expected);

    const CliRun pairs = cli("chart --date 2021-03-21 --time 15:30 " + kMoscow + " --stem-pairs");
    ASSERT_EQ(pairs.status, 0) << pairs.out;
    const std::vector<std::string> readings = lines(pairs.out);
    EXPECT_EQ(readings.size(), 9u); // eight palaces, one with the lodged stem
    EXPECT_EQ(readings.back(), "9 丙加丁 月奇朱雀");
}

// Every hit of find is a stretch whose chart, built at its first minute, has the formation in the
// palace named.
TEST(FormationsCli, FindAgreesWithTheChartsItNames) {
    const std::string query = "--from 2027-01-01 --to 2027-12-31 " + kMoscow;
    const CliRun r = cli("find " + query + " --formation 天遁 --palace 南");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> hits = lines(r.out);
    ASSERT_FALSE(hits.empty());
    const std::regex line(R"((\d{4}-\d\d-\d\d) (\d\d:\d\d) \d{4}-\d\d-\d\d \d\d:\d\d 9 天遁)");
    for (const std::string& hit : hits) EXPECT_TRUE(std::regex_match(hit, line)) << hit;
    for (std::size_t i = 0; i < hits.size(); i += hits.size() / 3 + 1) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(hits[i], m, line));
        const CliRun chart = cli("chart --date " + m[1].str() + " --time " + m[2].str() + " " + kMoscow + " --formations");
        EXPECT_TRUE(std::regex_search(chart.out, std::regex("(^|\n)9 [^\n]*天遁"))) << hits[i] << "\n" << chart.out;
    }
    // By id, by group, by direction or number: the same stretches.
    EXPECT_EQ(cli("find " + query + " --formation tian_dun --palace 9").out, r.out);
    const CliRun group = cli("find " + query + " --formation 九遁 --palace 9");
    EXPECT_GE(lines(group.out).size(), hits.size());
}

// A chart read for a question: its use palaces and every palace's state; then the best hours of a
// week for it, best first, each line ending with its score, and the same stretches in time order
// without --best.
TEST(FormationsCli, QuestionPalaceStatesAndTheBestHours) {
    const CliRun read = cli("chart --date 2021-03-21 --time 15:30 " + kMoscow + " --palace-states --question money --destiny 1");
    ASSERT_EQ(read.status, 0) << read.err;
    const std::vector<std::string> out = lines(read.out);
    ASSERT_EQ(out.size(), 12u) << read.out; // question, use, nine palaces, destiny
    EXPECT_EQ(out[0], "question: money 求财 Деньги");
    EXPECT_TRUE(std::regex_match(out[1], std::regex(R"(use: 生门 2, 戊 7)"))) << out[1];
    // 辛卯 month (木): 景门 (火) 相, 天英 (火) 废; 丁 at 子 绝, 丙 at 子 胎; 坎 curbs 景门 (门制); the pillar's void.
    EXPECT_TRUE(std::regex_match(out[2], std::regex(R"(palace 1: door 景门 相, star 天英 废, heaven 丁 绝, earth 丙 胎, 空, 门制)"))) << out[2];
    EXPECT_TRUE(std::regex_match(out[11], std::regex(R"(destiny: 戊 7)"))) << out[11];

    const std::string week = "find --from 2027-01-11 --to 2027-01-17 " + kMoscow + " --question money";
    const CliRun best = cli(week + " --best 5");
    ASSERT_EQ(best.status, 0) << best.err;
    const std::vector<std::string> top = lines(best.out);
    ASSERT_EQ(top.size(), 5u);
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d \d{4}-\d\d-\d\d \d\d:\d\d [1-9](,[1-9])*( \d:\S+[-+]\d+)* (-?\d+))");
    int previous = 1000;
    for (const std::string& l : top) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        EXPECT_LE(std::stoi(m[3].str()), previous) << l;
        previous = std::stoi(m[3].str());
    }
    const std::vector<std::string> all = lines(cli(week).out);
    EXPECT_GE(all.size(), 7u * 12u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end())) << "time order";
    for (const std::string& l : top) EXPECT_NE(std::find(all.begin(), all.end(), l), all.end()) << l;

    EXPECT_EQ(cli(week + " --formation 天遁").status, 2);
    EXPECT_EQ(cli("find --from 2027-01-11 --to 2027-01-12 --question nothing").status, 2);
    EXPECT_EQ(cli("find --from 2027-01-11 --to 2027-01-12 --palace 1 --best 3").status, 2);
}

TEST(FormationsCli, FindRefusesWhatItCannotSearch) {
    const struct {
        const char* arguments;
        const char* message;
    } kCases[] = {
        {"--from 2027-01-01 --to 2027-01-02", "needs a query"},
        {"--from 2027-01-01 --to 2027-01-02 --formation 天遁格", "unknown formation"},
        {"--from 2027-01-01 --to 2027-01-02 --palace 正南", "unknown palace"},
        {"--from 2027-01-01 --to 2027-01-02 --door 青", "unknown door"},
        {"--from 2000-01-01 --to 2100-01-01 --formation 天遁", "100 years"},
        {"--from 2027-01-02 --to 2027-01-01 --formation 天遁", "ends before"},
        {"--from 2027-01-01 --formation 天遁", "--to is required"},
        {"--date 2027-01-01 --from 2027-01-01 --to 2027-01-02 --formation 天遁", "no --date"},
    };
    for (const auto& c : kCases) {
        const CliRun r = cli(std::string("find ") + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

} // namespace
