// The day subcommand of zorkan-cli: the twelve double-hour charts of a date (00:10, 02:10, ...
// 22:10), built by the chart session as the main window's export "Все часовые расклады дня" is, written to one
// file (RTF for a name ending in .rtf, byte for byte as the window writes it; plain text
// otherwise) or printed as plain text. --from and --to give the charts of every date of a range in
// one process; --json prints a JSON record per chart instead of the text.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "calendar/supported_range.h"
#include "calendar/tzdb.h"
#include "chart/chart_document.h"
#include "cli/batch.h"
#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/chart_output.h"
#include "formations/chart_caption.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "captions/calendar_captions.h"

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

// A range of days in a zone with daylight-saving time meets dates whose 02:10 (or another double
// hour) does not exist: their other charts are written, the skipped ones left out, and the days
// are named on standard error; the command then exits with this status.
constexpr int kExitChartsLeftOut = 3;

// Every date of --from..--to (or the one date of --date or --now) with --json or a range: the
// options read once, the time-zone database read once, the term crossings kept, and each day's
// charts written as soon as they are built (standard output, or the atomic writer's temporary
// file), so that memory stays the same whatever the range. A refused day stops the command: the
// named file is not written (standard output keeps the days before it). The first and last dates
// of a range are checked before anything is computed.
int daysInOneRun(const Options& given) {
    std::optional<CivilDate> from;
    std::optional<CivilDate> to;
    const bool range = given.has("from") || given.has("to");
    if (range) {
        if (!given.has("from") || !given.has("to")) throw UsageError("options --from and --to go together");
        for (const char* single : {"date", "now"})
            if (given.has(single)) throw UsageError(std::string("--from and --to take no --") + single);
        from = *given.date("from");
        to = *given.date("to");
        if (*to < *from) throw UsageError("--from " + formatDate(*from) + " is after --to " + formatDate(*to));
    }
    const std::shared_ptr<const TzDatabase> tz = loadZoneOfOptions(given);
    // The single day: its moment as a single run forms it (--date or --now).
    const CalendarRun single = range ? CalendarRun{} : calendarRunFromOptions(given, tz);
    const CalendarChoices choices = range ? calendarChoicesFromOptions(given, tz) : CalendarChoices{};
    if (!range) {
        from = single.date;
        to = single.date;
    }
    for (const CivilDate& end : {*from, *to}) {
        if (range && !isSupportedDate(end)) {
            reportRefusal(formatDate(end), std::string(commandLineText(RangeRefusal::DateOutOfRange)));
            return 1;
        }
    }
    const int destiny = given.integer("destiny", 0, 0, 60);
    const bool json = given.has("json");
    const SkippedHours skipped = range ? SkippedHours::LeaveOut : SkippedHours::Refuse;
    std::vector<std::string> daysWithSkips;
    ChartSession session(*tz); // one session: its term crossings serve every day

    const auto eachDay = [&](ChartFileStream& stream) -> bool {
        for (int64_t d = daysFromCivil(*from); d <= daysFromCivil(*to); ++d) {
            const CivilDate date = civilFromDays(d);
            const CalendarRun run = range ? choices.at(date, kFirstDayChartTime) : single;
            const std::string label = formatDate(run.date);
            if (run.settingsError) {
                reportRefusal(label, kCorrectionRefusal);
                return false;
            }
            session.setFamilyItem(run.settings.familyItem);
            session.setSettings(run.settings.session);
            session.startAfresh();
            const DayChartsResult day = session.dayCharts(run.date, destiny, skipped);
            if (day.error) {
                reportRefusal(label, commandLineRefusalText(day.rangeRefusal, day.error));
                return false;
            }
            if (!day.skipped.empty()) {
                std::string hours;
                for (const TimeOfDay& t : day.skipped) {
                    char text[8];
                    std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
                    hours += (hours.empty() ? "" : ", ") + std::string(text);
                }
                printWarning(label + ": the zone skips " + hours + "; " +
                             (day.skipped.size() == 1 ? "that chart is" : "those charts are") + " left out");
                daysWithSkips.push_back(label);
            }
            const std::vector<document::StyledText> captions =
                json ? std::vector<document::StyledText>{}
                     : formations::dayChartCaptions(day, run.date, run.settings.session, run.settings.familyItem);
            for (size_t k = 0; k < day.grids.size(); ++k) {
                bool written = true;
                if (json) {
                    // A JSON record needs a chart: an hour the window would show as the empty grid is refused.
                    if (!day.charts[k]) {
                        reportRefusal(formatDateTime(day.calendars[k].state.civilTime.days), "chart not built");
                        return false;
                    }
                    written = stream.addJsonLine(jsonLine(chartRecordJson(run, day.calendars[k], *day.charts[k])));
                } else {
                    written = stream.addGrid(day.grids[k], k < captions.size() ? &captions[k] : nullptr);
                }
                if (!written) {
                    if (!stream.spoolError().empty()) printError(stream.spoolError());
                    return false;
                }
            }
        }
        if (!stream.finish()) {
            if (!stream.spoolError().empty()) printError(stream.spoolError());
            return false;
        }
        return true;
    };
    bool done = false;
    if (auto path = given.value("output")) {
        done = writeFileStreaming(*path, [&](BatchOutput& out) {
            ChartFileStream stream(chartFileForm(*path, json), out);
            return eachDay(stream);
        });
    } else {
        BatchOutput out;
        ChartFileStream stream(json ? ChartFileForm::JsonLines : ChartFileForm::Printed, out);
        done = eachDay(stream);
    }
    if (!done) return 1;
    if (!daysWithSkips.empty()) {
        printWarning(std::to_string(daysWithSkips.size()) + (daysWithSkips.size() == 1 ? " day" : " days") +
                     " with charts left out: " + daysWithSkips.front() +
                     (daysWithSkips.size() > 1 ? " .. " + daysWithSkips.back() : std::string()));
        return kExitChartsLeftOut;
    }
    return 0;
}

int dayBody(const Args& args) {
    for (const std::string& arg : args) {
        if (arg == "--time") throw UsageError("day takes no --time: its charts are those of 00:10, 02:10, ... 22:10");
    }
    const Options o(args, dayDescription());
    if (o.has("json") || o.has("from") || o.has("to")) return daysInOneRun(o);
    // The session's day charts set each double hour themselves: the run's time stays unused.
    const CalendarRun run = calendarRunFromOptions(o);
    if (run.settingsError) return refuse(kCorrectionRefusal);
    ChartSession session = run.session();
    const DayChartsResult day = session.dayCharts(run.date, o.integer("destiny", 0, 0, 60));
    if (day.error) return refuse(commandLineRefusalText(day.rangeRefusal, day.error));
    if (auto path = o.value("output"))
        return writeCharts(day.grids, formations::dayChartCaptions(day, run.date, run.settings.session, run.settings.familyItem), *path) ? 0 : 1;
    for (const ChartGrid& grid : day.grids) {
        for (const std::string& line : grid.lines()) {
            if (!emitLine(line)) return 1;
        }
    }
    return 0;
}

} // namespace

int runDayCommand(const Args& args) { return guarded(dayBody, args); }

} // namespace zorkan::cli
