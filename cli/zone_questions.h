// The questions tz answers: a wall-clock time of a zone turned into UTC, one at a time from
// --local or line by line ("ZONE<TAB>YYYY-MM-DD HH:MM:SS") from standard input.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "calendar/instant.h"
#include "cli/line_reader.h"

namespace zorkan {
class TzDatabase;
}

namespace zorkan::cli {

// The one conversion of a wall-clock text of a zone to UTC: the instant, or why there is none.
struct WallClockAnswer {
    std::optional<UtcInstant> utc;
    bool nonexistent = false; // a time the zone skips
    std::string refusal;      // otherwise, why there is no instant
};
WallClockAnswer wallClockToUtc(const TzDatabase& tz, const std::string& zone, const std::string& local);

// The answer to one line of questions: "ok YYYY-MM-DD HH:MM:SS", "nonexistent" or "error: ...".
std::string zoneQuestionAnswer(const TzDatabase& tz, const std::string& line);

// Answers every line of the reader, each as it comes, through `answer` (which gives false when
// the answer could not be written). A line longer than the limit or a read error is answered with
// "error: ..." naming the line, and ends the questions. Returns the exit status: 0 after the last
// line, 1 after a line too long, a read error or a failed answer.
int answerZoneQuestions(LineReader& lines, const TzDatabase& tz, const std::function<bool(const std::string&)>& answer);

} // namespace zorkan::cli
