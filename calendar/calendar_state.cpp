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
    if (!in.settingsKnown) {
        // At start-up no correction is known yet.
        s.solarTime = reinterpretAs<TimeScale::Solar>(s.civilTime);
        return std::nullopt;
    }
    const SolarTimeSettings& set = in.settings;
    const LocalSpan* span = in.steady && in.steady->zone ? &*in.steady->zone : nullptr;
    if (span || tz.exists(set.zoneName)) {
        if (!set.manualCorrection && in.longitudeOffset) {
            s.longitudeOffset = *in.longitudeOffset;
        } else if (!set.manualCorrection) {
            if (auto minutes = longitudeToMinutes(set.longitudeText, set.longitudeSignText)) {
                auto span = minutesToSpan(*minutes);
                if (!span) return RangeRefusal::CorrectionOfADay;
                s.longitudeOffset = *span;
            }
        }
        if (span && span->covers(s.civilTime) && isComputableDay(s.civilTime.days)) {
            s.utcInstant = span->utcOf(s.civilTime);
        } else {
            const auto utc = tz.localToUtc(s.civilTime, set.zoneName);
            if (!valueOf(utc)) return std::get<TzError>(utc);
            s.utcInstant = *valueOf(utc);
        }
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

    std::optional<TermAt> term;
    if (input.steady && input.steady->term && input.steady->term->clock == input.termClock)
        term = termInSpan(s.utcInstant, *input.steady->term);
    if (!term) term = terms.termAt(s.utcInstant, input.termClock);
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
        if (input.settingsKnown && tz.exists(input.settings.zoneName)) {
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

std::optional<ChooserItems> recomputeWithinSpans(std::int64_t civilMinute, const RecomputeInput& input,
                                                 SteadySpans& spans, TermCrossingCache& terms, CalendarState& state) {
    const CalendarState& previous = state; // read until the moment is known, then written
    constexpr std::int64_t kDayMinutes = 1440;
    constexpr std::int64_t kMillisecondsPerMinute = 60000;
    constexpr std::int64_t kMillisecondsPerDay = 86400000;
    const SolarTimeSettings& set = input.settings;
    const std::optional<ChartFamily> family = chartFamilyFromItem(input.familyItem);
    if (!input.settingsKnown || set.trueSolarTime || !family || !spans.term || spans.term->clock != input.termClock)
        return std::nullopt;
    // The wall clock as encodeDays gives it for the minute's date and time.
    std::int64_t day = civilMinute / kDayMinutes;
    std::int64_t ofDay = civilMinute % kDayMinutes;
    if (ofDay < 0) {
        ofDay += kDayMinutes;
        --day;
    }
    const CivilInstant civil(static_cast<double>(day) + ofDay * kMillisecondsPerMinute / static_cast<double>(kMillisecondsPerDay));
    // Inside the supported dates the date is neither moved nor refused.
    if (!(day >= kFirstSupportedDay && day <= kLastSupportedDay)) return std::nullopt;

    // Civil time to UTC and solar time, as convertCivilTime does.
    UtcInstant utc;
    SolarInstant solar;
    double zoneOffsetMinutes = previous.zoneOffsetMinutes;
    SignedSpan longitudeOffset = previous.longitudeOffset;
    if (spans.zone) {
        if (!spans.zone->covers(civil) || (!set.manualCorrection && !input.longitudeOffset)) return std::nullopt;
        utc = spans.zone->utcOf(civil);
        if (!set.manualCorrection) longitudeOffset = *input.longitudeOffset;
        solar = set.manualCorrection ? SolarInstant(civil.days + previous.solarCorrection.asDays())
                                     : SolarInstant(utc.days + longitudeOffset.asDays());
        // A day inside the supported dates keeps the UTC and solar times, less than a day off each,
        // inside the supported and computable instants; nearer the ends, ask.
        const bool wellInside = day > kFirstSupportedDay && day < kLastSupportedDay;
        if (!wellInside && !isComputableDay(solar.days)) return std::nullopt; // the recomputation asks the zone
        if (!wellInside && (!isSupportedInstant(utc) || !isSupportedInstant(solar))) return std::nullopt;
    } else {
        if (!spans.fixedOffset) return std::nullopt; // a zone not yet spanned
        zoneOffsetMinutes = parseFixedNumber(set.zoneMinutesText).value_or(0.0);
        solar = SolarInstant(civil.days + previous.solarCorrection.asDays());
        utc = UtcInstant(civil.days + zoneOffsetMinutes / kMinutesPerDay);
        if (!isSupportedInstant(utc) || !isSupportedInstant(solar)) return std::nullopt;
    }
    const std::optional<TermAt> term = termInSpan(utc, *spans.term);
    if (!term) return std::nullopt;

    // The solar day and double hour, as split gives them.
    const std::int64_t solarMs = std::llround(solar.days * static_cast<double>(kMillisecondsPerDay));
    std::int64_t solarDay = solarMs / kMillisecondsPerDay;
    std::int64_t solarOfDay = solarMs % kMillisecondsPerDay;
    if (solarOfDay < 0) {
        solarOfDay += kMillisecondsPerDay;
        --solarDay;
    }
    const int ms = static_cast<int>(solarOfDay);
    const TimeOfDay solarClock{ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000};
    if (solarClock.asDays() >= kTwentyThreeHours) ++solarDay;
    static const int kDayIndexOfOrigin = dayIndexOf(civilFromDays(0)).value();
    const DayIndex dayIndex(static_cast<int>(((kDayIndexOfOrigin + solarDay % 60) % 60 + 60) % 60));
    const Branch hourBranch = hourBranchOf(solarClock);

    YuanJuInput in;
    in.utc = utc;
    in.termStart = term->start;
    in.termClock = input.termClock;
    in.term = term->pillars.term;
    in.day = dayIndex;
    in.year = term->pillars.year;
    in.solarYear = term->pillars.solarYear;
    in.month = term->pillars.month;
    in.hour = hourBranch;
    in.hourPillar = hourPillarOf(hourBranch, dayIndex);
    if (spans.lastSolarDay != solarDay) {
        spans.lastSolarDay = solarDay;
        spans.lastSolarDate = civilFromDays(solarDay);
    }
    in.solarOffsetDays = solar.days - utc.days;
    in.pillarDay = spans.lastSolarDate;
    // 拆补法, 太乙法 and the monthly and yearly families choose from the day, term, month and year alone.
    const bool byDay = *family == ChartFamily::ChaiBu || *family == ChartFamily::TaiYi ||
                       *family == ChartFamily::Monthly || *family == ChartFamily::Yearly;
    const SteadySpans::DayChoice* last = spans.lastDayChoice ? &*spans.lastDayChoice : nullptr;
    std::optional<YuanJuChoice> choice;
    if (byDay && last && last->familyItem == input.familyItem && last->day == in.day && last->term == in.term &&
        last->month == in.month && last->year == in.year && last->solarYear == in.solarYear) {
        choice = last->choice;
    } else {
        choice = chooseYuanJu(*family, in, terms);
        if (!choice) return std::nullopt;
        if (byDay) spans.lastDayChoice = SteadySpans::DayChoice{input.familyItem, in.day, in.term, in.month, in.year, in.solarYear, *choice};
    }

    state.civilTime = civil;
    state.zoneOffsetMinutes = zoneOffsetMinutes;
    state.longitudeOffset = longitudeOffset;
    state.utcInstant = utc;
    state.solarTime = solar;
    state.equationOfTime.reset();
    state.solarDayDate = spans.lastSolarDate;
    state.dayIndex = dayIndex;
    state.hourBranch = hourBranch;
    state.termIndex = term->pillars.term;
    state.yearJiaZi = term->pillars.year;
    state.solarYear = term->pillars.solarYear;
    state.monthJiaZi = term->pillars.month;
    state.termStart = term->start;
    ChooserItems items;
    items.pillarItem = choice->pillar ? choice->pillar->value() : in.hourPillar.value();
    if (choice->yuan) state.yuan = choice->yuan;
    if (choice->ju) {
        state.ju = choice->ju;
        items.juItem = juChooserItem(*choice->ju);
    }
    return items;
}

} // namespace zorkan
