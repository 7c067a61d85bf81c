// The words the faces show for the calendar's values and codes: the terms' transcriptions and
// meanings, the first item of the destiny-year chooser, the correction in the status bar, and the
// refusals of the supported range (Russian in the window, English on the command line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar_state.h"
#include "calendar/cycles.h"
#include "calendar/equation_of_time.h"
#include "calendar/solar_time.h"
#include "calendar/supported_range.h"

namespace zorkan {

struct SolarTermCaption {
    std::string_view cyrillic; // transcription shown in the status bar
    std::string_view russian;  // meaning, the status bar's hint
};
const SolarTermCaption& captionOf(SolarTerm t);

// The destiny-year chooser's items: item 0 its caption, 1..60 as destinyChooserItem gives them.
constexpr std::string_view kDestinyByYearCaption = "Судьба по году";
std::string_view destinyChooserText(int item);

// "Поправка: +00:29:31" from the settings' correction fields, as the status bar's first panel shows
// it after a recomputation.
std::string correctionStatusText(const SolarTimeSettings& settings);
// The correction in force; with the equation of time, the total followed by its two parts:
// "Поправка: -00:25:54 (-00:29:33 +03:39)" ("—" for a total of a day or more).
std::string correctionStatusText(const SignedSpan& mean, std::optional<EquationOfTime> equation);

// A correction of a day or more cannot be formed (a longitude of 360° or more, or longitude and zone
// minutes that do not fit together).
constexpr const char* kInvalidTimeMessage =
    "Поправка солнечного времени не может достигать суток: проверьте долготу и зону в минутах";
constexpr const char* kInvalidTimeCommandLine =
    "the solar-time correction would reach a day or more: check --longitude and --zone-minutes";

// The window's text (Russian) and the command line's (English) for each refusal of the range.
std::string_view windowText(RangeRefusal refusal);
std::string_view commandLineText(RangeRefusal refusal);

// The words of a refused recomputation: the range refusal's, else the time-zone database's message.
std::string windowRefusalText(const std::optional<RangeRefusal>& range, const std::optional<std::string>& error);
std::string commandLineRefusalText(const std::optional<RangeRefusal>& range, const std::optional<std::string>& error);
inline std::string windowRefusalText(const RecomputeResult& r) { return windowRefusalText(r.rangeRefusal, r.error); }
inline std::string commandLineRefusalText(const RecomputeResult& r) {
    return commandLineRefusalText(r.rangeRefusal, r.error);
}

} // namespace zorkan
