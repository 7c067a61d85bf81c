// The interpretation generator on built charts: the keys each palace reads, checked against the
// chart's layout rather than against grid offsets, the texts from the fixture data files, the two
// modes and the failure of a data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

#include "chart/build.h"
#include "chart/layout.h"
#include "interpretation/generator.h"

namespace zorkan {
namespace {

const std::string kData = std::string(ZORKAN_FIXTURES_DIR) + "/interpretation";
const std::string kSpace = "\xE3\x80\x80"; // U+3000

InterpretationFile load(const char* name) {
    InterpretationFileLoad l = InterpretationFile::Load(kData + "/" + name);
    if (!l.file) throw std::runtime_error(l.error);
    return std::move(*l.file);
}

struct Fixture {
    InterpretationFile men = load(kMenFileName);
    InterpretationFile steams = load(kSteamsFileName);
    InterpretationFiles files() const { return {men, steams}; }
};

struct Moment {
    ChartFamily family = ChartFamily::ChaiBu;
    int pillar = 7; // 庚午
    Ju ju{Polarity::Yang, 2};
    DayIndex day{0};
    SolarTerm term{23};
};

BuildRequest requestOf(const Moment& m, const RingOptions& options) {
    BuildRequest r;
    r.family = m.family;
    r.pillarItem = m.pillar;
    r.juItem = m.ju.polarity == Polarity::Yang ? m.ju.number : 9 + m.ju.number;
    r.pillarsText = "日甲子 月己丑 年庚子";
    r.day = m.day;
    r.term = m.term;
    r.options = options;
    return r;
}

ChartGrid built(const Moment& m, const RingOptions& options) {
    const BuildResult r = buildChart(requestOf(m, options));
    if (!r.built) throw std::runtime_error("not built");
    return r.grid;
}

Chart model(const Moment& m, const RingOptions& options) {
    LayoutInput in;
    in.family = m.family;
    in.workingPillar = JiaZi(m.pillar);
    in.ju = m.ju;
    in.day = m.day;
    in.term = m.term;
    return m.family == ChartFamily::TaiYi ? layoutTaiYi(in) : layoutRotatingPlate(in, options);
}

std::string stem(const std::optional<Stem>& s) { return s ? std::string(StemNames[s->value() - 1]) : kSpace; }
std::string firstOf(std::string_view label) { return label.empty() ? kSpace : std::string(label.substr(0, 3)); }
std::string join(const std::string& a, const std::string& b) { return a + "加" + b; }

std::vector<std::string> keysOf(const PalaceBlock& block) {
    std::vector<std::string> keys;
    for (const InterpretationEntry& e : block.entries) keys.push_back(e.key);
    return keys;
}

// The keys of one palace in hour mode, from the layout, with every ring shown (plain outer ring).
std::vector<std::string> expectedHourKeys(const Chart& chart, Palace p) {
    const PalaceRings& r = chart.at(p);
    if (p == kCentre) return {join(stem(r.outerStem), stem(r.earthStem))};
    const std::string door = firstOf(doorLabel(r));
    std::vector<std::string> keys = {join(stem(r.heavenStem), stem(r.earthStem))};
    if (r.lodgedStem) keys.push_back(join(stem(r.lodgedStem), stem(r.earthStem))); // the stem riding with 天禽
    keys.push_back(join(stem(r.outerStem), stem(r.earthStem)));
    keys.push_back(join(door, std::string(homeDoor(p))));
    if (p != Palace(7)) {
        keys.push_back(join(door, stem(r.heavenStem)));
        if (r.earthStem != r.heavenStem) keys.push_back(join(door, stem(r.earthStem)));
    }
    if (!r.gateMark.empty()) keys.emplace_back(r.gateMark);
    if (!r.doorwayMark.empty()) keys.emplace_back(r.doorwayMark);
    return keys;
}

// E2 to E6 of an outer palace without marks: palace 7 has no E5 and E6; where heaven and earth
// stems are alike, E6 would repeat E5 and is left out.
size_t baseCount(const Chart& chart, Palace p) {
    if (p == Palace(7)) return 3u;
    return chart.at(p).heavenStem == chart.at(p).earthStem ? 4u : 5u;
}

TEST(InterpretationGenerator, SlotOffsetsOfEveryPalace) {
    // palace: door, heaven stem, earth stem, outer stem, gate mark, doorway mark
    const int table[9][6] = {
        {288, 268, 291, 263, 264, 287}, {111, 91, 114, 86, 87, 110},  {189, 169, 192, 164, 165, 188},
        {97, 77, 100, 72, 73, 96},      {-1, -1, 199, 171, -1, -1},   {295, 275, 298, 270, 271, 294},
        {203, 183, 206, 178, 179, 202}, {281, 261, 284, 256, 257, 280}, {104, 84, 107, 79, 80, 103},
    };
    for (int p = 1; p <= 9; ++p) {
        const InterpretationSlots& s = interpretationSlots(Palace(p));
        const int* row = table[p - 1];
        EXPECT_EQ((std::vector<int>{s.door, s.heavenStem, s.earthStem, s.outerStem, s.gateMark, s.doorwayMark}),
                  std::vector<int>(row, row + 6))
            << "palace " << p;
    }
}

TEST(InterpretationGenerator, HourModeWithEveryRingShown) {
    const Fixture f;
    RingOptions all;
    all.earthDeities = all.outerStems = all.outerPillars = all.gates = true;
    bool sawPalace7WithFive = false;
    bool sawSeven = false;
    for (int pillar = 1; pillar <= 60; ++pillar) {
        for (const Ju ju : {Ju{Polarity::Yang, 3}, Ju{Polarity::Yin, 8}}) {
            const Moment m{ChartFamily::ChaiBu, pillar, ju, DayIndex((pillar * 7) % 60), SolarTerm(1 + pillar % 24)};
            const Chart chart = model(m, all);
            const ChartGrid grid = built(m, all);
            const std::vector<PalaceBlock> blocks = hourBlocks(grid.chars(), f.files());
            ASSERT_EQ(blocks.size(), 9u);
            for (int p = 1; p <= 9; ++p) {
                SCOPED_TRACE("pillar " + std::to_string(pillar) + " palace " + std::to_string(p));
                const PalaceBlock& block = blocks[static_cast<size_t>(p - 1)];
                EXPECT_EQ(block.palace, Palace(p));
                EXPECT_EQ(keysOf(block), expectedHourKeys(chart, Palace(p)));
                // Every key of a shown ring is in the data files: no entry falls back to line 0.
                for (const InterpretationEntry& e : block.entries) {
                    EXPECT_NE(e.text, f.men.line(0));
                    EXPECT_NE(e.text, f.steams.line(0));
                }
                if (p == 5) {
                    EXPECT_EQ(block.entries.size(), 1u);
                }
                const size_t lodged = chart.at(Palace(p)).lodgedStem ? 1u : 0u;
                if (p == 7) {
                    EXPECT_LE(block.entries.size(), 5u + lodged);
                }
                if (p == 7 && block.entries.size() == 5 + lodged) sawPalace7WithFive = true;
                if (block.entries.size() == 7 + lodged) sawSeven = true;
                EXPECT_LE(block.entries.size(), 7u + lodged);
            }
        }
    }
    EXPECT_TRUE(sawPalace7WithFive);
    EXPECT_TRUE(sawSeven);
    // The texts are the files' texts for these keys.
    const ChartGrid grid = built(Moment{}, all);
    const PalaceBlock one = hourBlocks(grid.chars(), f.files())[0];
    EXPECT_EQ(one.entries[0].line(), one.entries[0].key + " " + std::string(f.steams.TextFor(one.entries[0].key)));
}

TEST(InterpretationGenerator, HiddenRingsReadAsBlankSlots) {
    const Fixture f;
    const std::string menGeneral(f.men.line(0));
    const std::string steamsGeneral(f.steams.line(0));
    for (int pillar : {1, 7, 34, 60}) {
        SCOPED_TRACE("pillar " + std::to_string(pillar));
        const Moment m{ChartFamily::ChaiBu, pillar, Ju{Polarity::Yin, 4}, DayIndex(5), SolarTerm(14)};

        // Defaults: the outer ring of stems is off, so every E3 starts with U+3000 and carries line 0;
        // gates and doorways are off, so no E7 or E8.
        std::vector<PalaceBlock> blocks = hourBlocks(built(m, RingOptions{}).chars(), f.files());
        const Chart plain = model(m, RingOptions{});
        for (const PalaceBlock& b : blocks) {
            const size_t lodged = plain.at(b.palace).lodgedStem ? 1u : 0u;
            const InterpretationEntry& e3 = b.entries[b.palace == kCentre ? 0 : 1 + lodged];
            EXPECT_EQ(e3.key.substr(0, 3), kSpace);
            EXPECT_EQ(e3.text, steamsGeneral);
            EXPECT_TRUE(e3.emptySlot);
            EXPECT_EQ(b.entries.size(), b.palace == kCentre ? 1u : baseCount(plain, b.palace) + lodged);
        }

        // Gates off, outer ring in the second style: E7 only where the rider stands, a stem and no key.
        RingOptions tarv;
        tarv.outerStems = tarv.tarvStyle = true;
        const Chart chart = model(m, tarv);
        blocks = hourBlocks(built(m, tarv).chars(), f.files());
        int riders = 0;
        for (const PalaceBlock& b : blocks) {
            if (b.palace == kCentre) continue;
            const std::optional<Stem> rider = chart.at(b.palace).outerRider;
            const size_t base = baseCount(chart, b.palace) + (chart.at(b.palace).lodgedStem ? 1u : 0u);
            ASSERT_EQ(b.entries.size(), base + (rider ? 1u : 0u));
            if (rider) {
                ++riders;
                EXPECT_EQ(b.entries.back().key, stem(rider));
                EXPECT_EQ(b.entries.back().text, menGeneral);
            }
        }
        EXPECT_EQ(riders, 1);

        // Door ring off: E4, E5 and E6 start with U+3000 and carry line 0 of men.int.
        RingOptions noDoors;
        noDoors.doors = false;
        blocks = hourBlocks(built(m, noDoors).chars(), f.files());
        const Chart noDoorChart = model(m, noDoors);
        for (const PalaceBlock& b : blocks) {
            if (b.palace == kCentre) continue;
            const size_t doorEntries = b.palace == Palace(7) ? 1u : baseCount(noDoorChart, b.palace) - 2u;
            for (size_t i = b.entries.size() - doorEntries; i < b.entries.size(); ++i) {
                EXPECT_EQ(b.entries[i].key.substr(0, 3), kSpace);
                EXPECT_EQ(b.entries[i].text, menGeneral);
            }
        }
    }
}

TEST(InterpretationGenerator, DayModePairsTheHourChartsDoorsWithTheDayChart) {
    const Fixture f;
    const RingOptions options;
    for (int day : {1, 20, 37, 60}) {
        SCOPED_TRACE("day " + std::to_string(day));
        const Moment dayMoment{ChartFamily::TaiYi, day, Ju{}, DayIndex(day - 1), SolarTerm(day % 2 ? 3 : 15)};
        const Moment hourMoment{ChartFamily::ChaiBu, 9, Ju{Polarity::Yin, 5}, DayIndex(day - 1), dayMoment.term};
        const Chart dayChart = model(dayMoment, options);
        const Chart hourChart = model(hourMoment, options);
        const ChartGrid dayGrid = built(dayMoment, options);
        const ChartGrid hourGrid = built(hourMoment, options);

        const std::vector<PalaceBlock> doorsOnly = dayBlocks(dayGrid.chars(), hourGrid.chars(), false, f.files());
        ASSERT_EQ(doorsOnly.size(), 8u);
        const std::vector<PalaceBlock> withHour = dayBlocks(dayGrid.chars(), hourGrid.chars(), true, f.files());
        ASSERT_EQ(withHour.size(), 9u);
        const std::vector<PalaceBlock> hourOnly = hourBlocks(hourGrid.chars(), f.files());
        size_t i = 0;
        for (int p = 1; p <= 9; ++p) {
            const Palace palace(p);
            const PalaceBlock& full = withHour[static_cast<size_t>(p - 1)];
            EXPECT_EQ(full.palace, palace);
            if (palace == kCentre) {
                EXPECT_EQ(keysOf(full), keysOf(hourOnly[4])); // E3 only
                continue;
            }
            const PalaceBlock& block = doorsOnly[i++];
            EXPECT_EQ(block.palace, palace);
            const std::string e1 = join(firstOf(doorLabel(hourChart.at(palace))), firstOf(doorLabel(dayChart.at(palace))));
            EXPECT_EQ(keysOf(block), std::vector<std::string>{e1});
            EXPECT_EQ(block.entries[0].text, f.men.TextFor(e1));
            std::vector<std::string> expected{e1};
            for (const std::string& k : keysOf(hourOnly[static_cast<size_t>(p - 1)])) expected.push_back(k);
            EXPECT_EQ(keysOf(full), expected);
        }
    }
}

TEST(InterpretationGenerator, ModesAndHourFamilies) {
    for (int family = 0; family < kChartFamilyCount; ++family)
        EXPECT_EQ(interpretsInDayMode(static_cast<ChartFamily>(family)), family == 1) << family;
    const ChartFamily expected[] = {ChartFamily::ChaiBu, ChartFamily::ChaiBu, ChartFamily::YinPan,
                                    ChartFamily::ZhiRun, ChartFamily::MaoShan, ChartFamily::ChaiBu};
    for (int item = -1; item <= 4; ++item) EXPECT_EQ(hourFamilyForDayOption(item), expected[item + 1]) << item;
}

TEST(InterpretationGenerator, LinesOfTheViewAndALoadedChart) {
    const Fixture f;
    RingOptions options;
    options.gates = true;
    const Moment m{ChartFamily::YinYang, 31, Ju{Polarity::Yang, 6}, DayIndex(30), SolarTerm(2)};
    const ChartGrid grid = built(m, options);
    const std::vector<std::string> lines = interpretationLines(hourBlocks(grid.chars(), f.files()));
    ASSERT_GE(lines.size(), 2u + 9 * 2);
    EXPECT_EQ(lines[0], "       ");
    EXPECT_EQ(lines[1], std::string(kEmptySlotsHeading)); // the outer ring of stems is off
    EXPECT_EQ(lines[2], std::string(f.steams.line(0)));
    EXPECT_EQ(lines[3], "       ");
    EXPECT_EQ(lines[4], "       Первый дом знака Кань:");
    EXPECT_EQ(lines[lines.size() - 2], "       ");
    EXPECT_EQ(lines.back(), "                      ======== ======== ========");

    // The plain-text save of the chart, read back, interprets exactly like the built chart.
    std::string saved;
    for (const std::string& line : grid.lines()) saved += line + "\r\n";
    const ChartGrid loaded = ChartGrid::fromText(saved);
    EXPECT_EQ(interpretationLines(hourBlocks(loaded.chars(), f.files())), lines);
    const Interpretation run = interpretHourChart(loaded.chars(), kData);
    EXPECT_FALSE(run.error);
    EXPECT_EQ(run.lines, lines);

    // A short text (a loaded file of a few lines) reads nothing past its end; no key is formed from
    // a character that is not there.
    const ChartGrid shortText = ChartGrid::fromText("干支\r\n");
    const std::vector<PalaceBlock> blocks = hourBlocks(shortText.chars(), f.files());
    EXPECT_EQ(keysOf(blocks[0]), (std::vector<std::string>{"加", "加", "加休", "加"}));
}

// With a ring hidden, its general text is said once above the palaces, not in every palace; a
// palace left with nothing to say is not shown; a 伏吟 chart (heaven stems over the same earth
// stems) names each door with its stem once.
TEST(InterpretationGenerator, EmptyPlacesAreExplainedOnceAndRepeatsAreDropped) {
    const Fixture f;
    const Moment fuYin{ChartFamily::ChaiBu, 1, Ju{Polarity::Yang, 3}, DayIndex(0), SolarTerm(2)}; // 甲子 hour
    const Chart chart = model(fuYin, RingOptions{});
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) ASSERT_EQ(chart.at(Palace(p)).heavenStem, chart.at(Palace(p)).earthStem) << p;
    const std::vector<PalaceBlock> blocks = hourBlocks(built(fuYin, RingOptions{}).chars(), f.files());
    const std::vector<InterpretationLine> lines = interpretationParagraphs(blocks);
    using Kind = InterpretationLineKind;
    int general = 0, headings = 0, centre = 0;
    std::vector<std::string> keys;
    for (const InterpretationLine& line : lines) {
        if (line.text == f.steams.line(0)) ++general;
        if (line.kind == Kind::Heading) ++headings;
        if (line.text == palaceHeading(kCentre)) ++centre;
        if (line.kind == Kind::Entry) keys.push_back(line.text.substr(0, line.text.find(' ')));
    }
    EXPECT_EQ(general, 1);
    EXPECT_EQ(lines[1].text, std::string(kEmptySlotsHeading));
    EXPECT_EQ(lines[2].kind, Kind::Note);
    EXPECT_EQ(headings, 1 + 8); // the empty places and the eight outer palaces; the centre had only E3
    EXPECT_EQ(centre, 0);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key said twice";
    EXPECT_EQ(lines.back().kind, Kind::Closing);
    // The plain lines are the same texts.
    const std::vector<std::string> plain = interpretationLines(blocks);
    ASSERT_EQ(plain.size(), lines.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], lines[i].text);

    // Every ring shown: nothing empty, no note.
    RingOptions all;
    all.outerStems = true;
    const Interpretation run = interpretHourChart(built(fuYin, all).chars(), kData);
    ASSERT_EQ(run.kinds.size(), run.lines.size());
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), std::string(kEmptySlotsHeading)), 0);
    EXPECT_EQ(run.lines[1], "       Первый дом знака Кань:");
}

TEST(InterpretationGenerator, AMissingDataFileStopsTheRunAtItsLoad) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zorkan_generator_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::u32string chart = built(Moment{}, RingOptions{}).chars();
    const auto message = [&](const char* name) {
        return "Unable to open file \"" + (folder / name).string() + "\": No such file or directory";
    };
    // Both absent: hour mode loads steams.int first, day mode men.int.
    Interpretation r = interpretHourChart(chart, folder.string());
    EXPECT_EQ(r.error, message(kSteamsFileName));
    EXPECT_TRUE(r.lines.empty());
    r = interpretDayChart(chart, chart, true, folder.string());
    EXPECT_EQ(r.error, message(kMenFileName));
    EXPECT_TRUE(r.lines.empty());
    // Only men.int absent: both modes name it.
    fs::copy_file(kData + "/" + kSteamsFileName, folder / kSteamsFileName);
    EXPECT_EQ(interpretHourChart(chart, folder.string()).error, message(kMenFileName));
    EXPECT_EQ(interpretDayChart(chart, chart, false, folder.string()).error, message(kMenFileName));
    fs::copy_file(kData + "/" + kMenFileName, folder / kMenFileName);
    r = interpretHourChart(chart, folder.string());
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.lines.back(), std::string(kClosingLine));
    fs::remove_all(folder);
}

} // namespace
} // namespace zorkan
