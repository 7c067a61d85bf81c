#include "formations/moment_chart.h"

#include <cmath>
#include <cstdio>

#include "calendar/solar_terms.h"

namespace zorkan::formations {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

} // namespace

FourPillars chartPillars(const CalendarState& state, const Chart& chart) {
    return chartPillars(state, chart.family, chart.workingPillar);
}

FourPillars chartPillars(const CalendarState& state, ChartFamily family, JiaZi workingPillar) {
    FourPillars pillars = state.pillars();
    switch (family) {
    case ChartFamily::TaiYi:
    case ChartFamily::YinYang:
        pillars.day = workingPillar;
        break;
    case ChartFamily::Monthly:
        pillars.month = workingPillar;
        break;
    case ChartFamily::Yearly:
        pillars.year = workingPillar;
        break;
    default:
        pillars.hour = workingPillar;
        break;
    }
    return pillars;
}

MomentCharts::MomentCharts(const ChartSettings& settings, const TzDatabase& tz)
    : session_(tz), family_(chartFamilyFromItem(settings.familyItem).value_or(ChartFamily::ChaiBu)) {
    session_.setFamilyItem(settings.familyItem);
    session_.setSettings(settings.session);
}

std::optional<Moment> MomentCharts::momentAt(CivilMinute minute) {
    // Within the zone's offset and the term the last moments found, the calendar is arithmetic;
    // across their ends, the whole recomputation.
    if (const std::optional<ChooserItems> items = session_.recomputeWithinSpans(minute)) {
        choices_.pillarItem = items->pillarItem;
        if (items->juItem) choices_.juItem = *items->juItem;
    } else {
        const DateTimeParts parts = partsOf(minute);
        session_.setMoment(parts.date, parts.time);
        const RecomputeResult calendar = session_.recompute(RecomputeDetail::ChartOnly);
        if (calendar.error) return std::nullopt;
        choices_ = ChartSession::chosenAfter(calendar, choices_);
    }
    const CalendarState& state = session_.state();

    Moment m;
    m.key = ChartKey{choices_.pillarItem, choices_.juItem, state.dayIndex, state.termIndex};
    // A pillar item outside 1..60 refuses the build, and then the pillars are never read.
    const JiaZi working = choices_.pillarItem >= JiaZi::kMin && choices_.pillarItem <= JiaZi::kMax
                              ? JiaZi(choices_.pillarItem)
                              : JiaZi(JiaZi::kMin);
    m.pillars = chartPillars(state, family_, working);
    m.solarMilliseconds = std::llround(state.solarTime.days * kMillisecondsPerDay);
    m.offsetMilliseconds = std::llround((state.civilTime.days - state.utcInstant.days) * kMillisecondsPerDay);
    m.utc = state.utcInstant;
    m.termStart = state.termStart;
    return m;
}

std::optional<Chart> MomentCharts::chartOf(const Moment& moment) const {
    ChartChoices choices;
    choices.pillarItem = moment.key.pillarItem;
    choices.juItem = moment.key.juItem;
    return session_.layout(choices, moment.key.day, moment.key.term);
}

std::optional<MomentChart> MomentCharts::at(CivilMinute minute) {
    const std::optional<Moment> moment = momentAt(minute);
    if (!moment) return std::nullopt;
    std::optional<Chart> chart = chartOf(*moment);
    if (!chart) return std::nullopt;
    return MomentChart{std::move(*chart), moment->pillars, moment->key, moment->solarMilliseconds,
                       moment->offsetMilliseconds};
}

} // namespace zorkan::formations
