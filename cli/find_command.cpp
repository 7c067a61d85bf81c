// The find subcommand of zorkan-cli: every stretch of local civil time, over a range of dates, in
// which the chart (with the calendar and chart options given) answers a query of formations,
// palaces or directions, doors, stars, deities, "not void" and "not 门迫". One line per palace:
// start and end ("YYYY-MM-DD HH:MM", the end not included), the palace (0: the whole chart), then
// the names of the asked formations found there. With --question, each stretch is scored by the
// state of the question's use palaces (only those in the --palace directions): one line per stretch,
// its use palaces, every point named ("8:吉门(生门)+2"), and the score last; --best N keeps the N best,
// best first.
#include <atomic>
#include <iostream>
#include <string>

#include "cli/chart_options.h"
#include "cli/chart_output.h"
#include "cli/commands.h"
#include "cli/formation_lines.h"
#include "cli/options.h"
#include "formations/ranking.h"
#include "formations/search.h"

namespace zorkan::cli {
namespace {

using namespace formations;

// The chart options without the moment and the choosers (each moment has its own), and the query.
OptionTable findOptions() {
    OptionTable table;
    for (const OptionDescription& option : chartOptionTable()) {
        const bool moment = option.name == "date" || option.name == "time";
        if (option.name == "now" || option.name == "ju" || option.name == "pillar" || option.name == "destiny") continue;
        if (moment) continue;
        table.push_back(option);
    }
    table.insert(
        table.end(),
        {{"from", OptionKind::Date, "YYYY-MM-DD", "first civil date searched (required)", 0, 0},
         {"to", OptionKind::Date, "YYYY-MM-DD", "last civil date searched, at most 100 years on (required)", 0, 0},
         {"formation", OptionKind::TextList, "NAME", "a formation by Chinese name, id or group (天遁, tian_dun, 九遁); repeat for any of several", 0, 0},
         {"palace", OptionKind::TextList, "N|DIR", "palace 1..9 or direction 北 东北 东 东南 南 西南 西 西北; repeat for any of several", 0, 0},
         {"door", OptionKind::TextList, "DOOR", "that door in the palace: 休 生 伤 杜 景 死 惊 開; repeat for any of several", 0, 0},
         {"star", OptionKind::TextList, "STAR", "that star in the palace: 天蓬 .. 天英; repeat for any of several", 0, 0},
         {"deity", OptionKind::TextList, "DEITY", "that heaven-ring deity in the palace: 值符 螣蛇 太阴 六合 白虎 玄武 九地 九天", 0, 0},
         {"not-void", OptionKind::Flag, "", "the palace carries no void mark (the day's 〇 or the pillar's Ｏ)", 0, 0},
         {"no-menpo", OptionKind::Flag, "", "the palace's door does not press it (no 门迫)", 0, 0},
         {"best", OptionKind::Integer, "N", "with --question: only the N best stretches, best first", 1, 100000}});
    table.insert(table.end(), readingOptions().begin(), readingOptions().end());
    return table;
}

template <class Lookup>
std::uint16_t bitsOf(const Options& o, const std::string& option, Lookup lookup, const char* what) {
    std::uint16_t bits = 0;
    for (const std::string& name : o.values(option)) {
        const std::optional<int> n = lookup(name);
        if (!n) throw UsageError("unknown " + std::string(what) + " '" + shown(name) + "' in --" + option);
        bits |= static_cast<std::uint16_t>(1u << *n);
    }
    return bits;
}

FormationQuery queryFrom(const Options& o) {
    FormationQuery q;
    for (const std::string& name : o.values("formation")) {
        const std::vector<FormationIndex> named = formationsNamed(name);
        if (named.empty()) throw UsageError("unknown formation '" + shown(name) + "' in --formation");
        for (FormationIndex i : named) q.formations.set(i);
    }
    q.palaces = bitsOf(o, "palace", palaceNamed, "palace");
    q.doors = bitsOf(o, "door", doorNamed, "door");
    q.stars = bitsOf(o, "star", starNamed, "star");
    q.deities = bitsOf(o, "deity", deityNamed, "deity");
    q.notVoid = o.has("not-void");
    q.notMenPo = o.has("no-menpo");
    if (q.empty()) throw UsageError("find needs a query: --formation, --palace, --door, --star, --deity, --not-void or --no-menpo");
    return q;
}

std::string scoreLine(const RankedStretch& r) {
    std::string line = formatCivilMinute(r.start) + ' ' + formatCivilMinute(r.end) + ' ';
    for (std::size_t i = 0; i < r.score.palaces.size(); ++i) line += (i ? "," : "") + std::to_string(r.score.palaces[i]);
    for (const ScorePoint& p : r.score.points) {
        line += ' ' + std::to_string(p.palace) + ':' + std::string(scoreReasonLabel(p.reason));
        if (p.detail != scoreReasonLabel(p.reason)) line += '(' + p.detail + ')';
        line += (p.points > 0 ? "+" : "") + std::to_string(p.points);
    }
    return line + ' ' + std::to_string(r.score.total);
}

// --question: the stretches scored, in time order or the --best N.
int rankBody(const Options& o, const CalendarRun& run, const CivilDate& from, const CivilDate& to,
             const Question& question) {
    for (const char* other : {"formation", "door", "star", "deity", "not-void", "no-menpo"})
        if (o.has(other)) throw UsageError(std::string("--question scores the use palaces; it takes no --") + other);
    RankRequest request;
    request.settings.familyItem = run.settings.familyItem;
    request.settings.session = run.settings.session;
    request.from = from;
    request.to = to;
    request.question = &question;
    request.palaces = bitsOf(o, "palace", palaceNamed, "palace");
    request.season = seasonFrom(o);
    std::vector<RankedStretch> stretches;
    const SearchOutcome outcome = scoreStretches(request, *run.tz, {}, stretches);
    if (outcome.status == SearchStatus::Refused) {
        printError(outcome.refusal);
        return 1;
    }
    if (o.has("best")) stretches = bestStretches(std::move(stretches), static_cast<std::size_t>(o.integer("best", 1, 1, 100000)));
    for (const RankedStretch& r : stretches) {
        if (!emitLine(scoreLine(r))) return 1;
    }
    return 0;
}

} // namespace

const CommandDescription& findDescription() {
    static const CommandDescription kDescription{
        "find", "Finds the stretches of time in a range of dates whose chart answers a query of formations and palaces.",
        findOptions()};
    return kDescription;
}

namespace {

int findBody(const Args& args) {
    for (const std::string& arg : args) {
        if (arg == "--date" || arg == "--time" || arg == "--now")
            throw UsageError("find takes no " + arg + ": it searches --from .. --to");
    }
    const Options o(args, findDescription());
    const auto from = o.date("from");
    if (!from) throw UsageError("option --from is required");
    const auto to = o.date("to");
    if (!to) throw UsageError("option --to is required");
    if (const auto problem = rangeProblem(*from, *to)) throw UsageError("bad --from/--to: " + *problem);

    const Question* question = questionFrom(o);
    seasonFrom(o);
    if (o.has("best") && !question) throw UsageError("--best ranks the stretches of a --question");
    SearchRequest request;
    if (!question) request.query = queryFrom(o);
    request.from = *from;
    request.to = *to;

    // The calendar run as the chart command forms it, at the first moment of the range.
    const CalendarRun run = calendarChoicesFromOptions(o, loadZoneOfOptions(o)).at(*from, TimeOfDay{0, 0, 0, 0});
    if (run.settingsError) return refuse(kCorrectionRefusal);
    request.settings.familyItem = run.settings.familyItem;
    request.settings.session = run.settings.session;
    if (question) return rankBody(o, run, *from, *to, *question);

    SearchCallbacks callbacks;
    // A line that cannot be written (a full disk, a closed pipe) is reported once and stops the search.
    std::atomic<bool> outputFailed{false};
    callbacks.cancel = &outputFailed;
    callbacks.onHit = [&outputFailed](const SearchHit& hit) {
        std::string line = formatCivilMinute(hit.start) + ' ' + formatCivilMinute(hit.end) + ' ' + std::to_string(hit.palace);
        if (hit.formations.any()) line += ' ' + formationNames(hit.formations);
        if (!emitLine(line)) outputFailed = true;
    };
    const SearchOutcome outcome = searchFormations(request, *run.tz, callbacks);
    if (outcome.status == SearchStatus::Refused) {
        printError(outcome.refusal);
        return 1;
    }
    return outputFailed ? 1 : 0;
}

} // namespace

int runFindCommand(const Args& args) { return guarded(findBody, args); }

} // namespace zorkan::cli
