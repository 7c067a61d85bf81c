// The result of one layout: what each palace carries and the values the rings were turned by.
// Built afresh for every build and dropped once written into the grid.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar_state.h"
#include "calendar/cycles.h"
#include "chart/geometry.h"
#include "chart/symbols.h"

namespace zorkan {

// Everything one palace carries: typed symbols (none: nothing there), worded when written. The marks
// are views of constant tables; empty means nothing there.
struct PalaceRings {
    std::optional<Stem> earthStem;
    std::optional<Stem> heavenStem;
    std::optional<Stem> lodgedStem; // the centre's earth stem beside this palace's heaven stem
    std::optional<ChartStar> star;  // 太乙 family: its star
    std::optional<Door> door;       // 太乙 family: its daily door
    std::optional<Deity> heavenDeity;
    std::optional<Deity> earthDeity;
    std::optional<Stem> outerStem;
    std::optional<Stem> outerRider; // Tarv style: the centre's earth stem, in the gate-mark slot
    std::optional<JiaZi> outerPillar;
    bool dayVoid = false;
    bool pillarVoid = false;
    bool dayHorse = false;
    bool pillarHorse = false;
    std::string_view gateMark;    // 沖 太 吉 魁
    std::string_view doorwayMark; // 除 定 危 开
};

// Marks of the daily 太乙 family.
struct TaiYiMarks {
    std::array<DaySpirit, 12> spiritOnBranch{}; // index: branch - 1
    Palace joyGodPalace;
    std::string_view nobleText; // six characters, e.g. "丑未时　贵人"
    std::array<Branch, 2> nobleBranches{};
    std::array<Branch, 4> roadVoids{};
    int roadVoidCount = 0; // 2, or 4 for 戊 and 癸 days
};

// The labels of a palace's symbols as the chart shows them; empty where the palace has none.
inline std::string_view starLabel(const PalaceRings& r) { return r.star ? labelOf(*r.star) : std::string_view(); }
inline std::string_view doorLabel(const PalaceRings& r) { return r.door ? doorLabel(*r.door) : std::string_view(); }
inline std::string_view heavenDeityLabel(const PalaceRings& r) {
    return r.heavenDeity ? heavenDeityLabel(*r.heavenDeity) : std::string_view();
}
inline std::string_view earthDeityLabel(const PalaceRings& r) {
    return r.earthDeity ? earthDeityLabel(*r.earthDeity) : std::string_view();
}

struct Chart {
    ChartFamily family = ChartFamily::ChaiBu;
    JiaZi workingPillar{1};
    Ju ju;             // not used by the 太乙 family
    bool yang = true;  // the Ju's polarity, or the term's in the 太乙 family
    JiaZi dayPillar{1};
    SolarTerm term{1};
    QiYi workingQiYi{1};            // A
    int decade = 1;                 // d, 1..6
    Palace workingStemPalace{1};    // K
    Palace leaderPalace{1};         // M
    Palace leadDoorPalace{1};       // D
    Palace leadStarPalace{1};       // K, with 5 replaced by 2
    int plateShift = 0;             // Δ, -7..7
    int doorShift = 0;              // -7..7
    bool starsFly = false;
    std::array<PalaceRings, 9> palaces{};
    std::string leadMessage;
    std::optional<TaiYiMarks> taiYi;

    PalaceRings& at(Palace p) { return palaces[static_cast<size_t>(p.value() - 1)]; }
    const PalaceRings& at(Palace p) const { return palaces[static_cast<size_t>(p.value() - 1)]; }
};

} // namespace zorkan
