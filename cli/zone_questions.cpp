#include "cli/zone_questions.h"

#include <cstring>

#include "calendar/supported_range.h"
#include "calendar/tzdb.h"
#include "cli/options.h"
#include "captions/calendar_captions.h"

namespace zorkan::cli {

WallClockAnswer wallClockToUtc(const TzDatabase& tz, const std::string& zone, const std::string& local) {
    WallClockAnswer answer;
    const auto wall = parseIsoDateTime(local);
    if (!wall) {
        answer.refusal = "bad time '" + shown(local) + "', expected YYYY-MM-DD HH:MM:SS";
    } else if (!isSupportedDate(dateOf(CivilInstant(*wall)))) {
        answer.refusal = commandLineText(RangeRefusal::DateOutOfRange);
    } else {
        const auto utc = tz.localToUtc(CivilInstant(*wall), zone);
        if (const auto* u = std::get_if<UtcInstant>(&utc)) {
            answer.utc = *u;
        } else {
            answer.nonexistent = std::get<TzError>(utc).nonexistent;
            answer.refusal = std::get<TzError>(utc).message;
        }
    }
    return answer;
}

std::string zoneQuestionAnswer(const TzDatabase& tz, const std::string& line) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos || line.find('\0') != std::string::npos)
        return "error: bad line, expected ZONE<TAB>YYYY-MM-DD HH:MM:SS";
    const WallClockAnswer answer = wallClockToUtc(tz, line.substr(0, tab), line.substr(tab + 1));
    if (answer.utc) return "ok " + formatDateTime(answer.utc->days);
    return answer.nonexistent ? "nonexistent" : "error: " + answer.refusal;
}

int answerZoneQuestions(LineReader& lines, const TzDatabase& tz, const std::function<bool(const std::string&)>& answer) {
    std::string line;
    while (true) {
        switch (lines.next(line)) {
        case LineReader::Status::End:
            return 0;
        case LineReader::Status::TooLong:
            answer("error: line " + std::to_string(lines.number()) + " is longer than " +
                   std::to_string(kMaxBatchLineBytes) + " bytes; no more lines are read");
            return 1;
        case LineReader::Status::ReadError:
            answer("error: cannot read line " + std::to_string(lines.number()) + ": " + std::strerror(lines.error()));
            return 1;
        case LineReader::Status::Line:
            if (!answer(zoneQuestionAnswer(tz, line))) return 1;
            break;
        }
    }
}

} // namespace zorkan::cli
