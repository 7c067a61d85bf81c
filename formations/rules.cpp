// The tables of the formation rules. The ids are those of resources/formations.tsv, where each
// formation's variant and sources are given.
#include "formations/rules.h"

#include <array>

namespace zorkan::formations::rules {
namespace {

// Palaces by door 1..8, star home 1..9 and stem 1..10; 0: none. See rules.h.
constexpr std::array<int, 9> kDoorTomb = {0, 4, 4, 2, 2, 6, 4, 8, 8};
constexpr std::array<int, 10> kStarTomb = {0, 4, 4, 2, 2, 4, 8, 8, 4, 6};
constexpr std::array<int, 11> kStemTomb = {0, 0, 2, 6, 8, 6, 8, 8, 4, 4, 2};
constexpr std::array<int, 11> kPunishment = {0, 0, 0, 0, 0, 3, 2, 8, 9, 4, 4};

// Stems (1 甲 .. 10 癸).
constexpr std::uint16_t Yi = bit(2), Bing = bit(3), Ding = bit(4), Wu = bit(5), Ji = bit(6), Geng = bit(7),
                        Xin = bit(8), Ren = bit(9), Gui = bit(10);
constexpr std::uint16_t kThreeQi = Yi | Bing | Ding;
constexpr std::uint16_t kDingJiGui = Ding | Ji | Gui;
// Doors (1 休 生 伤 杜 景 死 惊 開 8).
constexpr std::uint16_t Rest = bit(1), Life = bit(2), Harm = bit(3), Block = bit(4), View = bit(5), Death = bit(6),
                        Fear = bit(7), Open = bit(8);
constexpr std::uint16_t kGoodDoors = Open | Rest | Life;              // 三吉门
constexpr std::uint16_t kBadDoors = Harm | Block | View | Death | Fear; // 五凶门
// Heaven-ring deities (1 值符 螣蛇 太阴 六合 白虎 玄武 九地 九天 8).
constexpr std::uint16_t TaiYin = bit(3), LiuHe = bit(4), JiuDi = bit(7), JiuTian = bit(8);
// Palaces.
constexpr std::uint16_t P1 = bit(1), P2 = bit(2), P3 = bit(3), P4 = bit(4), P6 = bit(6), P7 = bit(7), P8 = bit(8),
                        P9 = bit(9);

PalaceRule stems(const char* id, std::uint16_t heaven, std::uint16_t earth) {
    PalaceRule r{id};
    r.heaven = heaven;
    r.earth = earth;
    return r;
}
PalaceRule heavenIn(const char* id, std::uint16_t heaven, std::uint16_t palaces) {
    PalaceRule r{id};
    r.heaven = heaven;
    r.palaces = palaces;
    return r;
}
PalaceRule inPalaces(PalaceRule r, std::uint16_t palaces) {
    r.palaces = palaces;
    return r;
}
PalaceRule overPillar(const char* id, std::uint16_t heaven, PillarRef earth) {
    PalaceRule r{id};
    r.heaven = heaven;
    r.earthPillar = earth;
    return r;
}
PalaceRule pillarOver(const char* id, PillarRef heaven, std::uint16_t earth) {
    PalaceRule r{id};
    r.heavenPillar = heaven;
    r.earth = earth;
    return r;
}
// A hidden passage, a deception or a borrowing: 奇 (or stem), door and one more sign in one palace,
// spoiled by the 奇's tomb and by a pressed door.
PalaceRule passage(const char* id, std::uint16_t heaven, std::uint16_t doors, std::uint16_t deities,
                   std::uint16_t earth = 0, std::uint16_t palaces = 0) {
    PalaceRule r{id};
    r.heaven = heaven;
    r.doors = doors;
    r.deities = deities;
    r.earth = earth;
    r.palaces = palaces;
    r.extra = kUnspoiled;
    return r;
}
PalaceRule doorIn(const char* id, std::uint16_t doors, std::uint16_t palaces) {
    PalaceRule r{id};
    r.doors = doors;
    r.palaces = palaces;
    return r;
}
PalaceRule starIn(const char* id, std::uint16_t stars, std::uint16_t palaces) {
    PalaceRule r{id};
    r.stars = stars;
    r.palaces = palaces;
    return r;
}
PalaceRule relation(const char* id, DoorRelation relation, std::uint16_t doors = 0) {
    PalaceRule r{id};
    r.relation = relation;
    r.doors = doors;
    return r;
}

// 奇 in the palaces where their strength is at its height, or at their 禄.
const std::vector<PalaceRule> kQiInPalace = {
    heavenIn("sanqi_shengdian", Yi, P3), heavenIn("sanqi_shengdian", Bing, P9), heavenIn("sanqi_shengdian", Ding, P7),
    heavenIn("qiyou_luwei", Yi, P3),     heavenIn("qiyou_luwei", Bing, P4),     heavenIn("qiyou_luwei", Ding, P9),
    heavenIn("yi_rumu", Yi, P2),         heavenIn("bing_rumu", Bing, P6),       heavenIn("ding_rumu", Ding, P8),
    heavenIn("sanqi_shouzhi", Yi, P6 | P7), heavenIn("sanqi_shouzhi", Bing | Ding, P1),
};

// A 仪 of the heaven plate in the palace whose branch punishes its 甲's branch.
std::vector<PalaceRule> punishmentRules() {
    std::vector<PalaceRule> rows;
    for (int s = 1; s <= 10; ++s) {
        if (kPunishment[static_cast<std::size_t>(s)]) rows.push_back(heavenIn("liuyi_jixing", bit(s), bit(kPunishment[static_cast<std::size_t>(s)])));
    }
    return rows;
}
const std::vector<PalaceRule> kPunishmentRules = punishmentRules();

// Fixed stems over stems.
const std::vector<PalaceRule> kStemOverStem = {
    stems("yi_deshi", Yi, Ji | Xin),        stems("bing_deshi", Bing, Wu | Geng),
    stems("ding_deshi", Ding, Ren | Gui),
    // 天干五合 of a 奇 with a 仪, or of two 仪, either on top.
    stems("qiyi_xianghe", Yi, Geng),        stems("qiyi_xianghe", Geng, Yi),
    stems("qiyi_xianghe", Bing, Xin),       stems("qiyi_xianghe", Xin, Bing),
    stems("qiyi_xianghe", Ding, Ren),       stems("qiyi_xianghe", Ren, Ding),
    stems("qiyi_xianghe", Wu, Gui),         stems("qiyi_xianghe", Gui, Wu),
    stems("qi_ge", Geng, kThreeQi),
    stems("qinglong_fanshou", Wu, Bing),    stems("feiniao_diexue", Bing, Wu),
    stems("da_ge", Geng, Gui),              stems("xiao_ge", Geng, Ren),
    stems("xing_ge", Geng, Ji),             stems("ying_ru_taibai", Bing, Geng),
    stems("taibai_ru_ying", Geng, Bing),    stems("qinglong_taozou", Yi, Xin),
    stems("baihu_changkuang", Xin, Yi),     stems("zhuque_toujiang", Ding, Gui),
    stems("tengshe_yaojiao", Gui, Ding),
};

// Stems over the stems of the pillars.
const std::vector<PalaceRule> kStemOverPillar = {
    pillarOver("fei_gan_ge", PillarRef::Day, Geng),       overPillar("fu_gan_ge", Geng, PillarRef::Day),
    overPillar("sui_ge", Geng, PillarRef::Year),          overPillar("yue_ge", Geng, PillarRef::Month),
    overPillar("ri_ge", Geng, PillarRef::Day),            overPillar("shi_ge", Geng, PillarRef::Hour),
    overPillar("bei_ge", Bing, PillarRef::AnyPillar),
    // The net of 癸 is low in 坎 and 坤, high in 艮 and 离, closed elsewhere (《烟波钓叟歌》).
    inPalaces(overPillar("tianwang_sizhang", Gui, PillarRef::Hour), P3 | P4 | P6 | P7),
    inPalaces(overPillar("tianwang_sizhang_low", Gui, PillarRef::Hour), P1 | P2),
    inPalaces(overPillar("tianwang_sizhang_high", Gui, PillarRef::Hour), P8 | P9),
    overPillar("diwang_zhebi", Ren, PillarRef::Hour),
    pillarOver("fei_gong_ge", PillarRef::Leader, Geng), overPillar("fu_gong_ge", Geng, PillarRef::Leader),
    overPillar("huan_yi", kThreeQi, PillarRef::DecadeYi), pillarOver("xiang_zuo", PillarRef::DecadeYi, kThreeQi),
};

// The nine hidden passages, the three deceptions, the five borrowings.
const std::vector<PalaceRule> kPassages = {
    passage("tian_dun", Bing, Life, 0, Ding),
    passage("di_dun", Yi, Open, 0, Ji),
    passage("ren_dun", Ding, Rest, TaiYin),
    passage("shen_dun", Bing, Life, JiuTian),
    passage("gui_dun", Ding, Rest, JiuDi),
    passage("feng_dun", Yi, kGoodDoors, 0, 0, P4),
    passage("yun_dun", Yi, kGoodDoors, 0, Xin),
    passage("long_dun", Yi, Rest, 0, 0, P1),
    passage("long_dun", Yi, Rest, 0, Gui),
    passage("hu_dun", Yi, Rest | Life, 0, Xin, P8),
    passage("zhen_zha", kThreeQi, kGoodDoors, TaiYin),
    passage("chong_zha", kThreeQi, kGoodDoors, JiuDi),
    passage("xiu_zha", kThreeQi, kGoodDoors, LiuHe),
    passage("tian_jia", kThreeQi, View, JiuTian),
    passage("di_jia", kDingJiGui, Block, JiuDi),
    passage("ren_jia", Ren, Fear, JiuTian),
    passage("shen_jia", kDingJiGui, Harm, JiuDi),
    passage("gui_jia", kDingJiGui, Death, JiuDi),
};

// Doors and palaces: the five elements between them, the doors' tombs, the lead door at 丁.
const std::vector<PalaceRule> kDoors = {
    // The nature of 生 and 制 follows the door: 吉门被克吉不就，凶门被克凶不起.
    relation("men_sheng_gong", DoorRelation::DoorGenerates, kGoodDoors),
    relation("men_sheng_gong_xiong", DoorRelation::DoorGenerates, kBadDoors),
    relation("gong_sheng_men", DoorRelation::PalaceGenerates, kGoodDoors),
    relation("gong_sheng_men_xiong", DoorRelation::PalaceGenerates, kBadDoors),
    relation("men_po", DoorRelation::DoorOvercomes),
    relation("gong_po_men", DoorRelation::PalaceOvercomes, kGoodDoors),
    relation("gong_po_men_xiong", DoorRelation::PalaceOvercomes, kBadDoors),
    [] {
        PalaceRule r{"yunu_shoumen"};
        r.earth = Ding;
        r.extra = kLeadDoor;
        return r;
    }(),
};

// Doors and stars in their tombs: water and earth in 辰, wood in 未, fire in 戌, metal in 丑.
std::vector<PalaceRule> tombRules() {
    std::vector<PalaceRule> rows;
    for (int d = 1; d <= 8; ++d) rows.push_back(doorIn("men_rumu", bit(d), bit(kDoorTomb[static_cast<std::size_t>(d)])));
    for (int h = 1; h <= 9; ++h) rows.push_back(starIn("xing_rumu", bit(h), bit(kStarTomb[static_cast<std::size_t>(h)])));
    return rows;
}
const std::vector<PalaceRule> kTombRules = tombRules();

const std::vector<PalaceRule> kStars = {
    [] {
        PalaceRule r{"zhifu_fuyin"};
        r.deities = bit(1); // 值符
        r.extra = kHeavenIsEarth;
        return r;
    }(),
};

std::vector<PalaceRule> joined() {
    std::vector<PalaceRule> all;
    for (const auto* family : {&kQiInPalace, &kPunishmentRules, &kStemOverStem, &kStemOverPillar, &kPassages, &kDoors, &kTombRules, &kStars})
        all.insert(all.end(), family->begin(), family->end());
    return all;
}

} // namespace

const std::vector<PalaceRule>& palaceRules() {
    static const std::vector<PalaceRule> kAll = joined();
    return kAll;
}

const std::vector<ChartRule>& chartRules() {
    static const std::vector<ChartRule> kRules = {
        {"xing_fuyin", ChartRuleKind::StarsAtHome},        {"xing_fanyin", ChartRuleKind::StarsOpposite},
        {"men_fuyin", ChartRuleKind::DoorsAtHome},         {"men_fanyin", ChartRuleKind::DoorsOpposite},
        {"wu_bu_yu_shi", ChartRuleKind::HourOvercomesDay}, {"shigan_rumu", ChartRuleKind::HourInTomb},
        {"tian_fu_shi", ChartRuleKind::TianFuHour},        {"tian_xian_shi", ChartRuleKind::TianXianHour},
    };
    return kRules;
}

const std::vector<JiaZi>& hoursInTomb() {
    // 戊戌 丙戌 壬辰 癸未 丁丑: fire and earth in 戌, water in 辰, 癸 in 未 and 丁 in 丑 counted backwards.
    static const std::vector<JiaZi> kHours = {
        jiaZiOf(Stem(5), Branch(11)), jiaZiOf(Stem(3), Branch(11)), jiaZiOf(Stem(9), Branch(5)),
        jiaZiOf(Stem(10), Branch(8)), jiaZiOf(Stem(4), Branch(2)),
    };
    return kHours;
}

// By the day stem's pair 甲己 乙庚 丙辛 丁壬 戊癸; the two rules part only on 甲 and 己 days.
const std::array<JiaZi, 5>& hoursOfTianFu() {
    static const std::array<JiaZi, 5> kHours = {jiaZiOf(Stem(6), Branch(6)), jiaZiOf(Stem(1), Branch(9)),
                                                jiaZiOf(Stem(1), Branch(7)), jiaZiOf(Stem(1), Branch(5)),
                                                jiaZiOf(Stem(1), Branch(3))}; // 己巳 甲申 甲午 甲辰 甲寅
    return kHours;
}
const std::array<JiaZi, 5>& hoursOfTianXian() {
    static const std::array<JiaZi, 5> kHours = {jiaZiOf(Stem(1), Branch(1)), jiaZiOf(Stem(1), Branch(9)),
                                                jiaZiOf(Stem(1), Branch(7)), jiaZiOf(Stem(1), Branch(5)),
                                                jiaZiOf(Stem(1), Branch(3))}; // 甲子 甲申 甲午 甲辰 甲寅
    return kHours;
}

int doorTombPalace(int door) { return door >= 1 && door <= 8 ? kDoorTomb[static_cast<std::size_t>(door)] : 0; }
int starTombPalace(int home) { return home >= 1 && home <= 9 ? kStarTomb[static_cast<std::size_t>(home)] : 0; }
int stemTombPalace(Stem s) { return kStemTomb[static_cast<std::size_t>(s.value())]; }
int punishmentPalace(Stem s) { return kPunishment[static_cast<std::size_t>(s.value())]; }

std::uint16_t qiInTombAt(Palace p) {
    static constexpr std::array<std::uint16_t, 10> kTomb = {0, 0, Yi, 0, 0, 0, Bing, 0, Ding, 0};
    return kTomb[static_cast<std::size_t>(p.value())];
}

} // namespace zorkan::formations::rules
