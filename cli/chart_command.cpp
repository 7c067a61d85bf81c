// The chart subcommand of zorkan-cli: recomputes the calendar in a chart session, builds the
// chart from the choosers' items as a fresh build would, and prints the grid as the plain-text
// save holds it, then the first status-bar panel. --output writes the chart as the window saves it
// (RTF for a name ending in .rtf, plain text otherwise). --json prints a JSON record instead of
// the text; --moments builds the chart of every moment of a list in one process.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "calendar/tzdb.h"
#include "chart/build.h"
#include "cli/batch.h"
#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/chart_output.h"
#include "formations/chart_caption.h"
#include "cli/commands.h"
#include "cli/formation_lines.h"
#include "formations/moment_chart.h"
#include "cli/options.h"
#include "document/file_io.h"
#include "captions/chart_captions.h"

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

// One built chart: the run, its recomputation and the build.
struct MomentChart {
    CalendarRun run;
    RecomputeResult calendar;
    BuildResult built;
    std::string status0;
};

// The one path of every form to a chart: the run recomputed in the caller's session (its term
// crossings kept from moment to moment) and the build with the choosers of the settings value
// (--ju, --pillar, --destiny, or what the recomputation published). The message of a calendar
// refusal, or the chart, built or refused.
std::variant<MomentChart, std::string> momentChart(CalendarRun run, ChartSession& session) {
    MomentChart m;
    m.run = std::move(run);
    auto calendar = recomputeRun(m.run, session);
    if (auto* message = std::get_if<std::string>(&calendar)) return *message;
    m.calendar = std::move(std::get<RecomputeResult>(calendar));
    m.built = session.build(m.run.settings.choicesAfter(m.calendar));
    m.status0 = statusPanel0Text(m.built, m.run.settings.session.solarTime);
    return m;
}

std::string buildRefusalMessage(const MomentChart& m) { return "chart not built: " + buildRefusalText(m.built.refusal); }

// The same for the forms that print nothing of a refused chart: a refused build is a message too.
std::variant<MomentChart, std::string> chartOf(CalendarRun run, ChartSession& session) {
    auto chart = momentChart(std::move(run), session);
    if (const auto* m = std::get_if<MomentChart>(&chart); m && !m->built.built) return buildRefusalMessage(*m);
    return chart;
}

// The caption a saved chart carries.
document::StyledText captionOf(const MomentChart& m) {
    return formations::chartCaption(formations::captionOfChart(m.run.date, m.run.time, m.run.settings.session,
                                                                m.run.settings.familyItem, m.calendar.state, m.built.chart));
}

// What a built chart prints, the one rendering of every form (a single chart, --json, each chart
// of --moments): its JSON record; or its formations, stem pairs, question and palace states
// (--formations, --stem-pairs, --question, --palace-states); or its grid (coloured with --colour),
// status0 and the question's reading.
std::string renderedChart(const Options& o, const MomentChart& m) {
    const Chart& chart = *m.built.chart;
    const formations::Question* question = questionFrom(o);
    if (o.has("json")) {
        ChartReading reading;
        reading.season = seasonFrom(o);
        reading.destinyItem = o.integer("destiny", 0, 0, 60);
        reading.question = question;
        return jsonLine(chartRecordJson(m.run, m.calendar, chart, reading));
    }
    std::ostringstream out;
    const FourPillars pillars = formations::chartPillars(m.calendar.state, chart);
    if (o.has("formations") || o.has("stem-pairs") || o.has("palace-states")) {
        if (o.has("formations")) printFormations(chart, pillars, out);
        if (o.has("stem-pairs")) printStemPairs(chart, out);
        if (question) printQuestion(*question, chart, pillars, out);
        if (o.has("palace-states")) printPalaceStates(chart, pillars, seasonFrom(o), o.integer("destiny", 0, 0, 60), out);
        return out.str();
    }
    if (o.has("colour")) {
        printColoured(m.built.grid, out);
    } else {
        for (const std::string& line : m.built.grid.lines()) out << line << "\n";
    }
    out << "status0: " << m.status0 << "\n";
    if (question) printQuestion(*question, chart, pillars, out);
    return out.str();
}

// Every moment of --moments, each as a single run for it would build it, with the options and the
// time-zone database read once and the term crossings kept. Each chart is printed as soon as it is
// built (and, with --output, written into the atomic writer's temporary file): a refused moment
// stops the command, naming its line, and the named file is not written.
int chartsOfMoments(const Options& given) {
    for (const char* single : {"date", "time", "now", "ju", "pillar"})
        if (given.has(single)) throw UsageError(std::string("--moments takes no --") + single + " (each moment has its own)");
    const std::string source = *given.value("moments");
    const BatchInput input(source);
    MomentReader reader(LineReader::ofDescriptor(input.descriptor()),
                        source == "-" ? std::string("standard input") : "--moments '" + shown(source) + "'");
    const std::shared_ptr<const TzDatabase> tz = loadZoneOfOptions(given);
    const CalendarChoices choices = calendarChoicesFromOptions(given, tz);
    ChartSession session(*tz); // one session: its term crossings serve every moment
    BatchOutput standardOutput;
    const auto eachChart = [&](ChartFileStream* file) -> bool {
        while (const std::optional<Moment> moment = reader.next()) {
            auto chart = chartOf(choices.at(moment->date, moment->time), session);
            if (auto* message = std::get_if<std::string>(&chart)) {
                reportRefusal("line " + std::to_string(moment->line) + ", " + moment->text, *message);
                return false;
            }
            const MomentChart& m = std::get<MomentChart>(chart);
            const std::string text = renderedChart(given, m);
            if (!standardOutput.write(text)) return false;
            const document::StyledText caption = captionOf(m);
            if (file && !(given.has("json") ? file->addJsonLine(text) : file->addGrid(m.built.grid, &caption))) {
                if (!file->spoolError().empty()) printError(file->spoolError());
                return false;
            }
        }
        if (file && !file->finish()) {
            if (!file->spoolError().empty()) printError(file->spoolError());
            return false;
        }
        return true;
    };
    if (auto path = given.value("output")) {
        return writeFileStreaming(*path, [&](BatchOutput& out) {
                   ChartFileStream file(chartFileForm(*path, given.has("json")), out);
                   return eachChart(&file);
               })
                   ? 0
                   : 1;
    }
    return eachChart(nullptr) ? 0 : 1;
}

// Saves one chart for --output: with --json its record, otherwise the grid as the window saves it.
bool saveChart(const Options& o, const MomentChart& m, const std::string& path) {
    if (!o.has("json")) return writeCharts({m.built.grid}, {captionOf(m)}, path);
    const document::FileStatus saved = document::writeFileAtomically(path, renderedChart(o, m));
    if (!saved) printError("cannot save " + document::printableName(path) + ": " + saved.reason);
    return saved.ok;
}

int chartBody(const Args& args) {
    const Options o(args, chartDescription());
    questionFrom(o); // an unknown question or season is a bad argument before any work
    seasonFrom(o);
    if (o.has("json") && o.has("colour")) throw UsageError("--colour colours the text chart, not --json");
    if (o.has("moments")) return chartsOfMoments(o);
    const std::shared_ptr<const TzDatabase> tz = loadZoneOfOptions(o);
    ChartSession session(*tz);
    auto chart = momentChart(calendarRunFromOptions(o, tz), session);
    if (auto* message = std::get_if<std::string>(&chart)) return refuse(*message);
    const MomentChart& m = std::get<MomentChart>(chart);
    if (m.built.built) {
        if (auto path = o.value("output")) {
            if (!saveChart(o, m, *path)) return 1;
        }
        return BatchOutput().write(renderedChart(o, m)) ? 0 : 1;
    }
    // A refused build writes no file (the one named keeps what it held). --json prints nothing;
    // the text leaves the view as it was: at a fresh start, the empty grid.
    if (o.has("json")) return refuse(buildRefusalMessage(m));
    printError(buildRefusalMessage(m));
    if (!o.has("formations") && !o.has("stem-pairs") && !o.has("palace-states")) {
        if (o.has("colour")) {
            printColoured(ChartGrid::emptyTemplate(), std::cout);
        } else {
            for (const std::string& line : ChartGrid::emptyTemplate().lines()) std::cout << line << "\n";
        }
    }
    std::cout << "status0: " << m.status0 << "\n";
    return 1;
}

} // namespace

int runChartCommand(const Args& args) { return guarded(chartBody, args); }

} // namespace zorkan::cli
