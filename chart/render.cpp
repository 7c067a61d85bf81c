#include "chart/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace zorkan {
namespace {

constexpr std::u32string_view kDayVoidMark = U"〇";
constexpr std::u32string_view kPillarVoidMark = U"Ｏ";
constexpr std::u32string_view kDayHorseMark = U"马";
constexpr std::u32string_view kPillarHorseMark = U"馬";
constexpr std::string_view kJoyGod = "喜神";
constexpr std::string_view kNobleMark = "贵";
constexpr std::string_view kRoadVoidMark = "Ｏ";

// The colouring pass covers these offsets, whatever the length of the text.
constexpr int kLastColouredOffset = 345;

constexpr Palace kTwo{2};

void writeSlot(ChartGrid& grid, Palace p, Slot slot, std::string_view text) {
    if (!text.empty()) grid.write(slotOffset(p, slot), text);
}

void writeStem(ChartGrid& grid, Palace p, Slot slot, const std::optional<Stem>& stem) {
    if (stem) grid.write(slotOffset(p, slot), nameOf(*stem));
}

// Every palace, the centre included, in Lo Shu order.
template <class F>
void forEachPalace(F&& f) {
    for (int p = 1; p <= Palace::kMax; ++p) f(Palace(p));
}

void highlight(const Chart& chart, const RingOptions& options, ChartGrid& grid) {
    const Palace D = chart.leadDoorPalace == kCentre ? kTwo : chart.leadDoorPalace;
    if (options.doors) grid.setBackground(slotOffset(D, Slot::Door), 2, colours::Yellow);
    if (!options.stars) return;
    const int star = slotOffset(chart.leadStarPalace, Slot::Star);
    if (chart.starsFly) {
        grid.setBackground(star, 2, colours::Yellow);
    } else if (chart.leaderPalace == kTwo) {
        grid.setBackground(star + 1, 1, colours::Yellow); // 芮 of 禽芮
    } else if (chart.leaderPalace == kCentre) {
        grid.setBackground(star, 1, colours::Yellow); // 禽 of 禽芮
    } else {
        grid.setBackground(star, 2, colours::Yellow);
    }
}

std::optional<std::string> writeRotatingPlate(const Chart& chart, const RingOptions& options, ChartGrid& grid) {
    forEachPalace([&](Palace p) { if (chart.at(p).dayVoid) grid.write(slotOffset(p, Slot::Void), kDayVoidMark); });
    forEachPalace([&](Palace p) { if (chart.at(p).pillarVoid) grid.write(slotOffset(p, Slot::Void), kPillarVoidMark); });
    forEachPalace([&](Palace p) { if (chart.at(p).dayHorse) grid.write(slotOffset(p, Slot::Horse), kDayHorseMark); });
    forEachPalace([&](Palace p) { if (chart.at(p).pillarHorse) grid.write(slotOffset(p, Slot::Horse), kPillarHorseMark); });

    if (options.earthStems) {
        forEachPalace([&](Palace p) { writeStem(grid, p, Slot::EarthStem, chart.at(p).earthStem); });
    }
    if (options.heavenStems) {
        for (Palace p : RingOrder) {
            writeStem(grid, p, Slot::HeavenStem, chart.at(p).heavenStem);
            writeStem(grid, p, Slot::LodgedStem, chart.at(p).lodgedStem);
        }
    }
    if (options.doors) {
        for (Palace p : RingOrder) writeSlot(grid, p, Slot::Door, doorLabel(chart.at(p)));
    }
    std::optional<std::string> status;
    if (options.stars) {
        forEachPalace([&](Palace p) { writeSlot(grid, p, Slot::Star, starLabel(chart.at(p))); });
        status = chart.leadMessage;
    }
    if (options.heavenDeities || options.earthDeities) {
        for (Palace p : RingOrder) {
            if (options.heavenDeities) writeSlot(grid, p, Slot::HeavenDeity, heavenDeityLabel(chart.at(p)));
            if (options.earthDeities) writeSlot(grid, p, Slot::EarthDeity, earthDeityLabel(chart.at(p)));
        }
    }
    if (options.outerPillars) {
        forEachPalace([&](Palace p) {
            if (chart.at(p).outerPillar) grid.write(slotOffset(p, Slot::OuterPillar), nameOf(*chart.at(p).outerPillar));
        });
    }
    if (options.outerStems) {
        forEachPalace([&](Palace p) {
            writeStem(grid, p, Slot::OuterStem, chart.at(p).outerStem);
            writeStem(grid, p, Slot::GateMark, chart.at(p).outerRider);
        });
    }
    if (options.highlight) highlight(chart, options, grid);
    if (options.gates) {
        forEachPalace([&](Palace p) { writeSlot(grid, p, Slot::DoorwayMark, chart.at(p).doorwayMark); });
        forEachPalace([&](Palace p) { writeSlot(grid, p, Slot::GateMark, chart.at(p).gateMark); });
    }
    return status;
}

void writeTaiYi(const Chart& chart, ChartGrid& grid) {
    for (Palace p : RingOrder) writeSlot(grid, p, Slot::Door, doorLabel(chart.at(p)));
    forEachPalace([&](Palace p) { writeSlot(grid, p, Slot::Star, starLabel(chart.at(p))); });
    if (!chart.taiYi) return;
    const TaiYiMarks& marks = *chart.taiYi;
    for (int b = 1; b <= Branch::kMax; ++b) {
        grid.write(frameOffset(Branch(b), SegmentPlace::Middle), nameOf(marks.spiritOnBranch[b - 1]));
    }
    grid.write(slotOffset(marks.joyGodPalace, Slot::OuterPillar), kJoyGod);
    grid.write(kNobleTextOffset, marks.nobleText);
    for (Branch b : marks.nobleBranches) grid.write(frameOffset(b, SegmentPlace::First), kNobleMark);
    for (int i = 0; i < marks.roadVoidCount; ++i) {
        grid.write(frameOffset(marks.roadVoids[i], SegmentPlace::Last), kRoadVoidMark);
    }
}

struct ColourList {
    Rgb colour;
    std::u32string_view characters;
};
constexpr std::array<ColourList, 7> kElementLists = {{
    {colours::Silver, U"〇"},
    {colours::Grey, U"申酉庚辛白虎天太阴陰心柱惊開Ｏ空驚"},
    {colours::Blue, U"子亥壬癸玄武蓬休"},
    {colours::Green, U"甲乙寅卯六合辅輔冲伤傷杜"},
    {colours::Red, U"丙丁螣蛇景英巳午"},
    {colours::Maroon, U"戊己地芮生任死辰未戌丑"},
    {colours::Violet, U"直值符禽使旬首馬中贵开除定危沖吉魁"},
}};

// Element colours of the Basic Multilingual Plane as indices into kElementLists, plus one; 0 is
// the default blue. Every listed character lies in that plane.
using ElementIndex = std::array<uint8_t, 0x10000>;

std::unique_ptr<ElementIndex> makeElementIndex() {
    auto index = std::make_unique<ElementIndex>();
    index->fill(0);
    for (size_t list = 0; list < kElementLists.size(); ++list) {
        for (char32_t c : kElementLists[list].characters) (*index)[c] = static_cast<uint8_t>(list + 1);
    }
    return index;
}

const ElementIndex& elementIndex() {
    static const std::unique_ptr<ElementIndex> index = makeElementIndex();
    return *index;
}

struct ItemList {
    Rgb colour;
    std::u32string_view pairs; // two characters per item
};
constexpr std::array<ItemList, 7> kItemLists = {{
    {colours::Grey, U"惊门驚门开门開门"},
    {colours::Blue, U"休门"},
    {colours::Green, U"杜门伤门傷门"},
    {colours::Red, U"景门"},
    {colours::Maroon, U"死门生门"},
    {colours::Black, U"摄提轩辕招摇咸池天刑朱雀白虎天牢玄武勾陈"},
    {colours::Violet, U"青龙天乙太乙喜神太阴明堂金匮天德玉堂司命贵人"},
}};

// Characters after which 天, 生 and 九 take the following character's colour.
constexpr std::u32string_view kSecondCharacters = U"蓬芮英辅輔冲心柱任年地天禽";
constexpr std::u32string_view kTakesNextColour = U"天生九";

bool isDoorSuffix(char32_t c) { return c == U'門' || c == U'门'; }

} // namespace

std::optional<std::string> writeChart(const Chart& chart, const RingOptions& options, ChartGrid& grid) {
    if (chart.family == ChartFamily::TaiYi) {
        writeTaiYi(chart, grid);
        return std::nullopt;
    }
    return writeRotatingPlate(chart, options, grid);
}

Rgb ElementColour(char32_t c) {
    if (c >= 0x10000) return colours::Blue;
    const uint8_t list = elementIndex()[c];
    return list == 0 ? colours::Blue : kElementLists[list - 1].colour;
}

Rgb ItemColour(char32_t first, char32_t second) {
    for (const ItemList& list : kItemLists) {
        for (size_t i = 0; i + 1 < list.pairs.size(); i += 2) {
            if (list.pairs[i] == first && list.pairs[i + 1] == second) return list.colour;
        }
    }
    return colours::Blue;
}

void colourElements(ChartGrid& grid) { colourElements(grid, 0, kLastColouredOffset); }

namespace {

// WCAG relative luminance of a colour.
double luminance(Rgb c) {
    const auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

// On the yellow highlight the element's colour stays, at half its brightness where it would read
// badly (green, silver): halving brings any colour to a contrast ratio above 3.6 with yellow.
constexpr double kHighlightMinContrast = 3.0;
Rgb legibleOnHighlight(Rgb font) {
    const double ratio = (luminance(colours::Yellow) + 0.05) / (luminance(font) + 0.05);
    if (ratio >= kHighlightMinContrast) return font;
    const auto half = [](uint8_t v) { return static_cast<uint8_t>((v + 1) / 2); };
    return Rgb{half(font.red), half(font.green), half(font.blue)};
}

} // namespace

void colourElements(ChartGrid& grid, int from, int to) {
    to = std::min(to, kLastColouredOffset);
    for (int p = std::max(from, 0); p <= to; ++p) {
        const char32_t c = grid.at(p);
        const char32_t next = grid.at(p + 1);
        const Rgb colour = ElementColour(c);
        grid.setFont(p, colour);
        if (isDoorSuffix(next)) {
            grid.setFont(p + 1, colour);
            ++p; // the door's second character is done
            continue;
        }
        if (kTakesNextColour.find(c) != std::u32string_view::npos &&
            kSecondCharacters.find(next) != std::u32string_view::npos) {
            grid.setFont(p, ElementColour(next));
        }
    }
    for (int p = std::max(from, 0); p <= to && p < grid.size(); ++p)
        if (grid.background(p) == colours::Yellow) grid.setFont(p, legibleOnHighlight(grid.font(p)));
}

void colourTaiYiItems(ChartGrid& grid) {
    const auto colourPair = [&](int offset) {
        grid.setFont(offset, 2, ItemColour(grid.at(offset), grid.at(offset + 1)));
    };
    for (Palace p : RingOrder) colourPair(slotOffset(p, Slot::Door));
    for (int p = 1; p <= Palace::kMax; ++p) colourPair(slotOffset(Palace(p), Slot::Star));
    for (int b = 1; b <= Branch::kMax; ++b) colourPair(frameOffset(Branch(b), SegmentPlace::Middle));
    for (Palace p : RingOrder) colourPair(slotOffset(p, Slot::OuterPillar));
    colourPair(kNoblePairOffset);
}

} // namespace zorkan
