// Civil time to local mean solar time: longitude to time, signed time spans, and the automatic
// correction the settings window shows.
#pragma once

#include <optional>
#include <string>

#include "calendar/equation_of_time.h"
#include "calendar/instant.h"

namespace zorkan {

class TzDatabase;

// A signed time span in whole seconds, magnitude below 24 hours, held as sign and magnitude.
struct SignedSpan {
    int sign = 1;         // +1 or -1
    int magnitudeSeconds = 0; // 0..86399

    double asDays() const { return sign * magnitudeSeconds / 86400.0; }
    std::string magnitudeText() const; // "hh:nn:ss"
    std::string signText() const { return sign < 0 && magnitudeSeconds > 0 ? "-" : "+"; } // zero is "+"
    friend bool operator==(const SignedSpan& a, const SignedSpan& b) {
        return a.sign == b.sign && a.magnitudeSeconds == b.magnitudeSeconds;
    }
    friend bool operator!=(const SignedSpan& a, const SignedSpan& b) { return !(a == b); }
};

// The solar-time settings as the settings window holds them (texts as typed).
// Zone minutes (UTC minus local civil time) beyond a day either way are no zone's.
constexpr double kMaxZoneMinutes = 1440;

struct SolarTimeSettings {
    std::string zoneName;                  // ComboBoxTZ
    std::string zoneMinutesText = "0";     // MaskEditTZ: UTC minus local, minutes
    std::string longitudeText = "0.0";     // MaskEditDolg: D.MM
    std::string longitudeSignText = "+";   // MaskEditDolgSign: "-" is west
    bool manualCorrection = false;         // CheckBoxManualTime
    std::string correctionMagnitudeText = "00:00:00"; // MaskEditSunTimeDelta
    std::string correctionSignText = "+";  // EditSunTimeDeltaSign
    // True (apparent) solar time: the mean solar time plus the equation of time at the moment.
    bool trueSolarTime = false;
};

// Numbers in the settings are read with "." as decimal point whatever the locale, and a single ","
// in its place (as Russian writes it); the whole text must be a number (surrounding blanks allowed).
std::optional<double> parseFixedNumber(const std::string& text);
// "hh:nn:ss" (or "hh:nn"), fields of one or two digits and in range; whole seconds.
std::optional<int> parseClockSeconds(const std::string& text);

// Longitude text D.MM and sign text to minutes of time, east positive.
std::optional<double> longitudeToMinutes(const std::string& longitudeText, const std::string& signText);

// Minutes to a signed span, each field truncated; none when the magnitude reaches 24 hours.
std::optional<SignedSpan> minutesToSpan(double minutes);

struct AutomaticCorrection {
    double zoneOffsetMinutes = 0.0;
    std::optional<SignedSpan> correction; // none: stopped (manual mode, unparsable longitude)
    // A magnitude of 24 hours or more cannot be formed (a longitude of 360° or more, or longitude and
    // zone minutes that do not fit together): RangeRefusal::CorrectionOfADay.
    bool error = false;
};
// The correction the settings window computes whenever longitude, its sign or zone minutes change.
AutomaticCorrection automaticCorrection(const SolarTimeSettings& settings);

// The correction from civil to true solar time: the mean solar time's correction plus the equation
// of time taken to the whole second, as the recomputation applies it. None from a day on.
std::optional<SignedSpan> withEquationOfTime(const SignedSpan& correction, EquationOfTime e);

// The zone minutes the settings window writes for a zone name: the computer's wall-clock time read
// as a UTC instant and converted to the zone's local time; "-" and the whole minutes by which the
// zone is ahead, "+" and the minutes otherwise ("-180", "+300", "+0"). None for an unknown name.
std::optional<std::string> zoneMinutesText(const TzDatabase& tz, const std::string& zone, UtcInstant wallClock);

} // namespace zorkan
