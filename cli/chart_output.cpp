#include "cli/chart_output.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <utility>

#include "chart/chart_document.h"
#include "document/file_io.h"
#include "document/plain_text.h"
#include "document/rtf.h"

namespace zorkan::cli {
namespace {

// One flag per ring option; each sets the option away from its default.
struct RingFlag {
    const char* name;
    bool RingOptions::*field;
    const char* help;
};
const RingFlag kRingFlags[] = {
    {"no-earth-stems", &RingOptions::earthStems, "hide the earth ring of stems"},
    {"no-heaven-stems", &RingOptions::heavenStems, "hide the heaven ring of stems"},
    {"no-stars", &RingOptions::stars, "hide the ring of stars"},
    {"no-heaven-deities", &RingOptions::heavenDeities, "hide the heaven ring of deities"},
    {"no-doors", &RingOptions::doors, "hide the ring of doors"},
    {"earth-deities", &RingOptions::earthDeities, "show the earth ring of deities"},
    {"outer-stems", &RingOptions::outerStems, "show the outer ring of stems"},
    {"tarv-style", &RingOptions::tarvStyle, "the outer ring of stems in Tarven's style"},
    {"outer-pillars", &RingOptions::outerPillars, "show the outer ring of stems and branches"},
    {"gates", &RingOptions::gates, "show the heaven gates and earth doorways"},
    {"fly-stars", &RingOptions::flyStars, "place the nine stars by flight"},
    {"use-dun", &RingOptions::useDun, "flying stars follow the direction of the run"},
    {"no-highlight", &RingOptions::highlight, "do not mark the lead star and door"},
};

} // namespace

bool isRtfName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".rtf";
}

const OptionTable& ringFlagOptions() {
    static const OptionTable kTable = [] {
        OptionTable table;
        for (const RingFlag& flag : kRingFlags)
            table.push_back({flag.name, OptionKind::Flag, "", std::string("ring flag: ") + flag.help, 0, 0});
        return table;
    }();
    return kTable;
}

RingOptions ringOptionsFrom(const Options& o) {
    RingOptions options;
    for (const RingFlag& flag : kRingFlags) {
        if (o.has(flag.name)) options.*flag.field = !(options.*flag.field);
    }
    return options;
}

bool writeCharts(const std::vector<ChartGrid>& grids, const std::vector<document::StyledText>& captions,
                 const std::string& path) {
    std::string bytes;
    if (isRtfName(path)) {
        document::StyledText text;
        for (size_t i = 0; i < grids.size(); ++i) {
            if (i < captions.size()) text.append(captions[i]);
            text.append(styledChart(grids[i]));
        }
        bytes = document::writeRtf(text);
    } else {
        std::vector<std::string> lines;
        for (const ChartGrid& grid : grids) {
            const std::vector<std::string> chartLines = grid.lines();
            lines.insert(lines.end(), chartLines.begin(), chartLines.end());
        }
        bytes = document::plainTextBytes(lines);
    }
    const document::FileStatus status = document::writeFileAtomically(path, bytes);
    if (!status) printError("cannot save " + document::printableName(path) + ": " + status.reason);
    return status.ok;
}

} // namespace zorkan::cli
