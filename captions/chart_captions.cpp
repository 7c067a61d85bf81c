/*
 * Words a build's outcome in layers, a refusal's fixed message or else the build's own message or
 * else the solar correction, and turns the numbers of a failed size check into a Russian or an
 * English sentence.
 */
#include "captions/chart_captions.h"

#include "captions/calendar_captions.h"

namespace zorkan {

std::string_view windowText(BuildRefusal refusal) {
    switch (refusal) {
    case BuildRefusal::NoDayPillar: return kNoDayPillarMessage;
    case BuildRefusal::NoJu: return kNoJuMessage;
    case BuildRefusal::NoPillar: return kNoPillarMessage;
    case BuildRefusal::None: break;
    }
    return {};
}

std::optional<std::string> buildStatusText(const BuildResult& built) {
    // An unbuilt result gives a string even when refusal is None; that string is empty, so
    // statusPanel0Text then shows a blank, not the correction.
    if (!built.built) return std::string(windowText(built.refusal));
    return built.message;
}

std::string statusPanel0Text(const BuildResult& built, const SolarTimeSettings& settings) {
    return buildStatusText(built).value_or(correctionStatusText(settings));
}

std::string englishText(const SavedChartTextProblem& problem) {
    const std::string found = std::to_string(problem.found);
    const std::string limit = std::to_string(problem.limit);
    // The flag sets the unit of both numbers: 169 lines against 168, or 70 characters against 64.
    return problem.tooManyLines ? "it has " + found + " lines; a saved chart text has at most " + limit
                                : "a line of it has " + found + " characters; a saved chart line has at most " + limit;
}

std::string russianText(const SavedChartTextProblem& problem) {
    const std::string found = std::to_string(problem.found);
    const std::string limit = std::to_string(problem.limit);
    return problem.tooManyLines
               ? "в нём " + found + " строк, а в сохранённых раскладах их не больше " + limit + ": это не расклад"
               : "в нём есть строка из " + found + " знаков, а строки сохранённого расклада не длиннее " + limit +
                     ": это не расклад";
}

} // namespace zorkan
