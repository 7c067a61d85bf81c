/*
 * Builds the caption that stands above a chart: a line for the moment and place, one for the
 * reading of the chart, and one for the formations found in it. captionOfChart gathers the values,
 * chartCaptionLines words them, chartCaption styles the lines, and the last functions join
 * captions to grids for one chart or a whole day. Absent values shorten a line or leave a dash or
 * question mark, so there are always three lines.
 */
#include "captions/chart_caption.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "calendar/solar_time.h"
#include "chart/chart_document.h"
#include "formations/catalogue.h"
#include "formations/detect.h"
#include "formations/moment_chart.h"

namespace zorkan::formations {
namespace {

// The families by chooser item, in Chinese as the chart writes them.
constexpr std::array<const char*, kChartFamilyCount> kFamilyNames = {"拆补法", "太乙法", "月家法", "年家法",
                                                                     "阴盘法", "置闰法", "阴阳法", "茅山法"};
constexpr std::array<const char*, 3> kYuanNames = {"上元", "中元", "下元"};
// Palaces 1..9 by their direction; 0 the whole chart.
constexpr std::array<const char*, 10> kPalaceNames = {"全局", "1 北", "2 西南", "3 东", "4 东南",
                                                      "5 中", "6 西北", "7 西", "8 东北", "9 南"};
constexpr const char* kSeparator = " · ";

// Pads with a zero, so 7 gives "07"; a longer number is not cut to two digits.
std::string twoDigits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

// The zone minutes (UTC minus local; a text that is no number counts as 0, as in the settings) as
// the offset from UTC: "-180" is "UTC+03:00".
std::string utcOffsetText(const std::string& zoneMinutesText) {
    // Negating turns UTC minus local into local minus UTC: "-330" becomes 330 minutes, written
    // "UTC+05:30".
    const long minutes = -std::lround(parseFixedNumber(zoneMinutesText).value_or(0.0));
    char buffer[32];
    // The sign is written separately from the absolute hours and minutes. For -30 minutes the hour
    // quotient is 0, which would lose the minus; this way the text is "UTC-00:30".
    std::snprintf(buffer, sizeof buffer, "UTC%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                  std::labs(minutes) % 60);
    return buffer;
}

std::string whenAndWhere(const CaptionInput& in) {
    std::string out = twoDigits(in.date.day) + "." + twoDigits(in.date.month) + "." + std::to_string(in.date.year) +
                      " " + twoDigits(in.time.hour) + ":" + twoDigits(in.time.minute);
    if (!in.settings) return out;
    const SolarTimeSettings& s = in.settings->solarTime;
    out += kSeparator;
    // The place name comes first, with the zone name in parentheses if there is one. Without a
    // place the zone name stands alone, and the numeric offset is used only when both are empty.
    if (!in.settings->placeName.empty())
        out += in.settings->placeName + (s.zoneName.empty() ? "" : " (" + s.zoneName + ")");
    else if (!s.zoneName.empty())
        out += "пояс " + s.zoneName;
    else
        out += "пояс " + utcOffsetText(s.zoneMinutesText);
    // Any sign text other than "-", an empty one included, is shown as plus.
    out += kSeparator + std::string("долгота ") + (s.longitudeSignText == "-" ? "-" : "+") + s.longitudeText;
    return out;
}

std::string reading(const CaptionInput& in) {
    // The bounds check comes before the unchecked index, so an unknown item gives "?".
    std::string out = in.familyItem >= 0 && in.familyItem < kChartFamilyCount ? kFamilyNames[in.familyItem] : "?";
    if (!in.state) return out;
    out += kSeparator + std::string(nameOf(in.state->termIndex).chinese);
    // Yuan values must be 1..3 here, since the index is not checked.
    if (in.state->yuan) out += kSeparator + std::string(kYuanNames[in.state->yuan->value() - 1]);
    // The chart's own Ju (a Ju picked in the chooser), else the recomputation's.
    const std::optional<Ju> ju = in.ju ? in.ju : in.state->ju;
    // When neither source has a Ju the part is left out; a yang Ju of 3 reads "阳遁 3 局".
    if (ju) out += kSeparator + std::string(ju->polarity == Polarity::Yang ? "阳遁 " : "阴遁 ") + std::to_string(ju->number) + " 局";
    return out;
}

std::string formationsLine(const CaptionInput& in) {
    std::string out = "格局: ";
    if (!in.formations) return out + "—";
    const ChartFormations& found = *in.formations;
    const auto& entries = formationEntries();
    std::string listed;
    // Index 0 is the whole chart, so its formations are listed first. The array may not have more
    // entries than kPalaceNames. Palaces without formations are skipped, and the separator is
    // added only once something is listed.
    for (size_t palace = 0; palace < found.at.size(); ++palace) {
        if (!found.at[palace].any()) continue;
        if (!listed.empty()) listed += "; ";
        listed += kPalaceNames[palace];
        // Bit i of a palace's set stands for entry i of the catalogue, so names appear in
        // catalogue order.
        for (FormationIndex i = 0; i < entries.size(); ++i)
            if (found.at[palace].test(i)) listed += " " + entries[i].chinese;
    }
    return out + (listed.empty() ? "—" : listed);
}

} // namespace

CaptionInput captionOfChart(CivilDate date, TimeOfDay time, const std::optional<SessionSettings>& settings,
                            int familyItem, const CalendarState& state, const std::optional<Chart>& chart) {
    // The input holds a pointer to the caller's state, which must outlive it.
    CaptionInput in{date, time, settings, familyItem, &state, std::nullopt, std::nullopt};
    if (chart) {
        // For this family the chart's own Ju is not taken, so reading() falls back to the state's,
        // if it has one.
        if (chart->family != ChartFamily::TaiYi) in.ju = chart->ju;
        in.formations = detectFormations(*chart, chartPillars(state, *chart));
    }
    return in;
}

std::vector<std::string> chartCaptionLines(const CaptionInput& input) {
    return {whenAndWhere(input), reading(input), formationsLine(input)};
}

document::StyledText chartCaption(const CaptionInput& input) {
    document::CharStyle style;
    // Half points: 20 is a 10-point font.
    style.halfPoints = 20;
    style.colour = document::Colour{0x33, 0x33, 0x33};
    document::StyledText text;
    for (const std::string& line : chartCaptionLines(input)) {
        document::Paragraph p;
        p.append(line, style);
        p.keepWithNext = true;
        text.paragraphs.push_back(std::move(p));
    }
    document::Paragraph gap;
    // The blank paragraph carries the flag too; otherwise the chain from the caption to the chart
    // would break here.
    gap.keepWithNext = true;
    text.paragraphs.push_back(std::move(gap));
    return text;
}

document::StyledText captionedChart(const CaptionInput& caption, const ChartGrid& grid) {
    document::StyledText text = chartCaption(caption);
    text.append(styledChart(grid));
    return text;
}

std::vector<document::StyledText> dayChartCaptions(const DayChartsResult& day, CivilDate /*date*/,
                                                   const std::optional<SessionSettings>& settings, int familyItem) {
    std::vector<document::StyledText> captions;
    // Calendars and charts are paired by index, and the shorter list sets the number of captions.
    for (size_t i = 0; i < day.calendars.size() && i < day.charts.size(); ++i) {
        // Each chart's own moment: a double hour the zone skips is left out of a day, not renamed.
        const DateTimeParts moment = split(day.calendars[i].state.civilTime);
        captions.push_back(chartCaption(
            captionOfChart(moment.date, moment.time, settings, familyItem, day.calendars[i].state, day.charts[i])));
    }
    return captions;
}

document::StyledText captionedDayCharts(const DayChartsResult& day, CivilDate date,
                                        const std::optional<SessionSettings>& settings, int familyItem) {
    const std::vector<document::StyledText> captions = dayChartCaptions(day, date, settings, familyItem);
    document::StyledText text;
    // The grids drive the loop: a grid beyond the last caption is still added, without one, while
    // surplus captions are dropped.
    for (size_t i = 0; i < day.grids.size(); ++i) {
        if (i < captions.size()) text.append(captions[i]);
        text.append(styledChart(day.grids[i]));
    }
    return text;
}

} // namespace zorkan::formations
