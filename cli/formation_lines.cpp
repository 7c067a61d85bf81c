#include "cli/formation_lines.h"

#include "formations/query.h"

namespace zorkan::cli {

using namespace formations;

namespace {

constexpr const char* kSeasonByMonth = "month";
constexpr const char* kSeasonByTerm = "term";

std::string stagesText(const StemState& s) {
    std::string text(nameOf(s.stem));
    for (LifeStage stage : s.stages) {
        text += ' ';
        text += lifeStageLabel(stage);
    }
    return text;
}

} // namespace

std::string formationNames(const FormationSet& set) {
    std::string names;
    const auto& entries = formationEntries();
    for (FormationIndex i = 0; i < entries.size(); ++i) {
        if (!set.test(i)) continue;
        if (!names.empty()) names += ' ';
        names += entries[i].chinese;
    }
    return names;
}

void printFormations(const Chart& chart, const FourPillars& pillars, std::ostream& out) {
    const ChartFacts facts = factsOf(chart);
    const ChartFormations found = detectFormations(chart, facts, pillars);
    for (std::size_t p = 0; p < found.at.size(); ++p) {
        if (!found.at[p].any()) continue;
        out << p << ' ' << formationNames(found.at[p]);
        if (p != kWholeChart && facts[p].isVoid) out << " 空";
        out << "\n";
    }
}

void printStemPairs(const Chart& chart, std::ostream& out) {
    for (const StemPairReading& r : stemPairReadings(chart)) {
        out << r.palace.value() << ' ' << nameOf(r.heaven) << "加" << nameOf(r.earth);
        if (r.entry) out << ' ' << r.entry->chinese;
        out << "\n";
    }
}

const OptionTable& readingOptions() {
    static const OptionTable kTable = [] {
        std::string ids;
        for (const Question& q : questions()) ids += (ids.empty() ? "" : " ") + q.id;
        return OptionTable{
            {"question", OptionKind::Text, "ID", "read the chart for a question, marking its use palaces: " + ids, 0, 0},
            {"season", OptionKind::Text, "month|term",
             "the season of the palace states: by the month pillar's branch (default) or by the eight 节", 0, 0},
        };
    }();
    return kTable;
}

const Question* questionFrom(const Options& o) {
    const auto id = o.value("question");
    if (!id) return nullptr;
    if (const Question* q = questionById(*id)) return q;
    std::string ids;
    for (const Question& q : questions()) ids += (ids.empty() ? "" : ", ") + q.id;
    throw UsageError("unknown --question '" + shown(*id) + "' (one of " + ids + ")");
}

SeasonRule seasonFrom(const Options& o) {
    const auto season = o.value("season");
    if (!season || *season == kSeasonByMonth) return SeasonRule::MonthBranch;
    if (*season == kSeasonByTerm) return SeasonRule::EightTerms;
    throw UsageError("bad --season '" + shown(*season) + "' (month or term)");
}

void printPalaceStates(const Chart& chart, const FourPillars& pillars, SeasonRule season, int destinyItem,
                       std::ostream& out) {
    for (const PalaceState& s : palaceStates(chart, pillars, season)) {
        const PalaceRings& rings = chart.at(s.palace);
        std::string line;
        const auto part = [&line](const std::string& text) { line += (line.empty() ? "" : ", ") + text; };
        if (s.door) part("door " + std::string(doorLabel(rings)) + ' ' + std::string(vigourLabel(*s.door)));
        if (s.star) part("star " + std::string(starLabel(rings)) + ' ' + std::string(vigourLabel(*s.star)));
        if (s.heaven) part("heaven " + stagesText(*s.heaven));
        if (s.lodged) part("lodged " + stagesText(*s.lodged));
        if (s.earth) part("earth " + stagesText(*s.earth));
        if (s.isVoid()) part("空");
        if (s.hasHorse()) part("马");
        if (s.heavenInTomb) part("墓 " + std::string(nameOf(s.heaven->stem)));
        if (s.lodgedInTomb) part("墓 " + std::string(nameOf(s.lodged->stem)));
        if (s.doorInTomb) part("墓 " + std::string(doorLabel(rings)));
        if (s.starInTomb) part("墓 " + std::string(starLabel(rings)));
        for (Stem p : s.punished) part("刑 " + std::string(nameOf(p)));
        if (!doorRelationLabel(s.doorRelation).empty()) part(std::string(doorRelationLabel(s.doorRelation)));
        out << "palace " << s.palace.value() << ": " << line << "\n";
    }
    if (destinyItem >= 1 && destinyItem <= 60) {
        const DestinyPlace d = destinyPlace(chart, JiaZi(destinyItem));
        out << "destiny: " << nameOf(d.stem) << ' ';
        if (d.palace) out << d.palace; else out << '-';
        out << "\n";
    }
}

void printQuestion(const Question& q, const Chart& chart, const FourPillars& pillars, std::ostream& out) {
    out << "question: " << q.id << ' ' << q.chinese << ' ' << q.russian << "\n";
    const std::vector<UsePlace> places = usePlaces(q, chart, pillars);
    std::string line;
    for (const UseSymbol& u : q.use) {
        std::string where;
        for (const UsePlace& p : places) {
            if (p.symbol == &u) where += (where.empty() ? "" : " ") + std::to_string(p.palace);
        }
        line += (line.empty() ? "" : ", ") + std::string(u.against ? "-" : "") + u.label + ' ' + (where.empty() ? "-" : where);
    }
    out << "use: " << line << "\n";
}

} // namespace zorkan::cli
