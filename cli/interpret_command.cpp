// The interpret subcommand of zorkan-cli: the interpretation window's text for the chart the chart
// subcommand builds (or for a saved plain-text chart), with the program's data files (see
// datafiles/data_files.h) or those of --data DIR. Prints the lines the window shows: the chart copy or copies, the separator
// lines, the palace blocks and the closing line; --output FILE saves them as the window's
// plain-text save does. --json prints the chart (and the hour chart paired with a day chart) and
// the palace blocks as one JSON record.
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "calendar/tzdb.h"
#include "chart/build.h"
#include "chart/chart_document.h"
#include "cli/batch.h"
#include "cli/chart_json.h"
#include "cli/chart_options.h"
#include "cli/chart_output.h"
#include "cli/commands.h"
#include "cli/formation_lines.h"
#include "formations/moment_chart.h"
#include "datafiles/data_files.h"
#include "document/file_io.h"
#include "document/plain_text.h"
#include "document/rtf.h"
#include "interpretation/data_file.h"
#include "interpretation/generator.h"
#include "captions/calendar_captions.h"
#include "captions/chart_captions.h"

namespace zorkan::cli {
namespace {

// The interpretation view's text size: 20 pixels at 120 pixels per inch, 12 pt.
constexpr int kViewHalfPoints = 24;

// --data, or the first folder of the program's data files that holds both files.
std::string dataFolderOf(const Options& o) {
    if (auto data = o.value("data")) return *data;
    std::vector<std::string> skipped;
    std::string folder = findDataFolder({kMenFileName, kSteamsFileName}, processDataLocations(), &skipped);
    warnOfSkippedDataFiles(skipped);
    return folder;
}

} // namespace

const CommandDescription& interpretDescription() {
    static const CommandDescription kDescription = [] {
        CommandDescription description{"interpret",
                         "Prints the interpretation window's text for the chart the chart subcommand builds, or for a "
                         "saved plain-text chart (--input).",
                         chartOptionTable()};
        description.options.insert(
            description.options.end(),
            {{"day-option", OptionKind::Integer, "0..3", "day charts: the hour family interpreted with them (default 0)",
              0, 3},
             {"with-hour", OptionKind::Flag, "", "day charts: interpret the hour chart as well", 0, 0},
             {"input", OptionKind::Text, "CHART.txt", "interpret a saved plain-text chart (no calendar or chart option)",
              0, 0},
             {"data", OptionKind::Text, "DIR", "folder of the interpretation data files (default: the program's own)",
              0, 0},
             {"output", OptionKind::Text, "FILE", "also save the text as the window's plain-text save does", 0, 0}});
        description.options.insert(description.options.end(), readingOptions().begin(), readingOptions().end());
        description.options.push_back(jsonOption());
        return description;
    }();
    return kDescription;
}

namespace {

// The interpretation view as styled text, for an RTF save: the chart copies in their colours, the
// headings in bold and the texts in plain black, a line of the chart's height each.
document::StyledText styledView(const ChartGrid& firstChart, const ChartGrid* hourChart,
                                const Interpretation& generated) {
    static const document::CharStyle kBody{std::string(kChartFontFamily), kViewHalfPoints, false, {0, 0, 0}, {}};
    static const document::CharStyle kHeading{std::string(kChartFontFamily), kViewHalfPoints, true, {0, 0, 0}, {}};
    document::StyledText text;
    const auto line = [&](const std::string& words, bool heading) {
        document::Paragraph p;
        p.lineHeightTwips = kChartLineTwips;
        if (!words.empty()) p.append(words, heading ? kHeading : kBody);
        text.paragraphs.push_back(std::move(p));
    };
    text.append(styledChart(firstChart));
    line(chartSeparatorLine(), false);
    if (hourChart) {
        line(chartSeparatorLine(), false);
        text.append(styledChart(*hourChart));
    }
    for (size_t i = 0; i < generated.lines.size(); ++i) {
        const bool heading = i < generated.kinds.size() && generated.kinds[i] == InterpretationLineKind::Heading;
        line(generated.lines[i], heading);
    }
    return text;
}

// Saves the interpretation for --output: RTF for a name ending in .rtf, as chart --output does,
// otherwise the window's plain-text save.
bool saveView(const std::string& path, const std::vector<std::string>& lines, const ChartGrid& firstChart,
              const ChartGrid* hourChart, const Interpretation& generated) {
    const std::string bytes = isRtfName(path) ? document::writeRtf(styledView(firstChart, hourChart, generated))
                                              : document::plainTextBytes(lines);
    const document::FileStatus saved = document::writeFileAtomically(path, bytes);
    if (!saved) printError("cannot save " + document::printableName(path) + ": " + saved.reason);
    return saved.ok;
}

// The lines a question puts before the palace blocks: its name, how it is judged, then each use
// palace with its state, as `chart --question --palace-states` prints them.
std::vector<std::string> questionLead(const Options& o, const Chart& chart, const FourPillars& pillars) {
    const formations::Question* q = questionFrom(o);
    if (!q) return {};
    std::stringstream question, states;
    printQuestion(*q, chart, pillars, question);
    printPalaceStates(chart, pillars, seasonFrom(o), 0, states);
    const std::vector<int> palaces = formations::usePalaces(formations::usePlaces(*q, chart, pillars));
    std::vector<std::string> lines{std::string(kSpacerLine), std::string(kSpacerLine) + "Вопрос: " + q->russian + " (" + q->chinese + ")",
                                   q->judgement};
    for (std::string line; std::getline(question, line);) {
        if (line.rfind("use: ", 0) == 0) lines.push_back(line);
    }
    for (std::string line; std::getline(states, line);) {
        for (int p : palaces) {
            if (line.rfind("palace " + std::to_string(p) + ":", 0) == 0) lines.push_back(line);
        }
    }
    return lines;
}

std::vector<int> leadingPalaces(const Options& o, const Chart& chart, const FourPillars& pillars) {
    const formations::Question* q = questionFrom(o);
    return q ? formations::usePalaces(formations::usePlaces(*q, chart, pillars)) : std::vector<int>{};
}

// What the interpretation view ends up holding, printed, and with --output saved. The data files
// are read before anything is written: a refused one leaves no output. Only a complete
// interpretation of built charts is saved: after a refusal the named file keeps what it held.
int printView(const Options& o, const ChartGrid& firstChart, const ChartGrid* hourChart,
              const Interpretation& interpretation, bool refused) {
    if (interpretation.error) return refuse(*interpretation.error);
    const std::vector<std::string> hourLines = hourChart ? hourChart->lines() : std::vector<std::string>{};
    const std::vector<std::string> lines =
        interpretationViewLines(firstChart.lines(), hourChart ? &hourLines : nullptr, interpretation.lines);
    if (auto path = o.value("output"); path && !refused) {
        if (!saveView(*path, lines, firstChart, hourChart, interpretation)) return 1;
    }
    for (const std::string& line : lines) {
        if (!emitLine(line)) return 1;
    }
    return refused ? 1 : 0;
}

// The chart as the main window's view holds it after a build; a refused build leaves the empty
// grid of a fresh start, and the refusal is printed.
ChartGrid builtOrEmpty(BuildResult result, bool& refused) {
    if (result.built) return std::move(result.grid);
    refused = true;
    printError("chart not built: " + buildRefusalText(result.refusal));
    return ChartGrid::emptyTemplate();
}

int interpretSaved(const Options& o, const std::string& path) {
    for (const OptionDescription& option : chartOptionTable())
        if (o.has(option.name)) throw UsageError("--input takes no calendar or chart option (--" + option.name + ")");
    if (o.has("day-option") || o.has("with-hour")) throw UsageError("--input interprets in hour mode only");
    const document::FileContent saved = document::readFileLimited(path);
    if (!saved.bytes) return refuse("cannot read " + document::printableName(path) + ": " + saved.reason);
    // A saved chart is put back as its lines; a byte-order mark is no part of the first one.
    const std::vector<std::string> lines = document::splitLines(document::withoutByteOrderMark(*saved.bytes));
    if (const auto problem = savedChartTextProblem(lines))
        return refuse("cannot read " + document::printableName(path) + ": " + englishText(*problem));
    const ChartGrid chart = ChartGrid::fromLines(lines);
    return printView(o, chart, nullptr, interpretHourChart(chart.chars(), dataFolderOf(o)), false);
}

// A palace block as JSON: the heading without its indent and colon, and each entry's key and text;
// as in the text, the entries of empty places are said once, in "empty_places".
nlohmann::ordered_json blockJson(const PalaceBlock& block) {
    std::string heading(palaceHeading(block.palace));
    heading.erase(0, heading.find_first_not_of(' '));
    if (!heading.empty() && heading.back() == ':') heading.pop_back();
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const InterpretationEntry& entry : block.entries) {
        if (!entry.emptySlot) entries.push_back({{"key", entry.key}, {"text", std::string(entry.text)}});
    }
    return {{"palace", block.palace.value()}, {"heading", heading}, {"entries", std::move(entries)}};
}

std::string dataPath(const std::string& folder, const char* name) {
    return folder.empty() ? std::string(name) : (std::filesystem::path(folder) / name).string();
}

// --json: one record of the chart, the hour chart paired with a day chart, and the palace blocks.
// Every refusal (of the calendar, a build or a data file) goes to standard error and nothing is
// written; --output saves the same text the plain form saves.
int interpretAsJson(const Options& o) {
    if (o.has("input")) throw UsageError("--json describes a chart built here, not a saved one (--input)");
    const CalendarRun run = calendarRunFromOptions(o);
    ChartSession session = run.session();
    auto calendar = recomputeRun(run, session);
    if (auto* message = std::get_if<std::string>(&calendar)) return refuse(*message);
    const RecomputeResult& dayCalendar = std::get<RecomputeResult>(calendar);
    const ChartChoices choices = run.settings.choicesAfter(dayCalendar);
    const BuildResult built = session.build(choices);
    if (!built.built) return refuse("chart not built: " + buildRefusalText(built.refusal));
    ChartReading reading;
    reading.season = seasonFrom(o);
    reading.destinyItem = choices.destinyItem;
    reading.question = questionFrom(o);
    nlohmann::ordered_json record = chartRecordJson(run, dayCalendar, *built.chart, reading);

    // The data files in the order the text form reads them, so that a missing one is named alike.
    const std::string folder = dataFolderOf(o);
    const bool dayMode = interpretsInDayMode(session.family().value_or(ChartFamily::ChaiBu));
    std::optional<InterpretationFileLoad> men;
    if (dayMode) men = InterpretationFile::Load(dataPath(folder, kMenFileName));
    if (men && !men->file) return refuse(men->error);
    const InterpretationFileLoad steams = InterpretationFile::Load(dataPath(folder, kSteamsFileName));
    if (!steams.file) return refuse(steams.error);
    if (!dayMode) men = InterpretationFile::Load(dataPath(folder, kMenFileName));
    if (!men->file) return refuse(men->error);
    const InterpretationFiles files{*men->file, *steams.file};

    std::vector<PalaceBlock> blocks;
    std::vector<std::string> hourLines;
    if (!dayMode) {
        blocks = leadingFirst(hourBlocks(built.grid.chars(), files),
                              leadingPalaces(o, *built.chart, formations::chartPillars(dayCalendar.state, *built.chart)));
    } else {
        // As the text form: the session turns to the hour family of the day option.
        const HourChartForDay hour = session.turnToHourFamily(o.integer("day-option", 0, 0, 3), choices);
        if (hour.calendar.error) return refuse(commandLineRefusalText(hour.calendar));
        if (!hour.build.built) return refuse("hour chart not built: " + buildRefusalText(hour.build.refusal));
        CalendarRun hourRun = run;
        hourRun.settings.familyItem = static_cast<int>(hour.family);
        record["hour"] = chartRecordJson(hourRun, hour.calendar, *hour.build.chart);
        blocks = dayBlocks(built.grid.chars(), hour.build.grid.chars(), o.has("with-hour"), files);
        hourLines = hour.build.grid.lines();
    }
    nlohmann::ordered_json palaces = nlohmann::ordered_json::array();
    for (const PalaceBlock& block : blocks) {
        nlohmann::ordered_json palace = blockJson(block);
        if (!palace["entries"].empty()) palaces.push_back(std::move(palace));
    }
    nlohmann::ordered_json empty = nlohmann::ordered_json::array();
    for (std::string_view text : emptyPlaceTexts(blocks)) empty.push_back(std::string(text));
    record["interpretation"] = {{"palaces", std::move(palaces)}};
    if (!empty.empty()) record["interpretation"]["empty_places"] = std::move(empty);

    // --output saves the same record.
    const std::string line = jsonLine(record);
    if (auto path = o.value("output")) {
        const document::FileStatus saved = document::writeFileAtomically(*path, line);
        if (!saved) return refuse("cannot save " + document::printableName(*path) + ": " + saved.reason);
    }
    return emitText(line) ? 0 : 1;
}

int interpretBody(const Args& args) {
    const Options o(args, interpretDescription());
    questionFrom(o); // an unknown question or season is a bad argument before any work
    seasonFrom(o);
    if (o.has("json")) return interpretAsJson(o);
    if (auto input = o.value("input")) return interpretSaved(o, *input);

    auto outcome = recomputeFromOptions(o);
    if (!outcome) return 1;
    ChartSession& session = outcome->session;
    const std::string folder = dataFolderOf(o);
    const ChartChoices choices = outcome->run.settings.choicesAfter(outcome->result);
    bool refused = false;
    const BuildResult built = session.build(choices);
    std::vector<std::string> lead;
    std::vector<int> leading;
    if (built.chart) {
        const FourPillars pillars = formations::chartPillars(outcome->result.state, *built.chart);
        lead = questionLead(o, *built.chart, pillars);
        leading = leadingPalaces(o, *built.chart, pillars);
    }
    const ChartGrid chart = builtOrEmpty(built, refused);

    if (!interpretsInDayMode(session.family().value_or(ChartFamily::ChaiBu))) {
        Interpretation interpretation = interpretHourChart(chart.chars(), folder, leading);
        if (!interpretation.error) {
            interpretation.lines.insert(interpretation.lines.begin(), lead.begin(), lead.end());
            // The question's name is a heading, its judgement and palaces the text under it.
            std::vector<InterpretationLineKind> leadKinds(lead.size(), InterpretationLineKind::Entry);
            for (size_t i = 0; i < lead.size(); ++i) {
                if (lead[i].find_first_not_of(' ') == std::string::npos) leadKinds[i] = InterpretationLineKind::Spacer;
                else if (i == 1) leadKinds[i] = InterpretationLineKind::Heading;
            }
            interpretation.kinds.insert(interpretation.kinds.begin(), leadKinds.begin(), leadKinds.end());
        }
        return printView(o, chart, nullptr, interpretation, refused);
    }
    // As the main window does: the session turns to the hour family and builds that hour's chart.
    const HourChartForDay hour = session.turnToHourFamily(o.integer("day-option", 0, 0, 3), choices);
    if (hour.calendar.error) return refuse(commandLineRefusalText(hour.calendar));
    // The main view keeps the day chart when the hour build is refused.
    const ChartGrid& hourChart = hour.build.built ? hour.build.grid : chart;
    if (!hour.build.built) {
        refused = true;
        printError("hour chart not built: " + buildRefusalText(hour.build.refusal));
    }
    return printView(o, chart, &hourChart,
                     interpretDayChart(chart.chars(), hourChart.chars(), o.has("with-hour"), folder), refused);
}

} // namespace

int runInterpretCommand(const Args& args) { return guarded(interpretBody, args); }

} // namespace zorkan::cli
