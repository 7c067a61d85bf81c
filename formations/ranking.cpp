#include "formations/ranking.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "formations/catalogue.h"

namespace zorkan::formations {
namespace {

constexpr std::array<std::string_view, 16> kReasonLabels = {
    "吉门", "凶门", "吉星", "凶星", "吉神", "凶神", "吉格", "凶格", "门", "星", "空", "墓", "刑", "门迫", "伏吟", "反吟",
};

// Points by door 1..8 (休 生 伤 杜 景 死 惊 開): the three 吉门 and the three plainly 凶 ones; 杜 and 景
// are 中平 and count nothing.
constexpr std::array<int, 9> kDoorPoints = {0, 2, 2, -2, 0, 0, -2, -2, 2};
// By star home 1..9 (蓬 芮 冲 辅 禽 心 柱 任 英): 大吉辅禽心，冲任小吉，大凶蓬芮，小凶英柱 (《烟波钓叟歌》).
constexpr std::array<int, 10> kStarPoints = {0, -2, -2, 1, 2, 2, 2, -1, 1, -1};
// By heaven-ring deity 1..8 (值符 螣蛇 太阴 六合 白虎 玄武 九地 九天).
constexpr std::array<int, 9> kDeityPoints = {0, 1, -1, 1, 1, -1, -1, 1, 1};
// By Vigour: 旺 相 休 囚 死 废.
constexpr std::array<int, 6> kVigourPoints = {2, 1, 0, -1, -2, -2};
constexpr int kVoidPoints = -3;
constexpr int kVoidAgainstPoints = 2; // what works against the asker is empty
constexpr int kTombPoints = -2;
constexpr int kPunishmentPoints = -2;
constexpr int kMenPoPoints = -2;
constexpr int kYinPoints = -2; // 伏吟 or 反吟 of the whole chart

// Formations the palace state already counts (门迫, 入墓, 击刑): not counted twice.
bool countedAsState(const CatalogueEntry& e) {
    for (std::string_view id : {"men_po", "men_rumu", "xing_rumu", "liuyi_jixing", "yi_rumu", "bing_rumu", "ding_rumu"}) {
        if (e.id == id) return true;
    }
    return false;
}

void add(ChartScore& s, int palace, ScoreReason reason, std::string detail, int points) {
    if (!points) return;
    s.points.push_back({palace, reason, std::move(detail), points});
    s.total += points;
}

std::string stemName(Stem s) { return std::string(nameOf(s)); }

void scoreFavourablePalace(ChartScore& s, int p, const Chart& chart, const PalaceFacts& f, const PalaceState& st,
                           const FormationSet& found) {
    const PalaceRings& rings = chart.at(Palace(p));
    if (f.door) {
        const int d = kDoorPoints[static_cast<std::size_t>(f.door)];
        add(s, p, d > 0 ? ScoreReason::GoodDoor : ScoreReason::BadDoor, std::string(doorLabel(rings)), d);
    }
    if (f.stars) {
        const int h = __builtin_ctz(f.stars);
        const int d = kStarPoints[static_cast<std::size_t>(h)];
        add(s, p, d > 0 ? ScoreReason::GoodStar : ScoreReason::BadStar, std::string(starPalaceLabel(Palace(h))), d);
    }
    if (f.deity) {
        const int d = kDeityPoints[static_cast<std::size_t>(f.deity)];
        add(s, p, d > 0 ? ScoreReason::GoodDeity : ScoreReason::BadDeity, std::string(heavenDeityLabel(rings)), d);
    }
    const std::vector<CatalogueEntry>& entries = formationEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!found.test(i) || entries[i].nature == Nature::Mixed || countedAsState(entries[i])) continue;
        const bool good = entries[i].nature == Nature::Favourable;
        add(s, p, good ? ScoreReason::GoodFormation : ScoreReason::BadFormation, entries[i].chinese, good ? 1 : -1);
    }
    if (st.door) add(s, p, ScoreReason::DoorVigour, std::string(vigourLabel(*st.door)), kVigourPoints[static_cast<std::size_t>(*st.door)]);
    if (st.star) add(s, p, ScoreReason::StarVigour, std::string(vigourLabel(*st.star)), kVigourPoints[static_cast<std::size_t>(*st.star)]);
    if (st.isVoid()) add(s, p, ScoreReason::Void, "空", kVoidPoints);
    if (st.heavenInTomb) add(s, p, ScoreReason::Tomb, stemName(st.heaven->stem), kTombPoints);
    if (st.lodgedInTomb) add(s, p, ScoreReason::Tomb, stemName(st.lodged->stem), kTombPoints);
    if (st.doorInTomb) add(s, p, ScoreReason::Tomb, std::string(doorLabel(rings)), kTombPoints);
    if (st.starInTomb) add(s, p, ScoreReason::Tomb, std::string(starPalaceLabel(Palace(__builtin_ctz(f.stars)))), kTombPoints);
    for (Stem punished : st.punished) add(s, p, ScoreReason::Punishment, stemName(punished), kPunishmentPoints);
    if (st.doorRelation == DoorRelation::DoorOvercomes) add(s, p, ScoreReason::MenPo, std::string(doorLabel(rings)), kMenPoPoints);
}

// A palace of what works against the asker: its strength counts against, its emptiness for.
void scoreAgainstPalace(ChartScore& s, int p, const PalaceState& st) {
    if (st.door) add(s, p, ScoreReason::DoorVigour, std::string(vigourLabel(*st.door)), -kVigourPoints[static_cast<std::size_t>(*st.door)]);
    if (st.star) add(s, p, ScoreReason::StarVigour, std::string(vigourLabel(*st.star)), -kVigourPoints[static_cast<std::size_t>(*st.star)]);
    if (st.isVoid()) add(s, p, ScoreReason::Void, "空", kVoidAgainstPoints);
}

} // namespace

std::string_view scoreReasonLabel(ScoreReason r) { return kReasonLabels[static_cast<std::size_t>(r)]; }

ChartScore scoreChart(const Chart& chart, const FourPillars& pillars, const Question& question, std::uint16_t palaces,
                      SeasonRule season) {
    ChartScore s;
    const std::vector<UsePlace> places = usePlaces(question, chart, pillars);
    for (int p : usePalaces(places)) {
        if (!palaces || (palaces >> p) & 1u) s.palaces.push_back(p);
    }
    if (s.palaces.empty()) return s;
    const ChartFacts facts = factsOf(chart);
    const ChartFormations found = detectFormations(chart, facts, pillars);
    const std::array<PalaceState, 9> states = palaceStates(chart, pillars, season);
    for (int p : s.palaces) {
        const bool onlyAgainst = std::all_of(places.begin(), places.end(), [p](const UsePlace& u) {
            return u.palace != p || u.symbol->against;
        });
        const PalaceState& st = states[static_cast<std::size_t>(p - 1)];
        if (onlyAgainst) {
            scoreAgainstPalace(s, p, st);
        } else {
            scoreFavourablePalace(s, p, chart, facts[static_cast<std::size_t>(p)], st, found.at[static_cast<std::size_t>(p)]);
        }
    }
    const std::vector<CatalogueEntry>& entries = formationEntries();
    for (const char* id : {"xing_fuyin", "men_fuyin", "xing_fanyin", "men_fanyin"}) {
        const auto i = formationByName(id);
        if (i && found.at[kWholeChart].test(*i)) {
            const bool fu = std::string_view(id).find("fuyin") != std::string_view::npos;
            add(s, kWholeChart, fu ? ScoreReason::FuYin : ScoreReason::FanYin, entries[*i].chinese, kYinPoints);
        }
    }
    return s;
}

SearchOutcome scoreStretches(const RankRequest& request, const TzDatabase& tz, const RankCallbacks& callbacks,
                             std::vector<RankedStretch>& stretches) {
    SearchRequest search;
    search.settings = request.settings;
    search.from = request.from;
    search.to = request.to;
    search.query.palaces = kEveryPalace; // every palace answers: one hit or more per stretch
    MomentCharts charts(request.settings, tz);
    SearchCallbacks each;
    each.onProgress = callbacks.onProgress;
    each.cancel = callbacks.cancel;
    std::optional<std::pair<CivilMinute, CivilMinute>> last; // the stretch the last hit belonged to
    each.onHit = [&](const SearchHit& hit) {
        if (last && last->first == hit.start && last->second == hit.end) return;
        last = std::pair{hit.start, hit.end};
        const std::optional<MomentChart> m = charts.at(hit.start);
        if (!m) return;
        RankedStretch r{hit.start, hit.end, scoreChart(m->chart, m->pillars, *request.question, request.palaces, request.season)};
        if (!r.score.palaces.empty()) stretches.push_back(std::move(r)); // else no use palace where asked
    };
    return searchFormations(search, tz, each);
}

std::vector<RankedStretch> bestStretches(std::vector<RankedStretch> stretches, std::size_t n) {
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const RankedStretch& a, const RankedStretch& b) { return a.score.total > b.score.total; });
    if (stretches.size() > n) stretches.resize(n);
    return stretches;
}

} // namespace zorkan::formations
