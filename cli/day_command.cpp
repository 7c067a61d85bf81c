// The day subcommand of zorkan-cli: the twelve double-hour charts of a date (00:10, 02:10, ...
// 22:10), built by the chart session as the main window's export "Все часовые расклады дня" is, written to one
// file (RTF for a name ending in .rtf, byte for byte as the window writes it; plain text
// otherwise) or printed as plain text. --from and --to give the charts of every date of a range in
// one process; --json prints a JSON record per chart instead of the text.
#include <functional>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "calendar/tzdb.h"
#include "chart/chart_document.h"
#include "cli/batch.h"
#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/chart_output.h"
#include "formations/chart_caption.h"
#include "cli/commands.h"
#include "cli/options.h"

namespace zorkan::cli {
namespace {

// The day's options: the chart options without --time, --ju and --pillar (each hour has its own),
// and the output file.
OptionTable dayOptions() {
    OptionTable table;
    for (const OptionDescription& option : chartOptionTable()) {
        if (option.name == "ju" || option.name == "pillar" || option.name == "time") continue;
        table.push_back(option);
    }
    for (OptionDescription& option : table) {
        if (option.name == "date") option.help = "civil date of the twelve charts (required unless --now or --from)";
        if (option.name == "now") option.help = "the computer's current date and zone offset";
    }
    table.push_back({"output", OptionKind::Text, "FILE", "write the charts to FILE: FILE.rtf as RTF, otherwise plain text",
                     0, 0});
    table.push_back(jsonOption());
    table.push_back({"from", OptionKind::Date, "YYYY-MM-DD", "first date of a range, in place of --date (with --to)", 0, 0});
    table.push_back({"to", OptionKind::Date, "YYYY-MM-DD", "last date of the range, not before --from", 0, 0});
    return table;
}

} // namespace

const CommandDescription& dayDescription() {
    static const CommandDescription kDescription{
        "day", "Builds the twelve double-hour charts of a date (00:10, 02:10, ... 22:10); prints or saves them.",
        dayOptions()};
    return kDescription;
}

namespace {

// Every date of --from..--to (or the one date of --date or --now) with --json or a range: the
// time-zone database read once, the term crossings kept, and every chart built before anything is
// written, so that a refused date is reported and nothing is written.
int daysInOneRun(const Args& args, const Options& given) {
    std::vector<std::optional<CivilDate>> dates;
    if (given.has("from") || given.has("to")) {
        if (!given.has("from") || !given.has("to")) throw UsageError("options --from and --to go together");
        for (const char* single : {"date", "now"})
            if (given.has(single)) throw UsageError(std::string("--from and --to take no --") + single);
        const CivilDate from = *given.date("from");
        const CivilDate to = *given.date("to");
        if (to < from) throw UsageError("--from " + formatDate(from) + " is after --to " + formatDate(to));
        for (const CivilDate& d : datesBetween(from, to)) dates.push_back(d);
    } else {
        dates.push_back(std::nullopt); // the date of --date or --now, as the single day
    }
    const std::shared_ptr<const TzDatabase> tz = loadZoneOfOptions(given);
    ChartSession session(*tz); // one session: its term crossings serve every day
    const auto eachDay = [&](const std::function<void(const CalendarRun&, const DayChartsResult&)>& visit) -> bool {
        for (const std::optional<CivilDate>& date : dates) {
            const Args dayArgs = date ? argsForMoment(args, dayDescription(), {"from", "to"}, *date, std::nullopt) : args;
            const Options o(dayArgs, dayDescription());
            const CalendarRun run = calendarRunFromOptions(o, tz);
            const std::string label = formatDate(run.date);
            if (run.settingsError) {
                reportRefusal(label, *run.settingsError);
                return false;
            }
            session.setFamilyItem(run.familyItem);
            session.setSettings(run.settings);
            session.startAfresh();
            const DayChartsResult day = session.dayCharts(run.date, o.integer("destiny", 0, 0, 60));
            if (day.error) {
                reportRefusal(label, *day.error);
                return false;
            }
            // A JSON record needs a chart: an hour the window would show as the empty grid is refused.
            for (size_t k = 0; k < day.charts.size() && given.has("json"); ++k) {
                if (!day.charts[k]) {
                    reportRefusal(formatDateTime(day.calendars[k].state.civilTime.days), "chart not built");
                    return false;
                }
            }
            visit(run, day);
        }
        return true;
    };
    if (!eachDay([](const CalendarRun&, const DayChartsResult&) {})) return 1;
    if (auto path = given.value("output")) {
        std::vector<ChartGrid> grids;
        std::vector<document::StyledText> captions;
        eachDay([&](const CalendarRun& run, const DayChartsResult& day) {
            grids.insert(grids.end(), day.grids.begin(), day.grids.end());
            const auto dayCaptions = formations::dayChartCaptions(day, run.date, run.settings, run.familyItem);
            captions.insert(captions.end(), dayCaptions.begin(), dayCaptions.end());
        });
        if (!writeCharts(grids, captions, *path)) return 1;
        if (!given.has("json")) return 0;
    }
    eachDay([&](const CalendarRun& run, const DayChartsResult& day) {
        for (size_t k = 0; k < day.grids.size(); ++k) {
            if (given.has("json")) {
                std::cout << jsonLine(chartRecordJson(run, day.calendars[k], *day.charts[k]));
            } else {
                for (const std::string& line : day.grids[k].lines()) std::cout << line << "\n";
            }
        }
    });
    return 0;
}

int dayBody(const Args& args) {
    for (const std::string& arg : args) {
        if (arg == "--time") throw UsageError("day takes no --time: its charts are those of 00:10, 02:10, ... 22:10");
    }
    const Options o(args, dayDescription());
    if (o.has("json") || o.has("from") || o.has("to")) return daysInOneRun(args, o);
    // The session's day charts set each double hour themselves: the run's time stays unused.
    const CalendarRun run = calendarRunFromOptions(o);
    if (run.settingsError) return refuse(kCorrectionRefusal);
    ChartSession session = run.session();
    const DayChartsResult day = session.dayCharts(run.date, o.integer("destiny", 0, 0, 60));
    if (day.error) return refuse(day.rangeRefusal ? std::string(commandLineText(*day.rangeRefusal)) : *day.error);
    if (auto path = o.value("output"))
        return writeCharts(day.grids, formations::dayChartCaptions(day, run.date, run.settings, run.familyItem), *path) ? 0 : 1;
    for (const ChartGrid& grid : day.grids) {
        for (const std::string& line : grid.lines()) std::cout << line << "\n";
    }
    return 0;
}

} // namespace

int runDayCommand(const Args& args) { return guarded(dayBody, args); }

} // namespace zorkan::cli
