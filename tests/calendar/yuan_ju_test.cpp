#include <gtest/gtest.h>

#include "calendar/calendar_state.h"
#include "calendar/solar_terms.h"
#include "calendar/yuan_ju.h"

namespace zorkan {
namespace {

double at(int y, int mo, int d, int h = 0, int mi = 0) { return encodeDays({y, mo, d}, {h, mi, 0, 0}); }

// The calendar facts of a UTC instant read with solar time equal to UTC.
YuanJuInput factsAt(double utcDays) {
    YuanJuInput in;
    in.utc = UtcInstant(utcDays);
    in.termStart = FindTermStart(in.utc);
    const TermAndPillars tp = CalcTermAndPillars(in.utc);
    in.term = tp.term;
    in.year = tp.year;
    in.solarYear = tp.solarYear;
    in.month = tp.month;
    const DateTimeParts p = splitDays(utcDays);
    const bool late = p.time.hour >= 23;
    in.day = dayIndexOf(late ? civilFromDays(daysFromCivil(p.date) + 1) : p.date);
    in.hour = hourBranchOf(p.time);
    in.hourPillar = hourPillarOf(in.hour, in.day);
    return in;
}

int item(const YuanJuChoice& c) { return c.ju ? juChooserItem(*c.ju) : -1; }

TEST(JuTable, MiddleAndLowerFollowTheUpperByThreesAgainstThePolarity) {
    // Yang terms run 9 → 6 → 3 backwards, yin terms forwards, in steps of three palaces.
    const int upper[24] = {8, 9, 1, 3, 4, 5, 4, 5, 6, 9, 8, 7, 2, 1, 9, 7, 6, 5, 6, 5, 4, 1, 2, 3};
    for (int k = 1; k <= 24; ++k) {
        const SolarTerm t(k);
        const int step = isYang(t) ? -3 : 3;
        EXPECT_EQ(JuTable(t, Yuan(1)), upper[k - 1]) << k;
        EXPECT_EQ(JuTable(t, Yuan(2)), Wrap9(static_cast<int16_t>(upper[k - 1] + step))) << k;
        EXPECT_EQ(JuTable(t, Yuan(3)), Wrap9(static_cast<int16_t>(upper[k - 1] + 2 * step))) << k;
    }
    EXPECT_EQ(DailyJu(Polarity::Yang, Yuan(2)), (Ju{Polarity::Yang, 7}));
    EXPECT_EQ(DailyJu(Polarity::Yin, Yuan(3)), (Ju{Polarity::Yin, 6}));
}

TEST(DayHeadYuan, FiveDaysFromEachHead) {
    const struct {
        int day, yuan;
    } cases[] = {{0, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {14, 3}, {15, 1}, {29, 3}, {30, 1}, {59, 3}};
    for (auto c : cases) EXPECT_EQ(dayHeadYuan(DayIndex(c.day)).value(), c.yuan) << c.day;
}

TEST(ChaiBu, TermAndDayHeadYuan) {
    YuanJuInput in;
    in.term = SolarTerm(22);
    in.day = DayIndex(15); // 己卯: upper
    EXPECT_EQ(item(chooseYuanJu(ChartFamily::ChaiBu, in)), 1);
    in.term = SolarTerm(10);
    in.day = DayIndex(20); // middle
    const YuanJuChoice c = chooseYuanJu(ChartFamily::ChaiBu, in);
    EXPECT_EQ(item(c), 12); // yin 3
    EXPECT_EQ(yuanCaption(ChartFamily::ChaiBu, *c.yuan), "Средний Юань");
    in.day = DayIndex(14); // 戊寅: lower
    EXPECT_EQ(chooseYuanJu(ChartFamily::ChaiBu, in).yuan->value(), 3);
    EXPECT_EQ(yuanCaption(ChartFamily::ChaiBu, Yuan(3)), "Нижний  Юань");
    EXPECT_EQ(yuanCaption(ChartFamily::MaoShan, Yuan(3)), " Нижний Юань");
    EXPECT_FALSE(chooseYuanJu(ChartFamily::ChaiBu, in).pillar) << "keeps the hour pillar";
}

TEST(MonthlyAndYearly, JuByYear) {
    const struct {
        ChartFamily family;
        int solarYear, item;
    } cases[] = {
        {ChartFamily::Monthly, 2018, 16}, {ChartFamily::Monthly, 2021, 16}, {ChartFamily::Monthly, 2019, 13},
        {ChartFamily::Monthly, 2020, 10}, {ChartFamily::Monthly, 2022, 10}, {ChartFamily::Monthly, 2015, 16},
        {ChartFamily::Yearly, 1864, 10},  {ChartFamily::Yearly, 1923, 10},  {ChartFamily::Yearly, 1924, 13},
        {ChartFamily::Yearly, 1983, 13},  {ChartFamily::Yearly, 1984, 16},  {ChartFamily::Yearly, 2043, 16},
        {ChartFamily::Yearly, 2044, 10},  {ChartFamily::Yearly, 1863, 10},  {ChartFamily::Yearly, 1804, 13},
        {ChartFamily::Yearly, 1744, 16},
    };
    for (auto c : cases) {
        YuanJuInput in;
        in.solarYear = c.solarYear;
        in.month = JiaZi(27);
        in.year = JiaZi(38);
        const YuanJuChoice choice = chooseYuanJu(c.family, in);
        EXPECT_EQ(item(choice), c.item) << c.solarYear;
        EXPECT_FALSE(choice.yuan);
        EXPECT_EQ(choice.pillar->value(), c.family == ChartFamily::Monthly ? 27 : 38);
    }
}

TEST(TaiYi, OnlyThePillarChooser) {
    YuanJuInput in;
    in.day = DayIndex(41);
    const YuanJuChoice c = chooseYuanJu(ChartFamily::TaiYi, in);
    EXPECT_FALSE(c.ju);
    EXPECT_FALSE(c.yuan);
    EXPECT_EQ(c.pillar->value(), 42);
}

TEST(YinPan, SumOfYearBranchLunarDateAndHour) {
    // 2021-02-12 is the first day of the first month of 辛丑 (branch 2); 00:30 is the 子 hour.
    YuanJuInput in = factsAt(at(2021, 2, 12, 0, 30));
    ASSERT_EQ(in.year.value(), 38);
    ASSERT_EQ(in.hour.value(), 1);
    ASSERT_TRUE(isYang(in.term));
    EXPECT_EQ(item(chooseYuanJu(ChartFamily::YinPan, in)), 5);
    in.term = SolarTerm(10);
    EXPECT_EQ(item(chooseYuanJu(ChartFamily::YinPan, in)), 14);
    in.term = SolarTerm(1);
    in.hour = Branch(5); // 1 + 2 + 1 + 5 = 9: a multiple of nine is Ju 9
    EXPECT_EQ(item(chooseYuanJu(ChartFamily::YinPan, in)), 9);
}

TEST(MaoShan, FiveDaysPerYuanFromTheTermStart) {
    const UtcInstant start = FindTermStart(UtcInstant(at(2021, 6, 30)));
    const struct {
        double after;
        int yuan;
    } cases[] = {{0, 1}, {4 + 23.0 / 24, 1}, {5, 2}, {10 - 1.0 / 1440, 2}, {10, 3}, {14.9, 3}, {15.2, 3}};
    for (auto c : cases) {
        YuanJuInput in = factsAt(start.days + c.after);
        ASSERT_NEAR(in.termStart.days, start.days, 1e-6);
        const YuanJuChoice choice = chooseYuanJu(ChartFamily::MaoShan, in);
        EXPECT_EQ(choice.yuan->value(), c.yuan) << c.after;
        EXPECT_EQ(*choice.ju, (Ju{Polarity::Yin, JuTable(in.term, Yuan(c.yuan))})) << c.after;
    }
}

TEST(YinYang, BlocksCountedFromTheSolsticeTerm) {
    // On the day of 夏至 the step back lands on the solstice itself: upper Yuan, yin 9.
    const UtcInstant summer = FindTermStart(UtcInstant(at(2021, 6, 25)));
    YuanJuInput in = factsAt(summer.days + 0.3);
    ASSERT_EQ(in.term.value(), 10);
    YuanJuChoice c = chooseYuanJu(ChartFamily::YinYang, in);
    EXPECT_EQ(c.yuan->value(), 1);
    EXPECT_EQ(item(c), 18);
    EXPECT_EQ(c.pillar->value(), in.day.value() + 1);

    // Late in 大雪 the fifteen-day steps overshoot into 小暑; the blocks count from its start.
    const double late = at(2021, 12, 21, 6);
    in = factsAt(late);
    ASSERT_EQ(in.term.value(), 21);
    const UtcInstant xiaoShu = FindTermStart(UtcInstant(at(2021, 7, 15)));
    ASSERT_NEAR(FindTermStart(in.utc.minusDays(15 * 11)).days, xiaoShu.days, 1.0 / 1440);
    const int n = dayIndexOf(dateOf(xiaoShu)).value();
    const int expected = xiaoShu.days + 120 - n > late ? 1 : xiaoShu.days + 180 - n > late ? 2 : 3;
    c = chooseYuanJu(ChartFamily::YinYang, in);
    EXPECT_EQ(c.yuan->value(), expected);
    EXPECT_EQ(*c.ju, DailyJu(Polarity::Yin, Yuan(expected)));
}

TEST(ZhiRun, LookupTermFollowsTheDayHead) {
    // A middle-Yuan day whose day head lies after the term start uses the term in force; one whose
    // head lies before it uses the previous term.
    const UtcInstant start = FindTermStart(UtcInstant(at(2021, 8, 20))); // 立秋 2021-08-07
    for (double after = 0.2; after < 14.5; after += 1.0) {
        YuanJuInput in = factsAt(start.days + after);
        const YuanJuChoice c = chooseYuanJu(ChartFamily::ZhiRun, in);
        ASSERT_TRUE(c.yuan && c.ju);
        EXPECT_EQ(*c.yuan, dayHeadYuan(in.day));
        SolarTerm t = in.term;
        if (c.yuan->value() == 1) t = SolarTerm(Wrap24(static_cast<int16_t>(t.value() + 1)));
        const int e = in.day.value() % 5;
        const bool headBeforeStart = in.utc.days - (e - 1) < start.days;
        const SolarTerm lookup = headBeforeStart ? SolarTerm(Wrap24(static_cast<int16_t>(t.value() - 1))) : t;
        EXPECT_EQ(*c.ju, (Ju{polarityOf(lookup), JuTable(lookup, *c.yuan)})) << after;
    }
}

} // namespace
} // namespace zorkan
