// The words the faces show for a build's refusal and the status bar's first panel after a build,
// and for a loaded text that cannot be a saved chart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/solar_time.h"
#include "chart/build.h"
#include "chart/chart_document.h"

namespace zorkan {

constexpr const char* kNoDayPillarMessage = "не выбрана опора дня"; // 太乙 family, no pillar chosen
constexpr const char* kNoJuMessage = "расклад не выбран";          // other families, no Ju chosen
constexpr const char* kNoPillarMessage = "не выбрана опора";        // a Ju but no pillar chosen

// The window's words for a refused build (empty for BuildRefusal::None).
std::string_view windowText(BuildRefusal refusal);

// What a build puts into the status bar's first panel: the refusal, or the lead message of a
// rotating-plate build that shows the stars; none: the panel keeps the calendar's text.
std::optional<std::string> buildStatusText(const BuildResult& built);
// The first panel after a recomputation with these settings and a build: the build's text, or the
// correction.
std::string statusPanel0Text(const BuildResult& built, const SolarTimeSettings& settings);

// Why a loaded text is no saved chart: Russian for the window, English for the command line.
std::string russianText(const SavedChartTextProblem& problem);
std::string englishText(const SavedChartTextProblem& problem);

} // namespace zorkan
