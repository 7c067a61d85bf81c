#include <gtest/gtest.h>

#include "calendar/cycles.h"
#include "captions/calendar_captions.h"

namespace zorkan {
namespace {

TEST(Wrap, BringsValuesIntoRange) {
    struct Case {
        int16_t (*wrap)(int16_t);
        int16_t in, out;
    };
    const Case cases[] = {
        {Wrap60, 0, 60}, {Wrap60, -1, 59}, {Wrap60, 61, 1},  {Wrap60, -60, 60}, {Wrap60, 60, 60}, {Wrap60, 125, 5},
        {Wrap24, 25, 1}, {Wrap24, 0, 24},  {Wrap24, -23, 1}, {Wrap12, 13, 1},   {Wrap12, 0, 12},  {Wrap9, 10, 1},
        {Wrap9, -8, 1},  {Wrap8, 0, 8},    {Wrap8, 17, 1},   {Wrap8, -7, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.wrap(c.in), c.out) << "input " << c.in;
}

// The sixty-pair table as a matrix: row r, column c is JiaZi 10(r - 1) + c; stems run along the
// columns and the branches advance by ten per row.
TEST(JiaZi, SixtyPairTableAgreesWithStemsAndBranches) {
    for (int k = 1; k <= 60; ++k) {
        const JiaZi z(k);
        const std::string expected = std::string(nameOf(stemOf(z))) + std::string(nameOf(branchOf(z)));
        EXPECT_EQ(nameOf(z), expected) << k;
        EXPECT_EQ(jiaZiOf(stemOf(z), branchOf(z)), z);
        EXPECT_EQ(DecadeOf(z), (k - 1) / 10 + 1);
        EXPECT_EQ(stemOf(DayIndex(k - 1)), stemOf(z));
    }
    EXPECT_EQ(stemOf(JiaZi(60)), Stem(10));
    EXPECT_EQ(branchOf(JiaZi(60)), Branch(12));
    EXPECT_EQ(nameOf(JiaZi(11)), "甲戌");
    EXPECT_EQ(branchOf(JiaZi(11)), Branch(11));
}

TEST(Decades, LeadersAndHiddenStems) {
    const char* hidden[] = {"戊", "己", "庚", "辛", "壬", "癸"};
    const char* leaders[] = {"甲子", "甲戌", "甲申", "甲午", "甲辰", "甲寅"};
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(nameOf(DecadeStem(d)), hidden[d - 1]);
        EXPECT_EQ(nameOf(DecadeLeader(d)), leaders[d - 1]);
        EXPECT_EQ(destinyChooserItem(DecadeLeader(d).value()), std::string(leaders[d - 1]) + hidden[d - 1]);
    }
    EXPECT_EQ(destinyChooserItem(2), "乙丑");
    EXPECT_EQ(destinyChooserText(0), "Судьба по году");
    EXPECT_EQ(destinyChooserText(2), "乙丑");
}

TEST(FiveTigersAndRats, FirstMonthAndHourOffsets) {
    // Year stem k mod 10 → first month; day stem → offset of the 子 hour.
    const int firstMonth[10] = {51, 3, 15, 27, 39, 51, 3, 15, 27, 39}; // k mod 10 = 0..9
    for (int k = 1; k <= 60; ++k) {
        EXPECT_EQ(FiveTigerBase(JiaZi(k)).value(), firstMonth[k % 10]) << k;
        EXPECT_EQ(branchOf(FiveTigerBase(JiaZi(k))), Branch(3)) << "always a 寅 month";
    }
    EXPECT_EQ(FiveTigerBase(JiaZi(60)).value(), 51);
    const int offsets[10] = {0, 12, 24, 36, 48, 0, 12, 24, 36, 48};
    for (int d = 0; d < 60; ++d) EXPECT_EQ(FiveRatOffset(DayIndex(d)), offsets[d % 10]) << d;
    EXPECT_EQ(FiveRatOffset(DayIndex(59)), 48);
}

TEST(SolarTerms, PolarityNamesAndSegments) {
    for (int k = 1; k <= 24; ++k) {
        const bool yang = k <= 9 || k >= 22;
        EXPECT_EQ(isYang(SolarTerm(k)), yang) << k;
        const double start = nameOf(SolarTerm(k)).startDegrees;
        EXPECT_EQ(start, (315 + 15 * (k - 1)) % 360);
        EXPECT_EQ(termOfLongitude(start), SolarTerm(k));
        EXPECT_EQ(termOfLongitude(start + 14.9999), SolarTerm(k));
    }
    EXPECT_EQ(termOfLongitude(359.9999), SolarTerm(3));
    EXPECT_EQ(nameOf(SolarTerm(22)).chinese, "冬至");
    EXPECT_EQ(captionOf(SolarTerm(12)).russian, "Большая жара");
}

TEST(JuChooser, EncodesPolarityAndNumber) {
    for (int item = 1; item <= 18; ++item) {
        const auto ju = juFromChooserItem(item);
        ASSERT_TRUE(ju);
        EXPECT_EQ(juChooserItem(*ju), item);
        EXPECT_EQ(ju->polarity, item <= 9 ? Polarity::Yang : Polarity::Yin);
    }
    EXPECT_FALSE(juFromChooserItem(0));
    EXPECT_FALSE(juFromChooserItem(19));
}

} // namespace
} // namespace zorkan
