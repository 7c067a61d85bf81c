// Whole builds from the choosers' items: refusals, the header of every family, destiny years and
// the header updates of the pillar chooser.
#include <gtest/gtest.h>

#include <set>

#include "chart/build.h"
#include "chart/geometry.h"
#include "captions/chart_captions.h"

namespace zorkan {
namespace {

constexpr const char* kPillars = "日甲子 月丁丑 年庚子";

BuildRequest request(ChartFamily family, int pillarItem, int juItem, int destinyItem = 0) {
    BuildRequest r;
    r.family = family;
    r.pillarItem = pillarItem;
    r.juItem = juItem;
    r.destinyItem = destinyItem;
    r.pillarsText = kPillars;
    r.day = DayIndex(0);
    r.term = SolarTerm(22);
    return r;
}

TEST(Build, Refusals) {
    struct Case {
        ChartFamily family;
        int pillar;
        int ju;
        const char* message; // nullptr: built
    };
    const Case cases[] = {
        {ChartFamily::Monthly, 3, 0, kNoJuMessage},
        {ChartFamily::ChaiBu, 0, 0, kNoJuMessage},
        {ChartFamily::ChaiBu, 0, 5, kNoPillarMessage},
        {ChartFamily::YinYang, 0, 18, kNoPillarMessage},
        {ChartFamily::TaiYi, 0, 5, kNoDayPillarMessage},
        {ChartFamily::TaiYi, 1, 0, nullptr},
        {ChartFamily::Yearly, 60, 18, nullptr},
    };
    for (const Case& c : cases) {
        const BuildResult r = buildChart(request(c.family, c.pillar, c.ju));
        SCOPED_TRACE("family " + std::to_string(static_cast<int>(c.family)));
        if (c.message) {
            EXPECT_FALSE(r.built);
            EXPECT_EQ(buildStatusText(r), std::string(c.message));
        } else {
            EXPECT_TRUE(r.built);
            EXPECT_EQ(r.grid.size(), 323);
        }
    }
    EXPECT_STREQ(kNoJuMessage, "расклад не выбран");
    EXPECT_STREQ(kNoPillarMessage, "не выбрана опора");
    EXPECT_STREQ(kNoDayPillarMessage, "не выбрана опора дня");
}

TEST(Build, HeaderOfEveryFamily) {
    struct Case {
        ChartFamily family;
        const char* header;
    };
    const Case cases[] = {
        {ChartFamily::ChaiBu, "干支：时丙寅 日甲子 月丁丑 年庚子 生年甲戌己"},
        {ChartFamily::YinPan, "干支：时丙寅 日甲子 月丁丑 年庚子 生年甲戌己"},
        {ChartFamily::ZhiRun, "干支：时丙寅 日甲子 月丁丑 年庚子 生年甲戌己"},
        {ChartFamily::MaoShan, "干支：时丙寅 日甲子 月丁丑 年庚子 生年甲戌己"},
        {ChartFamily::TaiYi, "干支：　　　 日丙寅 月丁丑 年庚子 　　　　　"},
        {ChartFamily::Monthly, "干支：　　　 　　　 月丙寅 年庚子 生年甲戌己"},
        {ChartFamily::Yearly, "干支：　　　 　　　 　　　 年丙寅 生年甲戌己"},
        {ChartFamily::YinYang, "干支：　　　 日丙寅 月丁丑 年庚子 生年甲戌己"},
    };
    for (const Case& c : cases) {
        const BuildResult r = buildChart(request(c.family, 3, 12, 11));
        ASSERT_TRUE(r.built);
        EXPECT_EQ(r.grid.lines()[0], c.header) << static_cast<int>(c.family);
        EXPECT_EQ(r.grid.read(196, 2), c.family == ChartFamily::TaiYi ? "丙寅" : "　　") << static_cast<int>(c.family);
    }
}

TEST(Build, DestinyYear) {
    struct Case {
        int item;
        const char* tail;
    };
    const Case cases[] = {{0, "生年：　　"}, {1, "生年甲子戊"}, {11, "生年甲戌己"}, {12, "生年：乙亥"},
                          {51, "生年甲寅癸"}, {60, "生年：癸亥"}};
    for (const Case& c : cases) {
        const BuildResult r = buildChart(request(ChartFamily::ChaiBu, 3, 3, c.item));
        EXPECT_EQ(r.grid.read(19, 5), c.tail) << c.item;
        ChartGrid g = r.grid;
        applyDestinyYear(g, 0);
        EXPECT_EQ(g.read(19, 5), "生年：　　");
        applyDestinyYear(g, c.item);
        EXPECT_EQ(g, r.grid) << c.item; // written and coloured as the build did
    }
}

TEST(Build, StatusPanelAfterABuild) {
    EXPECT_EQ(buildChart(request(ChartFamily::ChaiBu, 3, 3)).message, "值符星 => 1 值使門 => 2 (5)");
    BuildRequest noStars = request(ChartFamily::ChaiBu, 3, 3);
    noStars.options.stars = false;
    EXPECT_EQ(buildChart(noStars).message, std::nullopt);
    EXPECT_EQ(buildChart(request(ChartFamily::TaiYi, 1, 3)).message, std::nullopt);
}

// The ring options have no effect on the 太乙 family.
TEST(Build, TaiYiIgnoresRingOptions) {
    BuildRequest plain = request(ChartFamily::TaiYi, 20, 0);
    BuildRequest other = plain;
    other.options.doors = other.options.stars = other.options.highlight = false;
    other.options.gates = other.options.outerStems = true;
    EXPECT_EQ(buildChart(plain).grid, buildChart(other).grid);
}

TEST(Build, PillarChangeRewritesOnlyTheHeaderPlaces) {
    const BuildResult built = buildChart(request(ChartFamily::ChaiBu, 3, 3, 12));
    ChartGrid g = built.grid;
    EXPECT_FALSE(applyPillarChange(g, ChartFamily::ChaiBu, 0, "日乙丑 月丁丑 年庚子", 12));
    EXPECT_EQ(g, built.grid);
    // Hourly families: only the hour place, even with a different pillars text.
    ASSERT_TRUE(applyPillarChange(g, ChartFamily::ChaiBu, 5, "日乙丑 月丁丑 年庚子", 12));
    std::set<int> changed;
    for (int p = 0; p < g.size(); ++p) {
        if (g.at(p) != built.grid.at(p) || g.font(p) != built.grid.font(p)) changed.insert(p);
    }
    EXPECT_EQ(changed, (std::set<int>{4, 5}));
    EXPECT_EQ(g.read(4, 2), "戊辰");
    EXPECT_EQ(g.font(4), colours::Maroon);
    EXPECT_EQ(g.font(5), colours::Maroon);
    // Another family's header over the old chart.
    ASSERT_TRUE(applyPillarChange(g, ChartFamily::Yearly, 38, kPillars, 12));
    EXPECT_EQ(g.lines()[0], "干支：　　　 　　　 　　　 年辛丑 生年：乙亥");
    EXPECT_EQ(g.read(slotOffset(Palace(2), Slot::Door), 2), "伤门");
    ASSERT_TRUE(applyPillarChange(g, ChartFamily::TaiYi, 1, kPillars, 12));
    EXPECT_EQ(g.read(196, 2), "甲子");
    EXPECT_EQ(g.font(196), colours::Green);
}

// A pillars text of the wrong length is fitted so that no offset moves.
TEST(Build, PillarsTextKeepsItsElevenPlaces) {
    BuildRequest r = request(ChartFamily::ChaiBu, 3, 3);
    r.pillarsText = "";
    const BuildResult empty = buildChart(r);
    EXPECT_EQ(empty.grid.size(), 323);
    EXPECT_EQ(empty.grid.lines()[0], "干支：时丙寅 　　　　　　　　　　　 生年：　　");
    r.pillarsText = "日甲子 月丁丑 年庚子 extra";
    EXPECT_EQ(buildChart(r).grid.lines()[0], "干支：时丙寅 日甲子 月丁丑 年庚子 生年：　　");
}

} // namespace
} // namespace zorkan
