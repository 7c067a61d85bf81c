#include "formations/moment_chart.h"

#include <cmath>
#include <cstdio>

#include "calendar/solar_terms.h"

namespace zorkan::formations {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

CivilMinute civilMinuteOf(const CivilDate& date) { return daysFromCivil(date) * kCivilDayMinutes; }

DateTimeParts partsOf(CivilMinute minute) {
    const std::int64_t day = floorDiv(minute, kCivilDayMinutes);
    const int ofDay = static_cast<int>(minute - day * kCivilDayMinutes);
    return DateTimeParts{civilFromDays(day), TimeOfDay{ofDay / 60, ofDay % 60, 0, 0}};
}

std::string formatCivilMinute(CivilMinute minute) {
    const DateTimeParts parts = partsOf(minute);
    char time[32];
    std::snprintf(time, sizeof time, " %02d:%02d", parts.time.hour, parts.time.minute);
    return formatDate(parts.date) + time;
}

FourPillars chartPillars(const CalendarState& state, const Chart& chart) {
    FourPillars pillars = state.pillars();
    switch (chart.family) {
    case ChartFamily::TaiYi:
    case ChartFamily::YinYang:
        pillars.day = chart.workingPillar;
        break;
    case ChartFamily::Monthly:
        pillars.month = chart.workingPillar;
        break;
    case ChartFamily::Yearly:
        pillars.year = chart.workingPillar;
        break;
    default:
        pillars.hour = chart.workingPillar;
        break;
    }
    return pillars;
}

MomentCharts::MomentCharts(const ChartSettings& settings, const TzDatabase& tz) : session_(tz) {
    session_.setFamilyItem(settings.familyItem);
    session_.setSettings(settings.session);
}

std::optional<MomentChart> MomentCharts::at(CivilMinute minute) {
    const DateTimeParts parts = partsOf(minute);
    session_.setMoment(parts.date, parts.time);
    const RecomputeResult calendar = session_.recompute();
    if (calendar.error) return std::nullopt;
    const CalendarState& state = session_.state();
    choices_ = ChartSession::chosenAfter(calendar, choices_);
    std::optional<Chart> chart = session_.layout(choices_);
    if (!chart) return std::nullopt;

    MomentChart m;
    m.chart = std::move(*chart);
    m.pillars = chartPillars(state, m.chart);
    m.key = ChartKey{choices_.pillarItem, choices_.juItem, state.dayIndex, state.termIndex};
    m.solarMilliseconds = std::llround(state.solarTime.days * kMillisecondsPerDay);
    m.offsetMilliseconds = std::llround((state.civilTime.days - state.utcInstant.days) * kMillisecondsPerDay);
    return m;
}

} // namespace zorkan::formations
