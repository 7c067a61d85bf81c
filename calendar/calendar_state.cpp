#include "calendar/calendar_state.h"

#include <cmath>

#include "calendar/solar_terms.h"
#include "calendar/tzdb.h"
#include "calendar/yuan_ju.h"

namespace zorkan {
namespace {

const CivilDate kEarliestDate{100, 1, 1};
constexpr double kTwentyThreeHours = 23.0 / 24;


template <class T>
const T* valueOf(const TzResult<T>& r) { return std::get_if<T>(&r); }

// True solar time: the equation of time at the moment added to the mean solar time just found. It
// is taken to the whole second, as the corrections are, so that the solar time shown is the mean
// one plus the value shown.
void applyTrueSolarTime(const SolarTimeSettings& set, CalendarState& s) {
    s.equationOfTime.reset();
    if (!set.trueSolarTime || !isComputableDay(s.utcInstant.days)) return;
    s.equationOfTime = EquationOfTime{std::round(equationOfTime(s.utcInstant).seconds)};
    s.solarTime = apparentSolarTime(s.solarTime, *s.equationOfTime);
}

// Why the civil time could not be converted: the time-zone database's refusal, or a correction of a
// day or more.
using CivilTimeRefusal = std::variant<TzError, RangeRefusal>;

// Civil time to UTC and solar time. Returns the refusal when a step cannot be done; the fields it
// has written by then stay written.
std::optional<CivilTimeRefusal> convertCivilTime(const RecomputeInput& in, const TzDatabase& tz, CalendarState& s,
                                        CalendarPublication& pub) {
    s.equationOfTime.reset();
    if (!in.settingsWindowExists) {
        // At start-up no correction is known yet.
        s.solarTime = reinterpretAs<TimeScale::Solar>(s.civilTime);
        return std::nullopt;
    }
    const SolarTimeSettings& set = in.settings;
    if (tz.exists(set.zoneName)) {
        if (!set.manualCorrection && in.longitudeOffset) {
            s.longitudeOffset = *in.longitudeOffset;
        } else if (!set.manualCorrection) {
            if (auto minutes = longitudeToMinutes(set.longitudeText, set.longitudeSignText)) {
                auto span = minutesToSpan(*minutes);
                if (!span) return RangeRefusal::CorrectionOfADay;
                s.longitudeOffset = *span;
            }
        }
        const auto utc = tz.localToUtc(s.civilTime, set.zoneName);
        if (!valueOf(utc)) return std::get<TzError>(utc);
        s.utcInstant = *valueOf(utc);
        s.solarTime = set.manualCorrection
                          ? SolarInstant(s.civilTime.days + s.solarCorrection.asDays())
                          : SolarInstant(s.utcInstant.days + s.longitudeOffset.asDays());
        applyTrueSolarTime(set, s);
        // A search needs no zone minutes; a solar time the zone cannot convert is still refused below.
        if (in.detail == RecomputeDetail::ChartOnly && isComputableDay(s.solarTime.days)) return std::nullopt;
        // The zone's offset evaluated at the solar time read as a wall-clock time. The user never
        // typed that time: in a daylight-saving gap the offset in force just before it serves.
        const auto utcOfSolar =
            tz.localToUtc(reinterpretAs<TimeScale::Civil>(s.solarTime), set.zoneName, SkippedTime::OffsetBefore);
        if (!valueOf(utcOfSolar)) return std::get<TzError>(utcOfSolar);
        const double difference = valueOf(utcOfSolar)->days - s.solarTime.days;
        const double minutes = std::trunc(std::fabs(difference) * kMinutesPerDay + kHalfMillisecondDays * kMinutesPerDay);
        s.zoneOffsetMinutes = difference > 0 ? minutes : 0.0 - minutes;
        pub.zoneCorrection = true;
        return std::nullopt;
    }
    // Unknown or empty zone: the zone minutes and the correction as the settings hold them.
    s.zoneOffsetMinutes = parseFixedNumber(set.zoneMinutesText).value_or(0.0);
    s.solarTime = SolarInstant(s.civilTime.days + s.solarCorrection.asDays());
    s.utcInstant = UtcInstant(s.civilTime.days + s.zoneOffsetMinutes / kMinutesPerDay);
    applyTrueSolarTime(set, s);
    return std::nullopt;
}

// The recomputation refused for a moment outside the supported range: nothing changes.
RecomputeResult refused(RecomputeResult result, const CalendarState& previous, RangeRefusal refusal) {
    CalendarPublication navigatorOnly;
    navigatorOnly.navigatorYear = result.publish.navigatorYear;
    navigatorOnly.navigatorMonth = result.publish.navigatorMonth;
    result.state = previous;
    result.publish = navigatorOnly;
    result.error = std::string();
    result.rangeRefusal = refusal;
    return result;
}

} // namespace

JiaZi CalendarState::hourPillar() const { return hourPillarOf(hourBranch, dayIndex); }

FourPillars CalendarState::pillars() const { return FourPillars{hourPillar(), jiaZiOf(dayIndex), monthJiaZi, yearJiaZi}; }

std::optional<SignedSpan> readLongitudeOffset(const SolarTimeSettings& settings) {
    const std::optional<double> minutes = longitudeToMinutes(settings.longitudeText, settings.longitudeSignText);
    if (!minutes) return std::nullopt;
    return minutesToSpan(*minutes);
}

RecomputeResult recomputeCalendar(const RecomputeInput& input, const CalendarState& previous, const TzDatabase& tz) {
    TermCrossingCache terms;
    return recomputeCalendar(input, previous, tz, terms);
}

RecomputeResult recomputeCalendar(const RecomputeInput& input, const CalendarState& previous, const TzDatabase& tz,
                                  TermCrossingCache& terms) {
    RecomputeResult result;
    CalendarState& s = result.state;
    CalendarPublication& pub = result.publish;
    s = previous;

    CivilDate date = input.date;
    pub.navigatorYear = date.year;
    pub.navigatorMonth = date.month;
    if (date < kEarliestDate) {
        date = kEarliestDate;
        pub.movedDate = date;
    }
    if (!isSupportedDate(date)) return refused(std::move(result), previous, RangeRefusal::DateOutOfRange);
    s.civilTime = CivilInstant(encodeDays(date, input.time));

    if (auto refusal = convertCivilTime(input, tz, s, pub)) {
        if (const TzError* zone = std::get_if<TzError>(&*refusal)) {
            result.error = zone->message;
            result.timeSkipped = zone->nonexistent;
        } else {
            result.error = std::string();
            result.rangeRefusal = std::get<RangeRefusal>(*refusal);
        }
        return result;
    }
    // Zone minutes can carry UTC anywhere (1e25 minutes); the astronomy cannot follow.
    if (!isSupportedInstant(s.utcInstant) || !isSupportedInstant(s.solarTime))
        return refused(std::move(result), previous, RangeRefusal::InstantOutOfRange);

    const double meanSeconds =
        (s.solarTime.days - s.civilTime.days) * kSecondsPerDay - (s.equationOfTime ? s.equationOfTime->seconds : 0.0);
    const long wholeSeconds = std::lround(meanSeconds);
    pub.correctionInForce = SignedSpan{wholeSeconds < 0 ? -1 : 1, static_cast<int>(std::labs(wholeSeconds))};

    const DateTimeParts solar = split(s.solarTime);
    const bool lateEvening = solar.time.asDays() >= kTwentyThreeHours;
    s.solarDayDate = lateEvening ? civilFromDays(daysFromCivil(solar.date) + 1) : solar.date;
    pub.solarTime = s.solarTime;
    pub.solarTimeInForce = CalendarPublication::SolarTimeInForce{s.equationOfTime};
    s.dayIndex = dayIndexOf(s.solarDayDate);
    s.hourBranch = hourBranchOf(solar.time);
    pub.pillarChooserItem = s.hourPillar().value();

    const std::optional<TermAt> term = terms.termAt(s.utcInstant, input.termClock);
    if (!term) return refused(std::move(result), previous, RangeRefusal::InstantOutOfRange);
    const TermAndPillars& tp = term->pillars;
    s.termIndex = tp.term;
    s.yearJiaZi = tp.year;
    s.solarYear = tp.solarYear;
    s.monthJiaZi = tp.month;
    s.termStart = term->start;
    pub.term = s.termIndex;
    if (input.detail == RecomputeDetail::Full) {
        pub.pillarsText = pillarsText(s.dayIndex, s.monthJiaZi, s.yearJiaZi);
        // In the zone's clock at the term's own instant (across a change of the zone's offset between
        // the two, the moment's offset would be an hour off); zone minutes where no zone is named.
        pub.termStartCivil = CivilInstant(s.termStart.days - s.zoneOffsetMinutes / kMinutesPerDay);
        if (input.settingsWindowExists && tz.exists(input.settings.zoneName)) {
            const auto local = tz.utcToLocal(s.termStart, input.settings.zoneName);
            if (const CivilInstant* civil = std::get_if<CivilInstant>(&local)) pub.termStartCivil = *civil;
        }
    }

    if (const auto family = chartFamilyFromItem(input.familyItem)) {
        YuanJuInput in;
        in.utc = s.utcInstant;
        in.termStart = s.termStart;
        in.termClock = input.termClock;
        in.term = s.termIndex;
        in.day = s.dayIndex;
        in.year = s.yearJiaZi;
        in.solarYear = s.solarYear;
        in.month = s.monthJiaZi;
        in.hour = s.hourBranch;
        in.hourPillar = s.hourPillar();
        in.solarOffsetDays = s.solarTime.days - s.utcInstant.days;
        in.pillarDay = s.solarDayDate;
        const std::optional<YuanJuChoice> chosen = chooseYuanJu(*family, in, terms);
        if (!chosen) return refused(std::move(result), previous, RangeRefusal::InstantOutOfRange);
        const YuanJuChoice& choice = *chosen;
        if (choice.yuan) {
            s.yuan = choice.yuan;
            pub.yuan = choice.yuan;
        }
        if (choice.ju) {
            s.ju = choice.ju;
            pub.juChooserItem = juChooserItem(*choice.ju);
        }
        if (choice.pillar) pub.pillarChooserItem = choice.pillar->value();
        pub.juDerivation = choice.derivation;
    }
    return result;
}

} // namespace zorkan
