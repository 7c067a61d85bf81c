// The chart subcommand of zorkan-cli: recomputes the calendar in a chart session, builds the
// chart from the choosers' items as a fresh build would, and prints the grid as the plain-text
// save holds it, then the first status-bar panel. --output writes the chart as the window saves it
// (RTF for a name ending in .rtf, plain text otherwise). --json prints a JSON record instead of
// the text; --moments builds the chart of every moment of a list in one process.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "calendar/tzdb.h"
#include "chart/build.h"
#include "cli/batch.h"
#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/chart_output.h"
#include "cli/commands.h"
#include "cli/formation_lines.h"
#include "formations/moment_chart.h"
#include "cli/options.h"

namespace zorkan::cli {
namespace {

} // namespace

const CommandDescription& chartDescription() {
    static const CommandDescription kDescription = [] {
        CommandDescription description{"chart", "Builds the chart of a moment as the main window does; prints its grid, then status0.",
                         chartOptionTable()};
        description.options.insert(
            description.options.end(),
            {{"colour", OptionKind::Flag, "", "print with 24-bit terminal colours", 0, 0},
             {"output", OptionKind::Text, "FILE", "also save the chart: FILE.rtf as RTF, otherwise plain text", 0, 0},
             {"formations", OptionKind::Flag, "", "print the chart's formations instead of its grid: palace (0 the whole chart), names", 0, 0},
             {"stem-pairs", OptionKind::Flag, "", "print each palace's heaven stem over earth stem and its classical name", 0, 0},
             {"palace-states", OptionKind::Flag, "",
              "print each palace's state: door and star 旺相休囚死, the stems' 十二长生 stages, void, horse, tomb, 击刑, 门迫; and the destiny year's palace",
              0, 0}});
        description.options.insert(description.options.end(), readingOptions().begin(), readingOptions().end());
        description.options.push_back(jsonOption());
        description.options.push_back(
            {"moments", OptionKind::Text, "FILE",
             "the charts of every \"YYYY-MM-DD HH:MM\" line of FILE (- for standard input), in place of --date --time", 0,
             0});
        return description;
    }();
    return kDescription;
}

namespace {

std::string ansiColour(int layer, Rgb c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[%d;2;%d;%d;%dm", layer, c.red, c.green, c.blue);
    return buf;
}

// The grid with 24-bit terminal colours: the font colour of each character, the highlight as its
// background; attributes are reset at the end of every line.
void printColoured(const ChartGrid& grid, std::ostream& out) {
    constexpr int kForeground = 38;
    constexpr int kBackground = 48;
    bool lineStart = true; // attributes are unset at the start of a line
    Rgb font;
    std::optional<Rgb> background;
    for (int p = 0; p < grid.size(); ++p) {
        const char32_t c = grid.at(p);
        if (c == U'\n') {
            out << "\x1b[0m\n";
            lineStart = true;
            continue;
        }
        if (lineStart || font != grid.font(p)) {
            font = grid.font(p);
            out << ansiColour(kForeground, font);
        }
        if (lineStart || background != grid.background(p)) {
            background = grid.background(p);
            out << (background ? ansiColour(kBackground, *background) : std::string("\x1b[49m"));
        }
        lineStart = false;
        out << encodeUtf8(c);
    }
    out << "\x1b[0m\n";
}

// One chart of the JSON and batch forms: the run, its recomputation and the build.
struct MomentChart {
    CalendarRun run;
    RecomputeResult calendar;
    BuildResult built;
    std::string status0;
};

// The chart the options describe, with the caller's tz database and session; or the
// message of a refusal, of the calendar or of the build.
std::variant<MomentChart, std::string> chartOf(const Options& o, std::shared_ptr<const TzDatabase> tz,
                                               ChartSession& session) {
    MomentChart m;
    m.run = calendarRunFromOptions(o, std::move(tz));
    auto calendar = recomputeRun(m.run, session);
    if (auto* message = std::get_if<std::string>(&calendar)) return *message;
    m.calendar = std::move(std::get<RecomputeResult>(calendar));
    m.built = session.build(choicesFrom(o, m.calendar));
    const CalendarPublication& published = m.calendar.publish;
    m.status0 = m.built.message.value_or(published.correctionText.value_or(correctionStatusText(m.run.settings.solarTime)));
    if (!m.built.built) return "chart not built: " + m.status0;
    return m;
}

// What one chart prints: its JSON record, or its grid (coloured with --colour) and status0.
void printChart(const Options& o, const MomentChart& m) {
    if (o.has("json")) {
        ChartReading reading;
        reading.season = seasonFrom(o);
        reading.destinyItem = o.integer("destiny", 0, 0, 60);
        reading.question = questionFrom(o);
        std::cout << jsonLine(chartRecordJson(m.run, m.calendar, *m.built.chart, reading));
        return;
    }
    if (o.has("colour")) {
        printColoured(m.built.grid, std::cout);
    } else {
        for (const std::string& line : m.built.grid.lines()) std::cout << line << "\n";
    }
    std::cout << "status0: " << m.status0 << "\n";
}

// Every moment of --moments, each as a single run for it would build it, with the time-zone
// database read once and the term crossings kept. Every chart is built before anything is
// written: a refused moment is reported and nothing is written.
int chartsOfMoments(const Args& args, const Options& given) {
    for (const char* single : {"date", "time", "now", "ju", "pillar"})
        if (given.has(single)) throw UsageError(std::string("--moments takes no --") + single + " (each moment has its own)");
    const std::string source = *given.value("moments");
    std::vector<Moment> moments;
    if (source == "-") {
        moments = readMoments(std::cin);
    } else {
        std::ifstream file(source);
        if (!file) throw UsageError("cannot read --moments '" + shown(source) + "'");
        moments = readMoments(file);
    }
    const std::shared_ptr<const TzDatabase> tz = loadZoneOfOptions(given);
    ChartSession session(*tz); // one session: its term crossings serve every moment
    const auto eachChart = [&](const std::function<void(const Options&, const MomentChart&)>& visit) -> bool {
        for (const Moment& moment : moments) {
            const Options o(argsForMoment(args, chartDescription(), {"moments"}, moment.date, moment.time),
                            chartDescription());
            auto chart = chartOf(o, tz, session);
            if (auto* message = std::get_if<std::string>(&chart)) {
                reportRefusal(moment.text, *message);
                return false;
            }
            visit(o, std::get<MomentChart>(chart));
        }
        return true;
    };
    if (!eachChart([](const Options&, const MomentChart&) {})) return 1;
    if (auto path = given.value("output")) {
        std::vector<ChartGrid> grids;
        eachChart([&](const Options&, const MomentChart& m) { grids.push_back(m.built.grid); });
        if (!writeCharts(grids, *path)) return 1;
    }
    eachChart(printChart);
    return 0;
}

// --json for one moment: a refusal goes to standard error, and nothing is written.
int chartAsJson(const Options& o) {
    const std::shared_ptr<const TzDatabase> tz = loadZoneOfOptions(o);
    ChartSession session(*tz);
    auto chart = chartOf(o, tz, session);
    if (auto* message = std::get_if<std::string>(&chart)) return refuse(*message);
    const MomentChart& m = std::get<MomentChart>(chart);
    if (auto path = o.value("output")) {
        if (!writeCharts({m.built.grid}, *path)) return 1;
    }
    printChart(o, m);
    return 0;
}

int chartBody(const Args& args) {
    const Options o(args, chartDescription());
    questionFrom(o); // an unknown question or season is a bad argument before any work
    seasonFrom(o);
    if (o.has("json") && o.has("colour")) throw UsageError("--colour colours the text chart, not --json");
    if (o.has("moments")) return chartsOfMoments(args, o);
    if (o.has("json")) return chartAsJson(o);
    const auto outcome = recomputeFromOptions(o);
    if (!outcome) return 1;
    const CalendarRun& run = outcome->run;
    const RecomputeResult& calendar = outcome->result;
    const CalendarPublication& published = calendar.publish;

    const BuildResult result = outcome->session.build(choicesFrom(o, calendar));
    // A refusal leaves the view as it was: at a fresh start, the empty grid.
    const ChartGrid& grid = result.built ? result.grid : ChartGrid::emptyTemplate();
    const std::string status0 =
        result.message.value_or(published.correctionText.value_or(correctionStatusText(run.settings.solarTime)));

    // A refused build writes no file: the one named keeps what it held.
    if (!result.built) printError("chart not built: " + buildRefusalText(result.refusal));
    else if (auto path = o.value("output")) {
        if (!writeCharts({grid}, *path)) return 1;
    }
    const formations::Question* question = questionFrom(o);
    if (o.has("formations") || o.has("stem-pairs") || o.has("palace-states")) {
        if (!result.chart) {
            std::cout << "status0: " << status0 << "\n";
            return 1;
        }
        const Chart& chart = *result.chart;
        const FourPillars pillars = formations::chartPillars(calendar.state, chart);
        if (o.has("formations")) printFormations(chart, pillars, std::cout);
        if (o.has("stem-pairs")) printStemPairs(chart, std::cout);
        if (question) printQuestion(*question, chart, pillars, std::cout);
        if (o.has("palace-states"))
            printPalaceStates(chart, pillars, seasonFrom(o), o.integer("destiny", 0, 0, 60), std::cout);
        return 0;
    }
    if (o.has("colour")) {
        printColoured(grid, std::cout);
    } else {
        for (const std::string& line : grid.lines()) std::cout << line << "\n";
    }
    std::cout << "status0: " << status0 << "\n";
    if (question && result.chart)
        printQuestion(*question, *result.chart, formations::chartPillars(calendar.state, *result.chart), std::cout);
    return result.built ? 0 : 1;
}

} // namespace

int runChartCommand(const Args& args) { return guarded(chartBody, args); }

} // namespace zorkan::cli
