#include "calendar/chinese_date.h"

#include <cmath>
#include <mutex>

#include "calendar/delta_t.h"
#include "calendar/lunation.h"

namespace zorkan {
namespace {

constexpr double kWinterSolsticeDeg = 270.0;
constexpr double kPrincipalTermStepDeg = 30.0;
constexpr int kPrincipalTermsAfterSolstice = 11; // 300°, 330°, 0°, ..., 240°
constexpr double kMeanPrincipalTermDays = 365.2422 / 12.0;
constexpr int kWinterSolsticeMonth = 11;

// The Chinese civil day changed from Beijing local mean time (116°24′ E) to UTC+8 on 1929-01-01.
constexpr double kBeijingMeanTimeOffsetDays = (7 * 3600 + 45 * 60 + 40) / kSecondsPerDay;
constexpr double kChinaStandardOffsetDays = 8.0 / 24.0;
const CivilDate kStandardTimeFrom{1929, 1, 1};

// Date of the Chinese civil day that holds a TT instant.
CivilDate chineseDateOfJde(double jde) {
    const UtcInstant utc = utcOfJulianEphemerisDay(jde);
    return civilFromDays(static_cast<int64_t>(std::floor(utc.days + chinaOffsetDays(utc))));
}

// Julian ephemeris day near the December solstice of a Gregorian year.
double decemberSolsticeJde(int year) {
    const double guess = julianDayOf(static_cast<double>(daysFromCivil(CivilDate{year, 12, 21})));
    return solarLongitudeJde(kWinterSolsticeDeg, guess);
}

// New moons by lunation number, each computed once while one sui is assembled.
class NewMoons {
public:
    const CivilDate& dateOf(int k) {
        auto it = dates_.find(k);
        if (it == dates_.end()) {
            const double jde = newMoonJde(k);
            it = dates_.emplace(k, Entry{chineseDateOfJde(jde), utcOfJulianEphemerisDay(jde)}).first;
        }
        return it->second.date;
    }
    UtcInstant instantOf(int k) {
        dateOf(k);
        return dates_.at(k).utc;
    }

private:
    struct Entry {
        CivilDate date;
        UtcInstant utc;
    };
    std::map<int, Entry> dates_;
};

// The lunation that begins the month holding a solstice: the last new moon whose Chinese date is on
// or before the solstice's date.
int monthHoldingLunation(NewMoons& moons, double solsticeJde) {
    const CivilDate solsticeDate = chineseDateOfJde(solsticeJde);
    int k = lunationNear(solsticeJde);
    while (solsticeDate < moons.dateOf(k)) --k;
    while (!(solsticeDate < moons.dateOf(k + 1))) ++k;
    return k;
}

// Month number of the i-th month of a sui without a leap month (i = 0 is month 11).
int plainMonthNumber(int i) { return (i + kWinterSolsticeMonth - 1) % 12 + 1; } // 1..12

} // namespace

double chinaOffsetDays(UtcInstant utc) {
    const UtcInstant switchover(static_cast<double>(daysFromCivil(kStandardTimeFrom)) - kChinaStandardOffsetDays);
    return utc < switchover ? kBeijingMeanTimeOffsetDays : kChinaStandardOffsetDays;
}

ChineseSui computeChineseSui(int year) {
    NewMoons moons;
    const double solsticeBefore = decemberSolsticeJde(year - 1);
    const double solsticeAfter = decemberSolsticeJde(year);
    const int first = monthHoldingLunation(moons, solsticeBefore);
    const int next = monthHoldingLunation(moons, solsticeAfter);
    const int count = next - first; // 12, or 13 when one month is leap

    ChineseSui sui;
    sui.year = year;
    sui.end = moons.dateOf(next);
    sui.hasLeap = count == 13;
    std::vector<CivilDate> starts;
    for (int k = first; k <= next; ++k) starts.push_back(moons.dateOf(k));

    // In a 13-month sui the first month after month 11 that holds no principal term is leap.
    int leapIndex = -1;
    if (sui.hasLeap) {
        std::vector<CivilDate> terms;
        for (int j = 1; j <= kPrincipalTermsAfterSolstice; ++j) {
            const double longitude = std::fmod(kWinterSolsticeDeg + j * kPrincipalTermStepDeg, 360.0);
            terms.push_back(chineseDateOfJde(solarLongitudeJde(longitude, solsticeBefore + j * kMeanPrincipalTermDays)));
        }
        for (int i = 1; i < count && leapIndex < 0; ++i) {
            bool holdsTerm = false;
            for (const CivilDate& t : terms)
                if (!(t < starts[i]) && t < starts[i + 1]) holdsTerm = true;
            if (!holdsTerm) leapIndex = i;
        }
    }

    for (int i = 0; i < count; ++i) {
        ChineseMonth m;
        m.start = starts[i];
        m.newMoon = moons.instantOf(first + i);
        if (leapIndex < 0 || i < leapIndex) {
            m.month = plainMonthNumber(i);
        } else {
            m.month = plainMonthNumber(i - 1);
            m.leap = i == leapIndex;
        }
        sui.months.push_back(m);
    }
    return sui;
}

const ChineseSui& ChineseCalendar::sui(int year) {
    auto it = cache_.find(year);
    if (it != cache_.end()) return it->second;
    if (cache_.size() >= kMaxCachedSui) cache_.clear();
    return cache_.emplace(year, computeChineseSui(year)).first->second;
}

ChineseDate ChineseCalendar::dateOf(const CivilDate& date) {
    // The sui ending in December of the date's year starts before 1 January; dates from its end on
    // belong to the next one.
    const ChineseSui* s = &sui(date.year);
    if (!(date < s->end)) s = &sui(date.year + 1);
    const ChineseMonth* month = &s->months.front();
    for (const ChineseMonth& m : s->months)
        if (!(date < m.start)) month = &m;
    ChineseDate result;
    result.month = month->month;
    result.leap = month->leap;
    result.day = static_cast<int>(daysFromCivil(date) - daysFromCivil(month->start)) + 1;
    return result;
}

std::vector<ChineseMonth> ChineseCalendar::monthsStartingBetween(const CivilDate& from, const CivilDate& to) {
    std::vector<ChineseMonth> result;
    for (int year = from.year; year <= to.year + 1; ++year) {
        for (const ChineseMonth& m : sui(year).months)
            if (!(m.start < from) && !(to < m.start)) result.push_back(m);
    }
    return result;
}

ChineseDate chineseDateOf(const CivilDate& date) {
    // One shared instance so that callers without a calendar of their own still reuse computed
    // years; its cache is never observable, only faster.
    static std::mutex mutex;
    static ChineseCalendar calendar;
    std::lock_guard<std::mutex> lock(mutex);
    return calendar.dateOf(date);
}

} // namespace zorkan
