#include "interpretation/generator.h"

#include <algorithm>
#include <filesystem>

#include "chart/grid.h"

namespace zorkan {
namespace {

constexpr std::string_view kJoiner = "加";

// Slot offsets of the nine palaces, from the grid's geometry: the door's first character, the
// heaven and earth stems, the outer stem and the two mark places; the centre has no door and no
// marks.
std::array<InterpretationSlots, 9> makeSlots() {
    std::array<InterpretationSlots, 9> slots{};
    for (int p = 1; p <= 9; ++p) {
        const Palace palace(p);
        InterpretationSlots& s = slots[static_cast<size_t>(p - 1)];
        s.earthStem = slotOffset(palace, Slot::EarthStem);
        s.outerStem = slotOffset(palace, Slot::OuterStem);
        const bool centre = palace == kCentre;
        s.door = centre ? -1 : slotOffset(palace, Slot::Door);
        s.heavenStem = centre ? -1 : slotOffset(palace, Slot::HeavenStem);
        s.lodgedStem = centre ? -1 : slotOffset(palace, Slot::LodgedStem);
        s.gateMark = centre ? -1 : slotOffset(palace, Slot::GateMark);
        s.doorwayMark = centre ? -1 : slotOffset(palace, Slot::DoorwayMark);
    }
    return slots;
}

constexpr std::array<std::string_view, 9> kHeadings = {
    "       Первый дом знака Кань:",   "       Второй дом знака Кунь:",  "       Третий дом знака Чжень:",
    "       Четвертый дом знака Шунь:", "       Пятый дом знака Чжун:",   "       Шестой дом знака Тсянь:",
    "       Седьмой дом знака Дуй:",    "       Восьмой дом знака Гэнь:", "       Девятый дом знака Ли:",
};
constexpr std::array<std::string_view, 9> kHomeDoors = {"休", "死", "伤", "杜", "", "開", "惊", "生", "景"};

// The character at an offset of the chart text, as UTF-8; nothing past its end.
std::string charAt(std::u32string_view chart, int offset) {
    if (offset < 0 || offset >= static_cast<int>(chart.size())) return {};
    return encodeUtf8(chart[static_cast<size_t>(offset)]);
}

bool isBlank(const std::string& c) { return c.empty() || c == encodeUtf8(kIdeographicSpace); }

std::string joined(const std::string& first, std::string_view second) {
    std::string key = first;
    key += kJoiner;
    key += second;
    return key;
}

// A key of two parts with one of them missing or blank.
bool hasEmptyPart(const std::string& key) {
    const size_t at = key.find(kJoiner);
    if (at == std::string::npos) return false;
    return isBlank(key.substr(0, at)) || isBlank(key.substr(at + kJoiner.size()));
}

void add(std::vector<InterpretationEntry>& entries, std::string key, const InterpretationFile& file) {
    const std::string_view text = file.TextFor(key);
    const bool empty = hasEmptyPart(key);
    entries.push_back(InterpretationEntry{std::move(key), text, empty});
}

// E2 to E8 of one palace, read from a chart text.
void addChartEntries(std::vector<InterpretationEntry>& entries, Palace p, std::u32string_view chart,
                     const InterpretationFiles& files) {
    const InterpretationSlots& s = interpretationSlots(p);
    const std::string earth = charAt(chart, s.earthStem);
    if (p == kCentre) {
        add(entries, joined(charAt(chart, s.outerStem), earth), files.steams); // E3
        return;
    }
    const std::string door = charAt(chart, s.door);
    const std::string heaven = charAt(chart, s.heavenStem);
    add(entries, joined(heaven, earth), files.steams);                      // E2
    // The stem lodged with 天禽 beside the heaven stem stands over the same earth stem.
    const std::string lodged = charAt(chart, s.lodgedStem);
    if (!isBlank(lodged)) add(entries, joined(lodged, earth), files.steams);
    add(entries, joined(charAt(chart, s.outerStem), earth), files.steams);  // E3
    add(entries, joined(door, homeDoor(p)), files.men);                     // E4
    if (p != Palace(7)) {
        add(entries, joined(door, heaven), files.men);                      // E5
        if (earth != heaven) add(entries, joined(door, earth), files.men);  // E6
    }
    const std::string gate = charAt(chart, s.gateMark);
    if (!isBlank(gate)) add(entries, gate, files.men);                      // E7
    const std::string doorway = charAt(chart, s.doorwayMark);
    if (!isBlank(doorway)) add(entries, doorway, files.men);                // E8
}

std::string pathIn(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

const InterpretationSlots& interpretationSlots(Palace p) {
    static const std::array<InterpretationSlots, 9> kSlots = makeSlots();
    return kSlots[static_cast<size_t>(p.value() - 1)];
}

std::string_view palaceHeading(Palace p) { return kHeadings[static_cast<size_t>(p.value() - 1)]; }
std::string_view homeDoor(Palace p) { return kHomeDoors[static_cast<size_t>(p.value() - 1)]; }

std::string chartSeparatorLine() {
    return encodeUtf8(std::u32string(static_cast<size_t>(kChartSeparatorLength), kIdeographicSpace));
}

bool interpretsInDayMode(ChartFamily family) { return family == ChartFamily::TaiYi; }

ChartFamily hourFamilyForDayOption(int item) {
    switch (item) {
    case 1: return ChartFamily::YinPan;
    case 2: return ChartFamily::ZhiRun;
    case 3: return ChartFamily::MaoShan;
    default: return ChartFamily::ChaiBu;
    }
}

std::string InterpretationEntry::line() const {
    std::string out = key;
    out += ' ';
    out += text;
    return out;
}

std::vector<PalaceBlock> hourBlocks(std::u32string_view chart, const InterpretationFiles& files) {
    std::vector<PalaceBlock> blocks;
    blocks.reserve(9);
    for (int p = 1; p <= 9; ++p) {
        PalaceBlock block{Palace(p), {}};
        addChartEntries(block.entries, block.palace, chart, files);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<PalaceBlock> dayBlocks(std::u32string_view dayChart, std::u32string_view hourChart,
                                   bool withHourEntries, const InterpretationFiles& files) {
    std::vector<PalaceBlock> blocks;
    blocks.reserve(9);
    for (int p = 1; p <= 9; ++p) {
        const Palace palace(p);
        if (palace == kCentre && !withHourEntries) continue;
        PalaceBlock block{palace, {}};
        if (palace != kCentre) {
            const int door = interpretationSlots(palace).door;
            add(block.entries, joined(charAt(hourChart, door), charAt(dayChart, door)), files.men); // E1
        }
        if (withHourEntries) addChartEntries(block.entries, palace, hourChart, files);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<std::string_view> emptyPlaceTexts(const std::vector<PalaceBlock>& blocks) {
    std::vector<std::string_view> texts;
    for (const PalaceBlock& block : blocks) {
        for (const InterpretationEntry& e : block.entries) {
            if (e.emptySlot && std::find(texts.begin(), texts.end(), e.text) == texts.end()) texts.push_back(e.text);
        }
    }
    return texts;
}

std::vector<InterpretationLine> interpretationParagraphs(const std::vector<PalaceBlock>& blocks) {
    using Kind = InterpretationLineKind;
    std::vector<InterpretationLine> lines;
    const std::vector<std::string_view> general = emptyPlaceTexts(blocks);
    if (!general.empty()) {
        lines.push_back({Kind::Spacer, std::string(kSpacerLine)});
        lines.push_back({Kind::Heading, std::string(kEmptySlotsHeading)});
        for (std::string_view text : general) lines.push_back({Kind::Note, std::string(text)});
    }
    for (const PalaceBlock& block : blocks) {
        const bool shown = std::any_of(block.entries.begin(), block.entries.end(),
                                       [](const InterpretationEntry& e) { return !e.emptySlot; });
        if (!shown) continue;
        lines.push_back({Kind::Spacer, std::string(kSpacerLine)});
        lines.push_back({Kind::Heading, std::string(palaceHeading(block.palace))});
        for (const InterpretationEntry& e : block.entries) {
            if (!e.emptySlot) lines.push_back({Kind::Entry, e.line()});
        }
    }
    lines.push_back({Kind::Spacer, std::string(kSpacerLine)});
    lines.push_back({Kind::Closing, std::string(kClosingLine)});
    return lines;
}

std::vector<std::string> interpretationLines(const std::vector<PalaceBlock>& blocks) {
    std::vector<std::string> lines;
    for (InterpretationLine& line : interpretationParagraphs(blocks)) lines.push_back(std::move(line.text));
    return lines;
}

namespace {

void setParagraphs(Interpretation& result, std::vector<InterpretationLine> paragraphs) {
    for (InterpretationLine& line : paragraphs) {
        result.kinds.push_back(line.kind);
        result.lines.push_back(std::move(line.text));
    }
}

} // namespace

std::vector<PalaceBlock> leadingFirst(std::vector<PalaceBlock> blocks, const std::vector<int>& leading) {
    std::vector<PalaceBlock> ordered;
    std::vector<bool> taken(blocks.size(), false);
    for (int p : leading) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!taken[i] && blocks[i].palace.value() == p) {
                ordered.push_back(std::move(blocks[i]));
                taken[i] = true;
            }
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!taken[i]) ordered.push_back(std::move(blocks[i]));
    }
    return ordered;
}

Interpretation interpretHourChart(std::u32string_view chart, const std::string& folder, const std::vector<int>& leading) {
    Interpretation result;
    InterpretationFileLoad steams = InterpretationFile::Load(pathIn(folder, kSteamsFileName));
    if (!steams.file) {
        result.error = steams.error;
        return result;
    }
    InterpretationFileLoad men = InterpretationFile::Load(pathIn(folder, kMenFileName));
    if (!men.file) {
        result.error = men.error;
        return result;
    }
    setParagraphs(result, interpretationParagraphs(
                              leadingFirst(hourBlocks(chart, InterpretationFiles{*men.file, *steams.file}), leading)));
    return result;
}

Interpretation interpretDayChart(std::u32string_view dayChart, std::u32string_view hourChart, bool withHourEntries,
                                 const std::string& folder) {
    Interpretation result;
    InterpretationFileLoad men = InterpretationFile::Load(pathIn(folder, kMenFileName));
    if (!men.file) {
        result.error = men.error;
        return result;
    }
    InterpretationFileLoad steams = InterpretationFile::Load(pathIn(folder, kSteamsFileName));
    if (!steams.file) {
        result.error = steams.error;
        return result;
    }
    setParagraphs(result, interpretationParagraphs(
                              dayBlocks(dayChart, hourChart, withHourEntries, InterpretationFiles{*men.file, *steams.file})));
    return result;
}

std::vector<std::string> interpretationViewLines(const std::vector<std::string>& firstChart,
                                                 const std::vector<std::string>* hourChart,
                                                 const std::vector<std::string>& generated) {
    std::vector<std::string> lines = firstChart;
    lines.push_back(chartSeparatorLine());
    if (hourChart) {
        lines.push_back(chartSeparatorLine());
        lines.insert(lines.end(), hourChart->begin(), hourChart->end());
    }
    lines.insert(lines.end(), generated.begin(), generated.end());
    return lines;
}

} // namespace zorkan
