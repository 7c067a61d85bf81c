#include "session/chart_session.h"

#include "calendar/double_hour.h"
#include "calendar/tzdb.h"
#include "interpretation/generator.h"

namespace zorkan {

CorrectionUpdate withAutomaticCorrection(SessionSettings settings) {
    CorrectionUpdate update;
    const AutomaticCorrection automatic = automaticCorrection(settings.solarTime);
    settings.zoneOffsetMinutes = automatic.zoneOffsetMinutes;
    update.error = automatic.error;
    if (automatic.correction && !automatic.error) {
        settings.correction = *automatic.correction;
        settings.solarTime.correctionMagnitudeText = automatic.correction->magnitudeText();
        settings.solarTime.correctionSignText = automatic.correction->signText();
        update.fieldsChanged = true;
    }
    update.settings = std::move(settings);
    return update;
}

SessionSettings withCorrectionFields(SessionSettings settings) {
    if (const auto seconds = parseClockSeconds(settings.solarTime.correctionMagnitudeText))
        settings.correction = SignedSpan{settings.solarTime.correctionSignText == "-" ? -1 : 1, *seconds};
    return settings;
}

DateTimeParts nowOnChosenClock(const TzDatabase& tz, const std::optional<SessionSettings>& settings,
                               UtcInstant utcNow, CivilInstant computerClock) {
    double wallClock = computerClock.days;
    if (settings) {
        const SolarTimeSettings& set = settings->solarTime;
        if (tz.exists(set.zoneName)) {
            const TzResult<CivilInstant> local = tz.utcToLocal(utcNow, set.zoneName);
            if (const auto* value = std::get_if<CivilInstant>(&local)) wallClock = value->days;
        } else if (const auto minutes = parseFixedNumber(set.zoneMinutesText)) {
            wallClock = utcNow.days - *minutes / kMinutesPerDay;
        }
    }
    return splitDays(wallClock);
}

ChartSession::ChartSession(const TzDatabase& tz) : tz_(&tz) { input_.settingsKnown = false; }

void ChartSession::setMoment(CivilDate date, TimeOfDay time) {
    date_ = date;
    time_ = time;
}

void ChartSession::setFamilyItem(int item) {
    familyItem_ = item;
    input_.familyItem = item;
}

void ChartSession::setSettings(const SessionSettings& settings) {
    settings_ = settings;
    input_.settingsKnown = true;
    input_.settings = settings.solarTime;
    input_.termClock = settings.termClock;
    input_.longitudeOffset = readLongitudeOffset(settings.solarTime);
    steady_ = SteadySpans{};
}

void ChartSession::clearSettings() {
    settings_.reset();
    input_.settingsKnown = false;
    input_.settings = SolarTimeSettings{};
    input_.termClock = TermClock::Utc;
    input_.longitudeOffset.reset();
    steady_ = SteadySpans{};
}

void ChartSession::startAfresh() { state_ = CalendarState{}; }

// The surviving part of the state, with the correction the settings have applied.
CalendarState ChartSession::previousFor() const {
    CalendarState previous = state_;
    if (settings_) {
        previous.zoneOffsetMinutes = settings_->zoneOffsetMinutes;
        previous.solarCorrection = settings_->correction;
    }
    return previous;
}

RecomputeResult ChartSession::recompute(RecomputeDetail detail) {
    input_.date = date_;
    input_.time = time_;
    input_.detail = detail;
    input_.steady = detail == RecomputeDetail::ChartOnly ? &steady_ : nullptr;
    RecomputeResult result = recomputeCalendar(input_, previousFor(), *tz_, terms_);
    state_ = result.state;
    if (detail == RecomputeDetail::ChartOnly && !result.error) learnSteadySpans();
    if (result.publish.movedDate) date_ = *result.publish.movedDate;
    refusal_ = result.error;
    if (!result.error) accepted_ = Moment{date_, time_};
    return result;
}

std::optional<ChooserItems> ChartSession::recomputeWithinSpans(std::int64_t civilMinute) {
    // The state as previousFor gives it, in place; put back when the spans do not decide.
    const double keptZoneMinutes = state_.zoneOffsetMinutes;
    const SignedSpan keptCorrection = state_.solarCorrection;
    if (settings_) {
        state_.zoneOffsetMinutes = settings_->zoneOffsetMinutes;
        state_.solarCorrection = settings_->correction;
    }
    std::optional<ChooserItems> items = zorkan::recomputeWithinSpans(civilMinute, input_, steady_, terms_, state_);
    if (!items) {
        state_.zoneOffsetMinutes = keptZoneMinutes;
        state_.solarCorrection = keptCorrection;
        return std::nullopt;
    }
    refusal_.reset();
    return items;
}

void ChartSession::learnSteadySpans() {
    if (!settings_) return;
    const SolarTimeSettings& set = settings_->solarTime;
    const bool zoneKnown = tz_->exists(set.zoneName);
    steady_.fixedOffset = !zoneKnown;
    if (!(steady_.zone && steady_.zone->covers(state_.civilTime)) && zoneKnown)
        steady_.zone = tz_->localSpanAt(state_.civilTime, set.zoneName);
    // Found once per term: the moments after the span's end find the next one.
    const bool termKnown = steady_.term && steady_.term->clock == input_.termClock &&
                           termSpanHolds(state_.utcInstant, *steady_.term);
    if (!termKnown) steady_.term = terms_.termSpan(state_.utcInstant, input_.termClock);
}

std::optional<LunarDate> ChartSession::lunarDate() const {
    if (!lunar_ || !(lunar_->solarDay == state_.solarDayDate))
        lunar_ = LunarOfDay{state_.solarDayDate, lunarDateOf(state_.solarDayDate)};
    return lunar_->lunar;
}

bool ChartSession::returnToAcceptedMoment() {
    if (!accepted_) return false;
    const bool same = accepted_->date == date_ && accepted_->time.hour == time_.hour &&
                      accepted_->time.minute == time_.minute && accepted_->time.second == time_.second;
    if (same) return false;
    date_ = accepted_->date;
    time_ = accepted_->time;
    return true;
}

BuildRequest ChartSession::requestFor(const ChartChoices& choices, DayIndex day, SolarTerm term) const {
    BuildRequest request;
    request.family = family().value_or(ChartFamily::ChaiBu);
    request.pillarItem = choices.pillarItem;
    request.juItem = choices.juItem;
    request.destinyItem = choices.destinyItem;
    request.day = day;
    request.term = term;
    request.options = rings();
    return request;
}

BuildResult ChartSession::build(const ChartChoices& choices) const {
    BuildRequest request = requestFor(choices, state_.dayIndex, state_.termIndex);
    request.pillarsText = pillarsText(state_.dayIndex, state_.monthJiaZi, state_.yearJiaZi);
    return buildChart(request);
}

std::optional<Chart> ChartSession::layout(const ChartChoices& choices) const {
    return layout(choices, state_.dayIndex, state_.termIndex);
}

std::optional<Chart> ChartSession::layout(const ChartChoices& choices, DayIndex day, SolarTerm term) const {
    return layoutChart(requestFor(choices, day, term)).chart;
}

bool ChartSession::choosePillar(ChartGrid& grid, int pillarItem, int destinyItem) const {
    return applyPillarChange(grid, family().value_or(ChartFamily::ChaiBu), pillarItem,
                             pillarsText(state_.dayIndex, state_.monthJiaZi, state_.yearJiaZi), destinyItem);
}

void ChartSession::chooseDestiny(ChartGrid& grid, int destinyItem) { applyDestinyYear(grid, destinyItem); }

ChartChoices ChartSession::chosenAfter(const RecomputeResult& calendar, ChartChoices shown) {
    shown.pillarItem = calendar.publish.pillarChooserItem.value_or(shown.pillarItem);
    shown.juItem = calendar.publish.juChooserItem.value_or(shown.juItem);
    return shown;
}

RecomputeResult ChartSession::step(bool up) {
    RecomputeResult result;
    // Two steps at most: a zone skips at most one double hour on a day.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DoubleHourStep moved = doubleHourStep(time_, up);
        time_ = moved.time;
        date_ = civilFromDays(daysFromCivil(date_) + moved.dayShift);
        result = recompute();
        if (!result.timeSkipped) break;
    }
    return result;
}

bool ChartSession::skippedByZone(CivilDate date, TimeOfDay time) const {
    if (!settings_ || !tz_->exists(settings_->solarTime.zoneName)) return false;
    const auto utc = tz_->localToUtc(CivilInstant(encodeDays(date, time)), settings_->solarTime.zoneName);
    const TzError* error = std::get_if<TzError>(&utc);
    return error && error->nonexistent;
}

DayChartsResult ChartSession::dayCharts(CivilDate date, int destinyItem, SkippedHours skipped) {
    const CivilDate keptDate = date_;
    const TimeOfDay keptTime = time_;
    const CalendarState keptState = state_;
    const std::optional<std::string> keptRefusal = refusal_;
    const std::optional<Moment> keptAccepted = accepted_;

    DayChartsResult result;
    ChartGrid shown = ChartGrid::emptyTemplate();
    std::optional<Chart> shownChart;
    ChartChoices choices;
    choices.destinyItem = destinyItem;
    for (int k = 0; k < kDayChartCount; ++k) {
        const TimeOfDay hour{kFirstDayChartTime.hour + 2 * k, kFirstDayChartTime.minute, 0, 0};
        if (skipped == SkippedHours::LeaveOut && skippedByZone(date, hour)) {
            result.skipped.push_back(hour);
            continue;
        }
        setMoment(date, hour);
        const RecomputeResult calendar = recompute();
        if (calendar.error) {
            result = DayChartsResult{};
            result.error = *calendar.error;
            result.rangeRefusal = calendar.rangeRefusal;
            break;
        }
        choices = chosenAfter(calendar, choices);
        // A build that refuses leaves the chart before it (at first the empty grid), as in the view.
        BuildResult built = build(choices);
        if (built.built) {
            shown = std::move(built.grid);
            shownChart = std::move(built.chart);
        }
        result.grids.push_back(shown);
        result.calendars.push_back(calendar);
        result.charts.push_back(shownChart);
    }
    date_ = keptDate;
    time_ = keptTime;
    state_ = keptState;
    refusal_ = keptRefusal;
    accepted_ = keptAccepted;
    return result;
}

HourChartForDay ChartSession::turnToHourFamily(int dayOption, const ChartChoices& shown) {
    HourChartForDay hour;
    hour.family = hourFamilyForDayOption(dayOption);
    setFamilyItem(static_cast<int>(hour.family));
    hour.calendar = recompute();
    if (hour.calendar.error) return hour;
    hour.build = build(chosenAfter(hour.calendar, shown));
    return hour;
}

} // namespace zorkan
