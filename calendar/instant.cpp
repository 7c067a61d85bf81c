#include "calendar/instant.h"

#include <cmath>
#include <cstdio>

namespace zorkan {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t daysFromEpoch1970(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

CivilDate civilFromEpoch1970(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// One field of a date or time: 1..maxDigits ASCII digits, nothing else (no sign, no blank), so a
// value can never wrap around.
bool readField(const std::string& text, size_t& pos, size_t maxDigits, int& out) {
    size_t digits = 0;
    int value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (++digits > maxDigits) return false;
        value = value * 10 + (text[pos++] - '0');
    }
    out = value;
    return digits > 0;
}

constexpr size_t kMaxYearDigits = 9;

bool readSeparator(const std::string& text, size_t& pos, char separator) {
    if (pos >= text.size() || text[pos] != separator) return false;
    ++pos;
    return true;
}

constexpr int64_t kEpoch1970FromOrigin = 25569; // 1970-01-01 is day 25569 after 1899-12-30
constexpr int64_t kMillisecondsPerDay = 86400000;

} // namespace

double TimeOfDay::asDays() const { return totalMilliseconds() / static_cast<double>(kMillisecondsPerDay); }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool isValidDate(const CivilDate& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

int64_t daysFromCivil(const CivilDate& d) {
    return daysFromEpoch1970(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) +
           kEpoch1970FromOrigin;
}

CivilDate civilFromDays(int64_t days) { return civilFromEpoch1970(days - kEpoch1970FromOrigin); }

int64_t julianDayNumber(const CivilDate& d) { return daysFromCivil(d) + 2415019; }

DateTimeParts splitDays(double days) {
    const auto total = static_cast<int64_t>(std::llround(days * kMillisecondsPerDay));
    int64_t whole = total / kMillisecondsPerDay;
    int64_t ms = total % kMillisecondsPerDay;
    if (ms < 0) {
        ms += kMillisecondsPerDay;
        --whole;
    }
    DateTimeParts parts;
    parts.date = civilFromDays(whole);
    parts.time.hour = static_cast<int>(ms / 3600000);
    parts.time.minute = static_cast<int>(ms / 60000 % 60);
    parts.time.second = static_cast<int>(ms / 1000 % 60);
    parts.time.millisecond = static_cast<int>(ms % 1000);
    return parts;
}

double encodeDays(const CivilDate& d, const TimeOfDay& t) {
    return static_cast<double>(daysFromCivil(d)) + t.asDays();
}

std::string formatDate(const CivilDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::string formatDateTime(double days, bool milliseconds) {
    const DateTimeParts p = splitDays(days);
    char buf[64];
    if (milliseconds) {
        std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d.%03d", formatDate(p.date).c_str(), p.time.hour,
                      p.time.minute, p.time.second, p.time.millisecond);
    } else {
        std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", formatDate(p.date).c_str(), p.time.hour,
                      p.time.minute, p.time.second);
    }
    return buf;
}

std::optional<CivilDate> parseIsoDate(const std::string& text) {
    size_t pos = 0;
    int y = 0, m = 0, d = 0;
    // Years of up to nine digits: beyond any supported year, yet never near the int's limit.
    if (!readField(text, pos, kMaxYearDigits, y) || !readSeparator(text, pos, '-') || !readField(text, pos, 2, m) ||
        !readSeparator(text, pos, '-') || !readField(text, pos, 2, d) || pos != text.size())
        return std::nullopt;
    const CivilDate date{y, m, d};
    if (!isValidDate(date)) return std::nullopt;
    return date;
}

std::optional<TimeOfDay> parseTimeOfDay(const std::string& text) {
    size_t pos = 0;
    int h = 0, mi = 0, s = 0;
    if (!readField(text, pos, 2, h) || !readSeparator(text, pos, ':') || !readField(text, pos, 2, mi)) return std::nullopt;
    if (pos < text.size() && (!readSeparator(text, pos, ':') || !readField(text, pos, 2, s))) return std::nullopt;
    if (pos != text.size() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return TimeOfDay{h, mi, s, 0};
}

std::optional<double> parseIsoDateTime(const std::string& text) {
    const auto space = text.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const auto date = parseIsoDate(text.substr(0, space));
    const auto time = parseTimeOfDay(text.substr(space + 1));
    if (!date || !time) return std::nullopt;
    return encodeDays(*date, *time);
}

CivilMinute civilMinuteOf(const CivilDate& date) { return daysFromCivil(date) * kCivilDayMinutes; }

DateTimeParts partsOf(CivilMinute minute) {
    const int64_t day = floorDiv(minute, kCivilDayMinutes);
    const int ofDay = static_cast<int>(minute - day * kCivilDayMinutes);
    return DateTimeParts{civilFromDays(day), TimeOfDay{ofDay / 60, ofDay % 60, 0, 0}};
}

std::string formatCivilMinute(CivilMinute minute) {
    const DateTimeParts parts = partsOf(minute);
    char time[32];
    std::snprintf(time, sizeof time, " %02d:%02d", parts.time.hour, parts.time.minute);
    return formatDate(parts.date) + time;
}

} // namespace zorkan
