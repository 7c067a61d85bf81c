/*
 * Writes a built chart as one JSON record with the calendar it was computed from. calendarJson and
 * chartJson produce the two halves; chartRecordJson joins them, then runs the formation and
 * palace-state analysis and writes its results into the chart half, where chartJson left empty
 * arrays. The ordered JSON type keeps keys in the order of insertion, so the order of statements
 * here is the order readers see. A value that does not apply is mostly written as null, but
 * lunar_date, destiny and question are left out altogether. jsonLine turns the finished value into
 * text.
 */
#include "cli/chart_json.h"

#include <array>

#include <nlohmann/json.hpp>

#include "calendar/lunar_date.h"
#include "chart/geometry.h"
#include "chart/symbols.h"
#include "formations/detect.h"
#include "formations/moment_chart.h"

namespace zorkan::cli {
namespace {

using json = nlohmann::ordered_json;

// The rows are indexed directly by the chooser item, so their order must follow it. If
// kChartFamilyCount grows without a new row, the table still compiles, with null pointers in the
// added entry.
struct FamilyName {
    const char* chinese;
    const char* period; // what one chart of the family covers
};
// By family chooser item.
constexpr std::array<FamilyName, kChartFamilyCount> kFamilyNames = {{
    {"拆补法", "hour"},
    {"太乙法", "day"},
    {"月家法", "month"},
    {"年家法", "year"},
    {"阴盘法", "hour"},
    {"置闰法", "hour"},
    {"阴阳法", "day"},
    {"茅山法", "hour"},
}};

// By Yuan 1..3.
constexpr std::array<const char*, 3> kYuanNames = {"上元", "中元", "下元"};

// The row index is the palace number less one: palace 9 is row 8. The centre's null trigram has to
// be tested before a JSON string is made from it.
struct PalacePlace {
    const char* trigram; // none for the centre
    const char* direction;
};
// By Lo Shu number 1..9.
constexpr std::array<PalacePlace, 9> kPalacePlaces = {{
    {"坎", "北"},
    {"坤", "西南"},
    {"震", "东"},
    {"巽", "东南"},
    {nullptr, "中"},
    {"乾", "西北"},
    {"兑", "西"},
    {"艮", "东北"},
    {"离", "南"},
}};

// Readers can thus tell a missing text by null and never have to test for an empty string.
json textOrNull(std::string_view text) { return text.empty() ? json(nullptr) : json(std::string(text)); }

json stemOrNull(const std::optional<Stem>& stem) { return stem ? json(std::string(nameOf(*stem))) : json(nullptr); }

// The stem and branch are derived from the pillar and written beside its name, so a reader need
// not split it. In the sixty-pillar cycle 1 is 甲子 and 11 is 甲戌: the stem returns after ten, the
// branch after twelve.
json pillarJson(JiaZi k) {
    // The library reads a braced list as an object when every element is a pair that starts with a
    // string, and as an array otherwise. Adding an element of another shape would silently change
    // the output.
    return {{"index", k.value()},
            {"name", std::string(nameOf(k))},
            {"stem", std::string(nameOf(stemOf(k)))},
            {"branch", std::string(nameOf(branchOf(k)))}};
}

// The item is checked before it indexes the table, and one that names no family gives null.
// Callers pass either a chooser item or the numeric value of ChartFamily, so the two numberings
// must agree.
json familyJson(int item) {
    const auto family = chartFamilyFromItem(item);
    if (!family) return nullptr;
    const FamilyName& name = kFamilyNames.at(static_cast<size_t>(item));
    return {{"item", item}, {"name", name.chinese}, {"period", name.period}};
}

const char* polarityName(bool yang) { return yang ? "yang" : "yin"; }

json juJson(const Ju& ju) { return {{"polarity", polarityName(ju.polarity == Polarity::Yang)}, {"number", ju.number}}; }

// The names of the stars a palace's star slot holds: 禽芮 is 天禽 riding with 天芮.
json starsJson(std::string_view label) {
    // The result is an array in every case: empty for an empty slot, two names for the shared
    // label, otherwise one.
    json stars = json::array();
    if (label.empty()) return stars;
    // The shared label is recognised by comparison with palace 2's own ring label, not by a
    // spelled-out text, so it follows a change in the symbol table. The centre's star is listed
    // first.
    if (label == starRingLabel(Palace(2))) {
        stars.push_back(std::string(starPalaceLabel(kCentre)));
        stars.push_back(std::string(starPalaceLabel(Palace(2))));
    } else {
        stars.push_back(std::string(label));
    }
    return stars;
}

// The earth ring writes each deity by one character; its full name is the heaven ring's.
json earthDeityJson(std::string_view label) {
    if (label.empty()) return nullptr;
    // There is no reverse lookup, so the deities are tried in turn until one has this earth label.
    // A label that matches none is passed on as it stands.
    for (int d = Deity::kMin; d <= Deity::kMax; ++d) {
        if (earthDeityLabel(Deity(d)) == label) return std::string(heavenDeityLabel(Deity(d)));
    }
    return std::string(label);
}

// Describes one palace from its rings alone. Whatever needs the pillars or the whole chart is
// added later by chartRecordJson.
json palaceJson(Palace p, const PalaceRings& rings) {
    const PalacePlace& place = kPalacePlaces.at(static_cast<size_t>(p.value() - 1));
    json marks = {
        {"void", {{"day", rings.dayVoid}, {"working_pillar", rings.pillarVoid}}},
        {"horse", {{"day", rings.dayHorse}, {"working_pillar", rings.pillarHorse}}},
        {"heaven_gate", textOrNull(rings.gateMark)},
        {"earth_doorway", textOrNull(rings.doorwayMark)},
        {"outer_stem", stemOrNull(rings.outerStem)},
        {"outer_rider", stemOrNull(rings.outerRider)},
        {"outer_pillar", rings.outerPillar ? json(std::string(nameOf(*rings.outerPillar))) : json(nullptr)},
    };
    // The empty formations array reserves the key's place in the order and is filled afterwards;
    // the state key, added later still, follows it.
    return {
        {"palace", p.value()},
        {"trigram", place.trigram ? json(place.trigram) : json(nullptr)},
        {"direction", place.direction},
        {"earth_stem", stemOrNull(rings.earthStem)},
        {"heaven_stem", stemOrNull(rings.heavenStem)},
        {"lodged_stem", stemOrNull(rings.lodgedStem)},
        {"stars", starsJson(starLabel(rings))},
        {"door", textOrNull(doorLabel(rings))},
        {"deities", {{"heaven", textOrNull(heavenDeityLabel(rings))}, {"earth", earthDeityJson(earthDeityLabel(rings))}}},
        {"marks", std::move(marks)},
        {"formations", json::array()},
    };
}

json taiYiMarksJson(const TaiYiMarks& marks) {
    json spirits = json::array();
    // Branches are numbered from 1 while the spirit array starts at 0, hence the index b - 1.
    for (int b = Branch::kMin; b <= Branch::kMax; ++b) {
        spirits.push_back({{"branch", std::string(nameOf(Branch(b)))},
                           {"spirit", std::string(nameOf(marks.spiritOnBranch[static_cast<size_t>(b - 1)]))}});
    }
    json nobleBranches = json::array();
    for (Branch b : marks.nobleBranches) nobleBranches.push_back(std::string(nameOf(b)));
    json roadVoids = json::array();
    // roadVoidCount says how many entries are in use, so the loop stops there and not at the end
    // of the storage.
    for (int i = 0; i < marks.roadVoidCount; ++i) roadVoids.push_back(std::string(nameOf(marks.roadVoids[i])));
    return {
        {"spirits", std::move(spirits)},
        {"joy_god_palace", marks.joyGodPalace.value()},
        {"nobles", {{"text", std::string(marks.nobleText)}, {"branches", std::move(nobleBranches)}}},
        {"road_voids", std::move(roadVoids)},
    };
}

std::string spanText(const SignedSpan& s) { return s.signText() + s.magnitudeText(); }

} // namespace

// Reads both halves of the recomputation: the state holds the values, and the publication tells
// which of them belong to this moment.
json calendarJson(const CalendarRun& run, const RecomputeResult& calendar) {
    const CalendarState& s = calendar.state;
    const CalendarPublication& p = calendar.publish;
    const FourPillars pillars = s.pillars();
    const SolarTermName& term = nameOf(s.termIndex);
    // For yuan and ju the number comes from the state, and the publication only decides between it
    // and null. The working pillar is taken from the published chooser item itself.
    json out = {
        {"civil_time", formatDateTime(s.civilTime.days)},
        {"zone", textOrNull(run.settings.session.solarTime.zoneName)},
        {"zone_offset_minutes", s.zoneOffsetMinutes},
        {"longitude_offset", spanText(s.longitudeOffset)},
        {"solar_correction", spanText(s.solarCorrection)},
        {"utc", formatDateTime(s.utcInstant.days)},
        {"solar_time", formatDateTime(s.solarTime.days)},
        {"solar_day", formatDate(s.solarDayDate)},
        {"solar_year", s.solarYear},
        {"exact_terms", run.settings.session.termClock == TermClock::DynamicalTime},
        {"pillars",
         {{"hour", pillarJson(pillars.hour)},
          {"day", pillarJson(pillars.day)},
          {"month", pillarJson(pillars.month)},
          {"year", pillarJson(pillars.year)}}},
        {"term",
         {{"index", s.termIndex.value()},
          {"name", std::string(term.chinese)},
          {"start_utc", formatDateTime(s.termStart.days)},
          {"start_civil", p.termStartCivil ? json(formatDateTime(p.termStartCivil->days)) : json(nullptr)}}},
        {"family", familyJson(run.settings.familyItem)},
        // What the recomputation chose for the family; a value it did not publish is not this moment's.
        {"yuan", s.yuan && p.yuan
                     ? json{{"index", s.yuan->value()}, {"name", kYuanNames.at(static_cast<size_t>(s.yuan->value() - 1))}}
                     : json(nullptr)},
        {"ju", s.ju && p.juChooserItem ? juJson(*s.ju) : json(nullptr)},
        {"working_pillar", p.pillarChooserItem ? pillarJson(JiaZi(*p.pillarChooserItem)) : json(nullptr)},
    };
    // The lunar date of the solar day, the day whose pillar the chart shows.
    if (const std::optional<LunarDate> lunar = lunarDateOf(s.solarDayDate)) {
        // Added only when the solar day has a lunar date; otherwise the key is absent, not null.
        out["lunar_date"] = {{"year", lunar->year},
                             {"month", lunar->date.month},
                             {"leap", lunar->date.leap},
                             {"day", lunar->date.day},
                             {"chinese", lunarDateChinese(*lunar)}};
    }
    return out;
}

// Usable without the analysis: the result is then complete except for its formations, which remain
// empty arrays, and the palace states.
json chartJson(const Chart& chart) {
    const bool taiYi = chart.family == ChartFamily::TaiYi;
    json palaces = json::array();
    // Palaces go in by ascending number, so palace p stands at position p - 1. chartRecordJson
    // relies on this when it fills them in.
    for (int p = Palace::kMin; p <= Palace::kMax; ++p) palaces.push_back(palaceJson(Palace(p), chart.at(Palace(p))));

    // The family is written from the chart, so the cast value must be a valid chooser item. The
    // Tai Yi family has no ju but still has a polarity.
    json out = {
        {"family", familyJson(static_cast<int>(chart.family))},
        {"working_pillar", pillarJson(chart.workingPillar)},
        {"polarity", polarityName(chart.yang)},
        {"ju", taiYi ? json(nullptr) : juJson(chart.ju)},
    };
    // The three keys are written as null so that the records of all families have the same keys in
    // the same places.
    if (taiYi) {
        out["decade"] = nullptr;
        out["lead_star"] = nullptr;
        out["lead_door"] = nullptr;
    } else {
        // The lead star and door are those at home in the palace of the decade's hidden stem; the
        // centre's door ring has no place of its own, so a lead door sent there is shown in palace 2.
        const Palace leadDoorShown = chart.leadDoorPalace == kCentre ? Palace(2) : chart.leadDoorPalace;
        // With the lead door in palace 5, leadDoorShown is 2. The lead star below gets no such
        // change and may be reported in palace 5.
        out["decade"] = {{"leader", std::string(nameOf(DecadeLeader(chart.decade)))},
                         {"hidden_stem", std::string(nameOf(DecadeStem(chart.decade)))}};
        // The name comes from the star's home palace, while the palace written is where it now
        // stands; the lead door is treated the same way.
        out["lead_star"] = {{"name", std::string(starPalaceLabel(chart.leaderPalace))},
                            {"palace", chart.leadStarPalace.value()}};
        out["lead_door"] = {{"name", std::string(doorLabel(doorOf(chart.leaderPalace)))},
                            {"palace", leadDoorShown.value()}};
    }
    out["stars_fly"] = chart.starsFly;
    out["palaces"] = std::move(palaces);
    out["day_marks"] = chart.taiYi ? taiYiMarksJson(*chart.taiYi) : json(nullptr);
    out["formations"] = json::array();
    return out;
}

namespace {

// Position i in the set stands for entry i of the catalogue, so the two must keep one order, and
// the output follows the catalogue. The void flag belongs to the palace, hence it is the same for
// every formation listed; the whole chart uses the default false.
json formationsJson(const formations::FormationSet& found, bool inVoid = false) {
    json out = json::array();
    const std::vector<formations::CatalogueEntry>& entries = formations::formationEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!found.test(i)) continue;
        const formations::CatalogueEntry& e = entries[i];
        out.push_back({{"id", e.id},
                       {"name", e.chinese},
                       {"russian", e.russian},
                       {"favourable", e.nature == formations::Nature::Mixed
                                          ? json(nullptr)
                                          : json(e.nature == formations::Nature::Favourable)},
                       {"void", inVoid}});
    }
    return out;
}


// Null means that the palace has no such stem, which differs from a stem with an empty list of
// stages.
json stagesJson(const std::optional<formations::StemState>& s) {
    if (!s) return nullptr;
    json stages = json::array();
    for (formations::LifeStage stage : s->stages) stages.push_back(std::string(formations::lifeStageLabel(stage)));
    return stages;
}

json vigourJson(const std::optional<formations::Vigour>& v) {
    return v ? json(std::string(formations::vigourLabel(*v))) : json(nullptr);
}

// The state and the rings must belong to the same palace: the flags come from one, the door and
// star names from the other.
json stateJson(const formations::PalaceState& s, const PalaceRings& rings) {
    json tomb = json::array();
    // The dereference relies on heavenInTomb being set only when there is a heaven stem; the
    // lodged stem's flag carries the same condition.
    if (s.heavenInTomb) tomb.push_back(std::string(nameOf(s.heaven->stem)));
    if (s.lodgedInTomb) tomb.push_back(std::string(nameOf(s.lodged->stem)));
    if (s.doorInTomb) tomb.push_back(std::string(doorLabel(rings)));
    if (s.starInTomb) tomb.push_back(std::string(starLabel(rings)));
    json punished = json::array();
    for (Stem p : s.punished) punished.push_back(std::string(nameOf(p)));
    return {
        {"door", vigourJson(s.door)},
        {"star", vigourJson(s.star)},
        {"heaven_stem_stage", stagesJson(s.heaven)},
        {"lodged_stem", s.lodged ? json(std::string(nameOf(s.lodged->stem))) : json(nullptr)},
        {"lodged_stem_stage", stagesJson(s.lodged)},
        {"earth_stem_stage", stagesJson(s.earth)},
        {"void", s.isVoid()},
        {"horse", s.hasHorse()},
        {"tomb", std::move(tomb)},
        {"punishment", std::move(punished)},
        {"door_relation", textOrNull(formations::doorRelationLabel(s.doorRelation))},
    };
}

// Both use_palaces and use are made from one list of places, so the summary cannot disagree with
// the details.
json questionJson(const formations::Question& q, const Chart& chart, const FourPillars& pillars) {
    const std::vector<formations::UsePlace> places = formations::usePlaces(q, chart, pillars);
    json use = json::array();
    for (const formations::UsePlace& u : places)
        use.push_back({{"symbol", u.symbol->label}, {"palace", u.palace}, {"against", u.symbol->against}});
    return {{"id", q.id},
            {"name", q.chinese},
            {"russian", q.russian},
            {"use_palaces", formations::usePalaces(places)},
            {"use", std::move(use)},
            {"judgement", q.judgement}};
}

} // namespace

json chartRecordJson(const CalendarRun& run, const RecomputeResult& calendar, const Chart& chart,
                     const ChartReading& reading) {
    json record = {{"calendar", calendarJson(run, calendar)}, {"chart", chartJson(chart)}};
    // The formations as the chart's header pillars read them: the whole chart's, then each palace's.
    const FourPillars pillars = formations::chartPillars(calendar.state, chart);
    // Computed once and used twice: to detect the formations and, below, to mark those of a void
    // palace.
    const formations::ChartFacts facts = formations::factsOf(chart);
    const formations::ChartFormations found = formations::detectFormations(chart, facts, pillars);
    const std::array<formations::PalaceState, 9> states = formations::palaceStates(chart, pillars, reading.season);
    // The reference stays valid because no key is added to record after this point. In an ordered
    // object a new key may move the values already there.
    json& out = record["chart"];
    out["formations"] = formationsJson(found.at[formations::kWholeChart]);
    for (int p = Palace::kMin; p <= Palace::kMax; ++p) {
        // Two ways of counting meet in this loop. The formations and facts are indexed by the
        // palace number itself, the JSON array and the states from 0: palace 9 is found.at(9) and
        // facts[9], but states[8].
        json& palace = out["palaces"][static_cast<std::size_t>(p - 1)];
        palace["formations"] = formationsJson(found.at[static_cast<std::size_t>(p)], facts[static_cast<std::size_t>(p)].isVoid);
        palace["state"] = stateJson(states[static_cast<std::size_t>(p - 1)], chart.at(Palace(p)));
    }
    // The item is 0 when no destiny year was given, and then the key is left out. The test also
    // keeps numbers outside 1..60 from reaching JiaZi.
    if (reading.destinyItem >= 1 && reading.destinyItem <= 60) {
        const formations::DestinyPlace d = formations::destinyPlace(chart, JiaZi(reading.destinyItem));
        out["destiny"] = {{"year", std::string(nameOf(JiaZi(reading.destinyItem)))},
                          {"stem", std::string(nameOf(d.stem))},
                          {"palace", d.palace ? json(d.palace) : json(nullptr)}};
    }
    if (reading.question) out["question"] = questionJson(*reading.question, chart, pillars);
    return record;
}


std::string jsonLine(const json& value) {
    // Texts from data files may hold bytes that are no UTF-8: they become U+FFFD rather than
    // stopping the output.
    return value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace zorkan::cli
