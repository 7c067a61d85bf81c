// The rotating-plate layout: stems laid on the earth plate along the Lo Shu walk from the Ju
// palace; heaven plate, stars and deities turned on the ring so that the decade's hidden stem rests
// on the working stem's palace; doors turned so that the lead door rests on the palace reached by
// walking from the decade leader one palace per pillar. The centre keeps no door, ring star or
// deity of its own: what belongs to palace 5 travels with palace 2.
#include <array>

#include "chart/layout.h"

namespace zorkan {
namespace {

// Void branches of each decade's leader: 甲子 戌亥, 甲戌 申酉, 甲申 午未, 甲午 辰巳, 甲辰 寅卯, 甲寅 子丑.
constexpr std::array<std::array<int, 2>, 6> kVoidBranches = {{
    {11, 12}, {9, 10}, {7, 8}, {5, 6}, {3, 4}, {1, 2},
}};

// Horse branch by pillar branch 子..亥: 申子辰 → 寅, 寅午戌 → 申, 巳酉丑 → 亥, 亥卯未 → 巳.
constexpr std::array<int, 12> kHorseBranch = {3, 12, 9, 6, 3, 12, 9, 6, 3, 12, 9, 6};

// Month general (a branch) by solar term 1..24: 立春 子, 雨水 惊蛰 亥, ... 冬至 小寒 丑, 大寒 子.
constexpr std::array<int, 24> kMonthGeneral = {1, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7,
                                               7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1};

// Where the generals at home on 卯, 未 and 酉 land, counted from the working branch.
constexpr int kGateStepChong = 4;
constexpr int kGateStepJi = 8;
constexpr int kGateStepKui = 10;
constexpr Branch kWuBranch{7}; // 午: the first gate reads 太 there

// Officers 除 定 危 开 stand 1, 4, 7 and 10 branches after 建, which stands on the working branch.
constexpr std::array<std::string_view, 4> kDoorwayMarks = {"除", "定", "危", "开"};
constexpr int kDoorwayFirstStep = 1;
constexpr int kDoorwayPitch = 3;

Palace orCentreAsTwo(Palace p) { return p == kCentre ? Palace(2) : p; }

void markVoids(Chart& chart, int decade, bool PalaceRings::*mark) {
    for (int b : kVoidBranches.at(decade - 1)) chart.at(BranchPalace(Branch(b))).*mark = true;
}

void markHorse(Chart& chart, JiaZi pillar, bool PalaceRings::*mark) {
    const Branch horse(kHorseBranch.at(branchOf(pillar).value() - 1));
    chart.at(BranchPalace(horse)).*mark = true;
}

void layPlates(Chart& chart, int ju, int sign) {
    for (int k = 1; k <= QiYi::kMax; ++k) {
        chart.at(walk(Palace(ju), sign * (k - 1))).earthStem = stemOf(QiYi(k));
    }
    for (Palace p : RingOrder) {
        chart.at(palaceAtRing(RingPos(p) + chart.plateShift)).heavenStem = chart.at(p).earthStem;
    }
    chart.at(palaceAtRing(RingPos(Palace(2)) + chart.plateShift)).lodgedStem = chart.at(kCentre).earthStem;
}

void layDoors(Chart& chart) {
    for (int k = 1; k <= Door::kMax; ++k) {
        const Door door(k);
        chart.at(palaceAtRing(RingPos(doorHome(door)) + chart.doorShift)).door = door;
    }
}

void layStars(Chart& chart, bool useDun) {
    if (!chart.starsFly) {
        for (Palace p : RingOrder) {
            chart.at(palaceAtRing(RingPos(p) + chart.plateShift)).star = ChartStar::ring(p);
        }
        return;
    }
    const int homeStep = useDun && !chart.yang ? -1 : 1;
    for (int k = 1; k <= Palace::kMax; ++k) {
        const Palace home = walk(chart.leaderPalace, homeStep * (k - 1));
        chart.at(walk(chart.leadStarPalace, k - 1)).star = ChartStar::flying(home);
    }
}

void layDeities(Chart& chart, int sign) {
    for (int k = 1; k <= Deity::kMax; ++k) {
        const Deity deity(k);
        chart.at(palaceAtRing(RingPos(chart.workingStemPalace) + sign * (k - 1))).heavenDeity = deity;
        chart.at(palaceAtRing(RingPos(chart.leaderPalace) + sign * (k - 1))).earthDeity = deity;
    }
}

// The nine non-leader pillars of the decade walked from the leader's palace: 癸 first, then 乙..壬.
void layOuterPillars(Chart& chart, int sign) {
    const Palace start = orCentreAsTwo(chart.leaderPalace);
    const int leader = DecadeLeader(chart.decade).value();
    for (int k = 1; k <= 9; ++k) {
        const int place = k == 1 ? 9 : k - 1;
        chart.at(walk(start, sign * (k - 1))).outerPillar = JiaZi(leader + place);
    }
}

// Plain style: the working stem stands in a start palace and the following QiYi stems follow it
// along the Lo Shu walk.
void layOuterStemsPlain(Chart& chart, int sign) {
    const Palace K = chart.workingStemPalace;
    const Palace M = chart.leaderPalace;
    const Palace D = chart.leadDoorPalace;
    Palace start = kCentre;
    if (D == kCentre) {
        start = Palace(2);
    } else if (RingPos(D) != RingPos(K)) {
        start = D;
    } else if (K == kCentre && M == Palace(2)) {
        start = Palace(2);
    }
    for (int k = 1; k <= 9; ++k) {
        const QiYi q(Wrap9(chart.workingQiYi.value() + k - 1));
        chart.at(walk(start, sign * (k - 1))).outerStem = stemOf(q);
    }
}

// Tarv style: the earth plate turned so that the working stem's palace comes to the lead door's;
// the centre's stem rides with palace 2's.
void layOuterStemsTarv(Chart& chart) {
    const int shift = RingPos(orCentreAsTwo(chart.leadDoorPalace)) - RingPos(chart.workingStemPalace);
    for (Palace p : RingOrder) {
        chart.at(palaceAtRing(RingPos(p) + shift)).outerStem = chart.at(p).earthStem;
    }
    chart.at(palaceAtRing(RingPos(Palace(2)) + shift)).outerRider = chart.at(kCentre).earthStem;
}

void layGatesAndDoorways(Chart& chart) {
    const int H = branchOf(chart.workingPillar).value();
    const int G = kMonthGeneral.at(chart.term.value() - 1);

    const Branch chong(Wrap12(H + kGateStepChong - G));
    chart.at(BranchPalace(chong)).gateMark = chong == kWuBranch ? "太" : "沖";
    chart.at(BranchPalace(Branch(Wrap12(H + kGateStepJi - G)))).gateMark = "吉";
    chart.at(BranchPalace(Branch(Wrap12(H + kGateStepKui - G)))).gateMark = "魁";

    const int first = Wrap12(H + kDoorwayFirstStep);
    for (size_t i = 0; i < kDoorwayMarks.size(); ++i) {
        const Branch b(Wrap12(first + kDoorwayPitch * static_cast<int>(i)));
        chart.at(BranchPalace(b)).doorwayMark = kDoorwayMarks[i];
    }
}

} // namespace

std::string leadMessageOf(Palace leadStarPalace, Palace leadDoorPalace) {
    std::string message = "值符星 => " + std::to_string(leadStarPalace.value());
    if (leadDoorPalace == kCentre) {
        message += " 值使門 => 2 (5)";
    } else {
        message += " 值使門 => " + std::to_string(leadDoorPalace.value());
    }
    return message;
}

Chart layoutRotatingPlate(const LayoutInput& input, const RingOptions& options) {
    Chart chart;
    chart.family = input.family;
    chart.workingPillar = input.workingPillar;
    chart.ju = input.ju;
    chart.yang = input.ju.polarity == Polarity::Yang;
    chart.dayPillar = jiaZiOf(input.day);
    chart.term = input.term;
    chart.starsFly = options.flyStars;

    const int n = input.workingPillar.value();
    const int j = input.ju.number;
    const int sign = chart.yang ? 1 : -1;
    const int placeInDecade = (n - 1) % 10; // s: 0 for the decade leader

    chart.workingQiYi = QiYiOf(input.workingPillar);
    chart.decade = DecadeOf(input.workingPillar);
    chart.workingStemPalace = walk(Palace(j), sign * (chart.workingQiYi.value() - 1));
    chart.leaderPalace = walk(Palace(j), sign * (chart.decade - 1));
    chart.leadDoorPalace = walk(chart.leaderPalace, sign * placeInDecade);
    chart.leadStarPalace = orCentreAsTwo(chart.workingStemPalace);
    chart.plateShift = RingPos(chart.workingStemPalace) - RingPos(chart.leaderPalace);
    chart.doorShift = RingPos(chart.leadDoorPalace) - RingPos(chart.leaderPalace);

    layPlates(chart, j, sign);
    layDoors(chart);
    layStars(chart, options.useDun);
    layDeities(chart, sign);
    chart.leadMessage = leadMessageOf(chart.leadStarPalace, chart.leadDoorPalace);

    markVoids(chart, DecadeOf(chart.dayPillar), &PalaceRings::dayVoid);
    markVoids(chart, chart.decade, &PalaceRings::pillarVoid);
    markHorse(chart, chart.dayPillar, &PalaceRings::dayHorse);
    markHorse(chart, chart.workingPillar, &PalaceRings::pillarHorse);

    layOuterPillars(chart, sign);
    if (options.tarvStyle) {
        layOuterStemsTarv(chart);
    } else {
        layOuterStemsPlain(chart, sign);
    }
    layGatesAndDoorways(chart);
    return chart;
}

} // namespace zorkan
