#include "calendar/solar_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>

#include "calendar/tzdb.h"

namespace zorkan {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::string SignedSpan::magnitudeText() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", magnitudeSeconds / 3600, magnitudeSeconds / 60 % 60,
                  magnitudeSeconds % 60);
    return buf;
}

std::optional<double> parseFixedNumber(const std::string& text) {
    std::string s = trimmed(text);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    if (s.empty()) return std::nullopt;
    // A comma, the decimal separator of many locales (Russian among them), counts as the point.
    const auto comma = s.find(',');
    if (comma != std::string::npos) {
        if (s.find('.') != std::string::npos || s.find(',', comma + 1) != std::string::npos) return std::nullopt;
        s[comma] = '.';
    }
    double value = 0.0;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> parseClockSeconds(const std::string& text) {
    const std::string s = trimmed(text);
    int fields[3] = {0, 0, 0};
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t colon = s.find(':', start);
        const std::string part = s.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (count == 3 || part.empty() || part.size() > 2 || !parseInt(part, fields[count])) return std::nullopt;
        ++count;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (count < 2) return std::nullopt;
    const int h = fields[0], m = fields[1], sec = fields[2];
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return std::nullopt;
    return (h * 60 + m) * 60 + sec;
}

std::optional<double> longitudeToMinutes(const std::string& longitudeText, const std::string& signText) {
    auto value = parseFixedNumber(longitudeText);
    if (!value) return std::nullopt;
    double v = *value;
    if (signText == "-") v = -v;
    // The digits after the point are arc minutes / 100: whole degrees plus fraction / 3 * 5 degrees,
    // four minutes of time per degree, in this order so that rounding matches (37.3 -> 149.99999999999997).
    const double whole = std::trunc(v);
    const double fraction = v - whole;
    return (whole + fraction / 3 * 5) * 4;
}

std::optional<SignedSpan> minutesToSpan(double minutes) {
    SignedSpan span;
    span.sign = minutes < 0 ? -1 : 1;
    const double a = std::fabs(minutes);
    const double hours = std::floor(a / 60);
    const double wholeMinutes = std::floor(a - 60 * hours);
    const double seconds = std::floor((a - 60 * hours - wholeMinutes) * 60);
    if (!(hours < 24)) return std::nullopt; // a span of a day or more cannot be formed
    span.magnitudeSeconds = static_cast<int>((hours * 60 + wholeMinutes) * 60 + seconds);
    return span;
}

AutomaticCorrection automaticCorrection(const SolarTimeSettings& settings) {
    AutomaticCorrection result;
    result.zoneOffsetMinutes = parseFixedNumber(settings.zoneMinutesText).value_or(0.0);
    if (settings.manualCorrection) return result;
    const auto longitudeMinutes = longitudeToMinutes(settings.longitudeText, settings.longitudeSignText);
    if (!longitudeMinutes) return result;
    // Solar time minus civil time: the longitude's time plus (UTC minus local).
    result.correction = minutesToSpan(*longitudeMinutes + result.zoneOffsetMinutes);
    result.error = !result.correction;
    return result;
}

std::optional<SignedSpan> withEquationOfTime(const SignedSpan& correction, EquationOfTime e) {
    const long total = correction.sign * static_cast<long>(correction.magnitudeSeconds) + std::lround(e.seconds);
    const long magnitude = std::labs(total);
    if (magnitude >= 86400) return std::nullopt;
    return SignedSpan{total < 0 ? -1 : 1, static_cast<int>(magnitude)};
}

std::optional<std::string> zoneMinutesText(const TzDatabase& tz, const std::string& zone, UtcInstant wallClock) {
    if (zone.empty() || !tz.exists(zone)) return std::nullopt;
    const auto local = tz.utcToLocal(wallClock, zone);
    const CivilInstant* c = std::get_if<CivilInstant>(&local);
    if (!c) return std::nullopt;
    const double aheadDays = c->days - wallClock.days;
    // Whole minutes, after half a millisecond that absorbs the rounding of the day fractions.
    const long minutes = static_cast<long>(std::trunc((std::fabs(aheadDays) + kHalfMillisecondDays) * kMinutesPerDay));
    return (aheadDays > 0 ? "-" : "+") + std::to_string(minutes);
}

} // namespace zorkan
