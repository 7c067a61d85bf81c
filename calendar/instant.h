// Instants and Gregorian dates. An instant is a real number of days since 1899-12-30 00:00 on a
// linear scale, the fraction being the time of day. The scale an instant is reckoned on (UTC, the
// local civil wall clock, local mean solar time) is part of its type, so that they cannot be mixed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorkan {

enum class TimeScale { Utc, Civil, Solar };

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kHalfMillisecondDays = 0.5 / 86400000.0;
// Julian day of the instant origin 1899-12-30 00:00.
constexpr double kJulianDayOfOrigin = 2415018.5;

template <TimeScale S>
struct Instant {
    double days = 0.0; // since 1899-12-30 00:00 on scale S

    constexpr Instant() = default;
    constexpr explicit Instant(double d) : days(d) {}

    constexpr Instant plusDays(double d) const { return Instant(days + d); }
    constexpr Instant minusDays(double d) const { return Instant(days - d); }
    friend constexpr double operator-(Instant a, Instant b) { return a.days - b.days; } // in days
    friend constexpr bool operator<(Instant a, Instant b) { return a.days < b.days; }
    friend constexpr bool operator>(Instant a, Instant b) { return a.days > b.days; }
    friend constexpr bool operator<=(Instant a, Instant b) { return a.days <= b.days; }
    friend constexpr bool operator==(Instant a, Instant b) { return a.days == b.days; }
    friend constexpr bool operator!=(Instant a, Instant b) { return a.days != b.days; }
};

using UtcInstant = Instant<TimeScale::Utc>;
using CivilInstant = Instant<TimeScale::Civil>;
using SolarInstant = Instant<TimeScale::Solar>;

// 1970-01-01 00:00, the origin of the system clocks' counts.
constexpr double kUnixEpochDays = 25569.0;
constexpr UtcInstant utcOfUnixMilliseconds(int64_t milliseconds) {
    return UtcInstant(kUnixEpochDays + static_cast<double>(milliseconds) / (kSecondsPerDay * 1000.0));
}

// Reinterprets the number of one scale on another, for the few places that read a wall-clock value
// on a different clock on purpose (e.g. a solar time read as a civil wall-clock time).
template <TimeScale To, TimeScale From>
constexpr Instant<To> reinterpretAs(Instant<From> i) { return Instant<To>(i.days); }

// Proleptic Gregorian calendar date.
struct CivilDate {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    friend bool operator==(const CivilDate& a, const CivilDate& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    friend bool operator!=(const CivilDate& a, const CivilDate& b) { return !(a == b); }
    friend bool operator<(const CivilDate& a, const CivilDate& b) {
        if (a.year != b.year) return a.year < b.year;
        if (a.month != b.month) return a.month < b.month;
        return a.day < b.day;
    }
};

struct TimeOfDay {
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..59
    int millisecond = 0;
    double asDays() const;
    int totalMilliseconds() const { return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond; }
};

struct DateTimeParts {
    CivilDate date;
    TimeOfDay time;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(const CivilDate& d);

// Whole days from 1899-12-30 to the date (negative before it).
int64_t daysFromCivil(const CivilDate& d);
CivilDate civilFromDays(int64_t days);
int64_t julianDayNumber(const CivilDate& d);

// Splits a day count into date and time of day, rounded to the nearest millisecond.
DateTimeParts splitDays(double days);
double encodeDays(const CivilDate& d, const TimeOfDay& t = {});

template <TimeScale S>
DateTimeParts split(Instant<S> i) { return splitDays(i.days); }
template <TimeScale S>
CivilDate dateOf(Instant<S> i) { return splitDays(i.days).date; }

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and with ".mmm": the command line's and the tests' formats.
// The parsers take ASCII digits only (a year of at most nine, other fields of at most two), no
// signs or blanks, and refuse a field out of its range rather than wrap it. Whether a date is in
// the calendar's supported range is the calendar's question (supported_range.h).
std::string formatDate(const CivilDate& d);
std::string formatDateTime(double days, bool milliseconds = false);
std::optional<CivilDate> parseIsoDate(const std::string& text);
std::optional<TimeOfDay> parseTimeOfDay(const std::string& text); // HH:MM or HH:MM:SS
std::optional<double> parseIsoDateTime(const std::string& text);   // "YYYY-MM-DD HH:MM[:SS]"

// Whole minutes of the local civil wall clock since 1899-12-30 00:00: the moments a search walks.
using CivilMinute = int64_t;
constexpr CivilMinute kCivilDayMinutes = 1440;
CivilMinute civilMinuteOf(const CivilDate& date);
DateTimeParts partsOf(CivilMinute minute);
std::string formatCivilMinute(CivilMinute minute); // "YYYY-MM-DD HH:MM"

// Quotient rounded towards minus infinity (b > 0 or b < 0), for counts before the origin.
constexpr int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Julian day <-> instant days (same scale; no time-scale conversion).
constexpr double julianDayOf(double days) { return days + kJulianDayOfOrigin; }
constexpr double daysOfJulianDay(double jd) { return jd - kJulianDayOfOrigin; }

} // namespace zorkan
