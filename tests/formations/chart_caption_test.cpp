// The caption of a saved or printed chart: the moment, the place or zone and the longitude, then
// the family, term, Yuan and Ju, then the formations palace by palace.
#include <gtest/gtest.h>

#include "calendar/tzdb.h"
#include "captions/chart_caption.h"

namespace zorkan::formations {
namespace {

const TzDatabase& database() {
    static const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    return tz;
}

SessionSettings moscow(const std::string& placeName) {
    SessionSettings settings;
    settings.solarTime.zoneName = "Europe/Moscow";
    settings.solarTime.zoneMinutesText = "-180";
    settings.solarTime.longitudeText = "37.37";
    settings.placeName = placeName;
    return withCorrectionFields(withAutomaticCorrection(settings).settings);
}

TEST(ChartCaption, NamesMomentPlaceReadingAndFormations) {
    ChartSession session(database());
    session.setSettings(moscow("Москва, Россия"));
    session.setMoment(CivilDate{2021, 3, 21}, TimeOfDay{15, 30, 0, 0});
    const RecomputeResult calendar = session.recompute();
    ASSERT_FALSE(calendar.error);
    const BuildResult built = session.build(ChartSession::chosenAfter(calendar, {}));
    ASSERT_TRUE(built.built);

    CaptionInput in = captionOfChart(CivilDate{2021, 3, 21}, TimeOfDay{15, 30, 0, 0}, session.settings(), 0,
                                     session.state(), built.chart);
    std::vector<std::string> lines = chartCaptionLines(in);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "21.03.2021 15:30 · Москва, Россия (Europe/Moscow) · долгота +37.37");
    EXPECT_EQ(lines[1], "拆补法 · 春分 · 上元 · 阳遁 3 局");
    EXPECT_EQ(lines[2].rfind("格局: 全局 星反吟 门反吟; 1 北 三奇受制 宫迫门; ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("; 9 南 三奇升殿 门迫"), std::string::npos) << lines[2];

    // Without a place the zone is named; without a chart (a loaded file) no formations.
    in.settings->placeName.clear();
    in.formations.reset();
    lines = chartCaptionLines(in);
    EXPECT_EQ(lines[0], "21.03.2021 15:30 · пояс Europe/Moscow · долгота +37.37");
    EXPECT_EQ(lines[2], "格局: —");
    // Without a zone name, the zone minutes as an offset from UTC.
    in.settings->solarTime.zoneName.clear();
    EXPECT_EQ(chartCaptionLines(in)[0], "21.03.2021 15:30 · пояс UTC+03:00 · долгота +37.37");
    in.settings->solarTime.zoneMinutesText = "330";
    EXPECT_EQ(chartCaptionLines(in)[0], "21.03.2021 15:30 · пояс UTC-05:30 · долгота +37.37");
    // The styled caption: the three lines and an empty one before the chart.
    const document::StyledText styled = chartCaption(in);
    ASSERT_EQ(styled.paragraphs.size(), 4u);
    EXPECT_EQ(styled.paragraphs[0].text(), chartCaptionLines(in)[0]);
    EXPECT_EQ(styled.paragraphs[3].text(), "");
}

} // namespace
} // namespace zorkan::formations
