// zorkan-cli --json, run as a user would run it: every record read back and held against the text
// the same command prints, and checked against the schema shipped beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chart/geometry.h"
#include "chart/grid.h"
#include "support/cli_runner.h"
#include "support/json_schema_check.h"

namespace {

using nlohmann::json;
using zorkan::ChartGrid;
using zorkan::Palace;
using zorkan::Slot;
using zorkan::decodeUtf8;
using zorkan::slotOffset;
using zorkan::test_support::cli;
using zorkan::test_support::CliRun;
using zorkan::test_support::JsonSchemaCheck;
using zorkan::test_support::lines;
using zorkan::test_support::runShell;

const std::string kTz = std::string("--tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
// A spring moment (yang Ju) and a summer one (yin Ju) in Moscow.
const std::string kSpring = "--date 2021-03-21 --time 15:30 --zone Europe/Moscow --longitude 37.37 " + kTz;
const std::string kSummer = "--date 2021-07-10 --time 09:00 --zone Europe/Moscow --longitude 37.37 " + kTz;
const std::string kData = std::string("--data '") + ZORKAN_FIXTURES_DIR + "/interpretation'";

// Standard output only: a JSON consumer never sees standard error.
CliRun cliOut(const std::string& arguments) {
    return runShell(std::string("'") + ZORKAN_CLI_PATH + "' " + arguments + " 2>/dev/null");
}

json onlyRecord(const CliRun& run) {
    const std::vector<std::string> out = lines(run.out);
    EXPECT_EQ(out.size(), 1u) << run.out;
    return out.empty() ? json() : json::parse(out[0]);
}

const JsonSchemaCheck& schema() {
    static const JsonSchemaCheck check = [] {
        std::ifstream file(std::string(ZORKAN_RESOURCES_DIR) + "/zorkan-cli.schema.json");
        return JsonSchemaCheck(json::parse(file));
    }();
    return check;
}

void expectValid(const json& record) {
    for (const std::string& violation : schema().violations(record)) ADD_FAILURE() << violation;
}

std::u32string text(const json& value) { return value.is_null() ? U"" : decodeUtf8(value.get<std::string>()); }

// The characters of a slot: the text, or the empty grid's own where the chart writes nothing.
void expectSlot(const std::u32string& grid, Palace p, Slot slot, const std::u32string& written, const std::string& what) {
    const int offset = slotOffset(p, slot);
    const std::u32string want =
        written.empty() ? ChartGrid::emptyTemplate().chars().substr(offset, zorkan::slotLength(slot)) : written;
    EXPECT_EQ(zorkan::encodeUtf8(grid.substr(offset, want.size())), zorkan::encodeUtf8(want))
        << "palace " << p.value() << " " << what;
}

struct Shown {
    bool earthDeities, outerPillars, outerStems, gates;
};

// Each palace of a rotating-plate record against the text chart, slot by slot, for the rings shown.
void expectPalacesMatchGrid(const json& chart, const std::u32string& grid, const Shown& shown) {
    for (int n = 1; n <= 9; ++n) {
        const Palace p(n);
        const json& palace = chart["palaces"][n - 1];
        ASSERT_EQ(palace["palace"], n);
        expectSlot(grid, p, Slot::EarthStem, text(palace["earth_stem"]), "earth stem");
        expectSlot(grid, p, Slot::HeavenStem, text(palace["heaven_stem"]), "heaven stem");
        expectSlot(grid, p, Slot::LodgedStem, text(palace["lodged_stem"]), "lodged stem");
        std::u32string stars;
        if (palace["stars"].size() == 1) stars = text(palace["stars"][0]);
        if (palace["stars"].size() == 2) stars = text(palace["stars"][0]).substr(1) + text(palace["stars"][1]).substr(1);
        expectSlot(grid, p, Slot::Star, stars, "stars");
        expectSlot(grid, p, Slot::Door, text(palace["door"]), "door");
        expectSlot(grid, p, Slot::HeavenDeity, text(palace["deities"]["heaven"]), "heaven deity");
        if (shown.earthDeities) {
            const std::u32string earth = text(palace["deities"]["earth"]);
            expectSlot(grid, p, Slot::EarthDeity, earth.empty() ? earth : earth.substr(1), "earth deity");
        }
        const json& marks = palace["marks"];
        expectSlot(grid, p, Slot::Void,
                   marks["void"]["working_pillar"] ? U"Ｏ" : marks["void"]["day"] ? U"〇" : U"", "void");
        expectSlot(grid, p, Slot::Horse,
                   marks["horse"]["working_pillar"] ? U"馬" : marks["horse"]["day"] ? U"马" : U"", "horse");
        if (shown.outerPillars) expectSlot(grid, p, Slot::OuterPillar, text(marks["outer_pillar"]), "outer pillar");
        if (shown.outerStems) expectSlot(grid, p, Slot::OuterStem, text(marks["outer_stem"]), "outer stem");
        if (shown.gates) {
            expectSlot(grid, p, Slot::DoorwayMark, text(marks["earth_doorway"]), "earth doorway");
            if (!marks["heaven_gate"].is_null() || !shown.outerStems)
                expectSlot(grid, p, Slot::GateMark, text(marks["heaven_gate"]), "heaven gate");
        } else if (shown.outerStems) {
            expectSlot(grid, p, Slot::GateMark, text(marks["outer_rider"]), "outer rider");
        }
    }
}

struct GridCase {
    const char* name;
    std::string arguments;
    Shown shown;
};

// Rotating-plate families, yang and yin, turning and flying stars, and every optional ring.
const GridCase kGridCases[] = {
    {"hour family, default rings", kSpring + " --family 0", {false, false, false, false}},
    {"hour family, every ring", kSpring + " --family 0 --earth-deities --outer-pillars --outer-stems --gates",
     {true, true, true, true}},
    {"yin Ju, flying stars run back", kSummer + " --family 0 --fly-stars --use-dun --earth-deities",
     {true, false, false, false}},
    {"阴盘法, outer ring in Tarven's style", kSummer + " --family 4 --outer-stems --tarv-style", {false, false, true, false}},
    {"置闰法", kSummer + " --family 5 --gates", {false, false, false, true}},
    {"茅山法", kSpring + " --family 7 --outer-pillars", {false, true, false, false}},
    {"月家法", kSummer + " --family 2 --earth-deities", {true, false, false, false}},
    {"年家法", kSpring + " --family 3", {false, false, false, false}},
    {"阴阳法", kSummer + " --family 6 --gates --outer-stems", {false, false, true, true}},
};

TEST(ChartJson, EveryPalaceSaysWhatTheTextChartShows) {
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.name);
        const CliRun textRun = cli("chart " + c.arguments);
        ASSERT_EQ(textRun.status, 0) << textRun.out;
        const std::vector<std::string> textLines = lines(textRun.out);
        ASSERT_EQ(textLines.size(), 15u);
        const std::u32string grid = ChartGrid::fromLines({textLines.begin(), textLines.begin() + 14}).chars();

        const CliRun jsonRun = cliOut("chart " + c.arguments + " --json");
        ASSERT_EQ(jsonRun.status, 0);
        const json record = onlyRecord(jsonRun);
        expectValid(record);
        const json& calendar = record["calendar"];
        const json& chart = record["chart"];
        expectPalacesMatchGrid(chart, grid, c.shown);

        // The header's year and working pillar (the other places are blanked in the longer
        // families) and the lead message are the record's.
        const json& pillars = calendar["pillars"];
        EXPECT_NE(textLines[0].find("年" + pillars["year"]["name"].get<std::string>()), std::string::npos) << textLines[0];
        EXPECT_NE(textLines[0].find(chart["working_pillar"]["name"].get<std::string>()), std::string::npos);
        EXPECT_EQ(chart["working_pillar"], calendar["working_pillar"]);
        EXPECT_EQ(chart["ju"], calendar["ju"]);
        const std::string lead = "status0: 值符星 => " + std::to_string(chart["lead_star"]["palace"].get<int>()) +
                                 " 值使門 => " + std::to_string(chart["lead_door"]["palace"].get<int>());
        EXPECT_EQ(textLines[14].rfind(lead, 0), 0u) << textLines[14];
        // The lead star and door stand where the record says.
        const json& starPalace = chart["palaces"][chart["lead_star"]["palace"].get<int>() - 1];
        const std::string leadStar = chart["lead_star"]["name"];
        EXPECT_TRUE(std::find(starPalace["stars"].begin(), starPalace["stars"].end(), leadStar) != starPalace["stars"].end())
            << starPalace.dump();
        EXPECT_EQ(chart["palaces"][chart["lead_door"]["palace"].get<int>() - 1]["door"], chart["lead_door"]["name"]);
    }
}

// The daily 太乙 family: its doors, stars and frame marks against the text chart.
TEST(ChartJson, DailyTaiYiChartAndItsMarks) {
    for (const std::string& moment : {kSpring, kSummer}) {
        const CliRun textRun = cli("chart " + moment + " --family 1");
        ASSERT_EQ(textRun.status, 0) << textRun.out;
        const std::vector<std::string> textLines = lines(textRun.out);
        const std::u32string grid = ChartGrid::fromLines({textLines.begin(), textLines.begin() + 14}).chars();
        const json record = onlyRecord(cliOut("chart " + moment + " --family 1 --json"));
        expectValid(record);
        const json& chart = record["chart"];
        EXPECT_TRUE(chart["ju"].is_null());
        EXPECT_TRUE(chart["lead_star"].is_null());
        EXPECT_EQ(chart["working_pillar"], record["calendar"]["pillars"]["day"]);
        for (int n = 1; n <= 9; ++n) {
            const json& palace = chart["palaces"][n - 1];
            ASSERT_EQ(palace["stars"].size(), 1u);
            expectSlot(grid, Palace(n), Slot::Star, text(palace["stars"][0]), "太乙 star");
            // The centre's door slot holds the day pillar.
            expectSlot(grid, Palace(n), Slot::Door, n == 5 ? text(chart["working_pillar"]["name"]) : text(palace["door"]),
                       "daily door");
            EXPECT_TRUE(palace["earth_stem"].is_null());
        }
        const json& marks = chart["day_marks"];
        const std::u32string branches = U"子丑寅卯辰巳午未申酉戌亥";
        const auto frame = [&](const json& branch, zorkan::SegmentPlace place) {
            const auto b = static_cast<int>(branches.find(text(branch)));
            return zorkan::frameOffset(zorkan::Branch(b + 1), place);
        };
        for (const json& spirit : marks["spirits"])
            EXPECT_EQ(grid.substr(frame(spirit["branch"], zorkan::SegmentPlace::Middle), 2), text(spirit["spirit"]));
        for (const json& noble : marks["nobles"]["branches"])
            EXPECT_EQ(grid[frame(noble, zorkan::SegmentPlace::First)], U'贵');
        for (const json& roadVoid : marks["road_voids"])
            EXPECT_EQ(grid[frame(roadVoid, zorkan::SegmentPlace::Last)], U'Ｏ');
        const Palace joy(marks["joy_god_palace"].get<int>());
        EXPECT_EQ(grid.substr(slotOffset(joy, Slot::OuterPillar), 2), U"喜神");
        EXPECT_EQ(grid.substr(zorkan::kNobleTextOffset, zorkan::kNobleTextLength), text(marks["nobles"]["text"]));
    }
}

// Every key of the calendar's text form against the record's value.
TEST(CalendarJson, AgreesWithTheKeyValueLines) {
    for (const std::string& moment : {kSpring + " --family 0", kSummer + " --family 2 --exact-terms", kSpring + " --family 1"}) {
        SCOPED_TRACE(moment);
        const CliRun textRun = cli("calendar " + moment);
        ASSERT_EQ(textRun.status, 0) << textRun.out;
        std::map<std::string, std::string> keys;
        for (const std::string& line : lines(textRun.out)) {
            const size_t colon = line.find(": ");
            keys[line.substr(0, colon)] = line.substr(colon + 2);
        }
        const json record = onlyRecord(cliOut("calendar " + moment + " --json"));
        expectValid(record);
        const json& c = record["calendar"];
        const auto pillar = [](const json& p) { return std::to_string(p["index"].get<int>()) + " " + p["name"].get<std::string>(); };
        EXPECT_EQ(keys["civil_time"], c["civil_time"]);
        EXPECT_EQ(keys["utc"], c["utc"]);
        EXPECT_EQ(keys["solar_time"], c["solar_time"]);
        EXPECT_EQ(keys["solar_correction"], c["solar_correction"]);
        EXPECT_EQ(keys["solar_day_date"], c["solar_day"]);
        EXPECT_EQ(keys["hour_pillar"], pillar(c["pillars"]["hour"]));
        EXPECT_EQ(keys["day_pillar"], pillar(c["pillars"]["day"]));
        EXPECT_EQ(keys["month_pillar"], pillar(c["pillars"]["month"]));
        EXPECT_EQ(keys["year_pillar"], pillar(c["pillars"]["year"]));
        EXPECT_EQ(keys["term_index"], std::to_string(c["term"]["index"].get<int>()));
        EXPECT_EQ(keys["term_name"], c["term"]["name"]);
        EXPECT_EQ(keys["term_start_utc"], c["term"]["start_utc"]);
        EXPECT_EQ(keys["family"], std::to_string(c["family"]["item"].get<int>()));
        EXPECT_EQ(keys["yuan"], c["yuan"].is_null() ? "none" : std::to_string(c["yuan"]["index"].get<int>()));
        EXPECT_EQ(keys["ju"], c["ju"].is_null() ? "none"
                                                : c["ju"]["polarity"].get<std::string>() + " " +
                                                      std::to_string(c["ju"]["number"].get<int>()));
        EXPECT_EQ(keys["working_pillar"], c["working_pillar"].is_null() ? "none" : pillar(c["working_pillar"]));
        EXPECT_EQ(keys["lunar_date_chinese"], c["lunar_date"]["chinese"]);
        EXPECT_EQ(keys["lunar_leap_month"], c["lunar_date"]["leap"].get<bool>() ? "yes" : "no");
    }
}

// The formations of the record, of the whole chart and of each palace, are those that
// chart --formations lists for the same moment, in the same order.
TEST(ChartJson, FormationsAreThoseTheTextListsPalaceByPalace) {
    for (const std::string& moment : {kSpring, kSummer + " --family 4", kSpring + " --family 1"}) {
        SCOPED_TRACE(moment);
        const json record = onlyRecord(cliOut("chart " + moment + " --json"));
        expectValid(record);
        std::vector<std::string> fromJson;
        const auto add = [&](int palace, const json& found) {
            if (found.empty()) return;
            std::string line = std::to_string(palace);
            for (const json& f : found) line += " " + f["name"].get<std::string>();
            if (found.front()["void"].get<bool>()) line += " 空"; // the palace's void, as the text marks it
            fromJson.push_back(line);
        };
        add(0, record["chart"]["formations"]);
        for (const json& p : record["chart"]["palaces"]) add(p["palace"].get<int>(), p["formations"]);
        EXPECT_EQ(fromJson, lines(cliOut("chart " + moment + " --formations").out));
    }
}

// A question and a destiny year: the record names the use palaces and the destiny's palace as the
// text lines do, every palace has its state, and the record keeps to the schema.
TEST(ChartJson, QuestionDestinyAndPalaceStates) {
    const std::string moment = kSpring + " --question money --destiny 1 --season term";
    const json record = onlyRecord(cliOut("chart " + moment + " --json"));
    expectValid(record);
    const json& chart = record["chart"];
    std::string use = "use:";
    for (const json& u : chart["question"]["use"])
        use += std::string(use == "use:" ? " " : ", ") + u["symbol"].get<std::string>() + " " + std::to_string(u["palace"].get<int>());
    const std::vector<std::string> text = lines(cliOut("chart " + moment + " --palace-states").out);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[1], use);
    EXPECT_EQ(text.back(), "destiny: " + chart["destiny"]["stem"].get<std::string>() + " " +
                               std::to_string(chart["destiny"]["palace"].get<int>()));
    for (const json& p : chart["palaces"]) {
        const json& state = p["state"];
        if (p["palace"].get<int>() == 5) continue;
        EXPECT_FALSE(state["door"].is_null()) << p["palace"];
        EXPECT_EQ(state["earth_stem_stage"].size(), p["trigram"] == "坤" || p["trigram"] == "巽" || p["trigram"] == "乾" || p["trigram"] == "艮" ? 2u : 1u);
    }
    EXPECT_FALSE(onlyRecord(cliOut("chart " + kSpring + " --json"))["chart"].contains("question"));
}

// The interpretation record carries the entries the text form prints, block by block.
TEST(InterpretJson, BlocksAreThoseOfTheText) {
    for (const std::string& arguments : {kSpring + " --gates " + kData, kSpring + " --family 1 --with-hour " + kData}) {
        SCOPED_TRACE(arguments);
        const CliRun textRun = cli("interpret " + arguments);
        ASSERT_EQ(textRun.status, 0) << textRun.out;
        const json record = onlyRecord(cliOut("interpret " + arguments + " --json"));
        expectValid(record);
        std::vector<std::string> fromJson;
        if (record["interpretation"].contains("empty_places")) {
            fromJson.push_back("       Пустые места схемы:");
            for (const json& text : record["interpretation"]["empty_places"]) fromJson.push_back(text.get<std::string>());
        }
        for (const json& block : record["interpretation"]["palaces"]) {
            fromJson.push_back("       " + block["heading"].get<std::string>() + ":");
            for (const json& entry : block["entries"])
                fromJson.push_back(entry["key"].get<std::string>() + " " + entry["text"].get<std::string>());
        }
        // The text's lines from the first heading on, without the spacer lines and the closing line.
        std::vector<std::string> fromText;
        for (const std::string& line : lines(textRun.out)) {
            const bool heading = line.size() > 8 && line.rfind("       ", 0) == 0 && line[7] != ' ' && line.back() == ':';
            if (fromText.empty() && !heading) continue;
            if (line == "       " || line.find("========") != std::string::npos) continue;
            fromText.push_back(line);
        }
        ASSERT_FALSE(fromText.empty());
        EXPECT_EQ(fromJson, fromText);
        EXPECT_EQ(record.contains("hour"), arguments.find("--family 1") != std::string::npos);
    }
}

// A record missing a required key, or with a value outside the schema, is caught: the checker
// would otherwise pass anything.
TEST(JsonSchema, CatchesWhatIsMissingOrWrong) {
    EXPECT_EQ(schema().unknownKeywords(), std::set<std::string>());
    const json good = onlyRecord(cliOut("chart " + kSpring + " --json"));
    ASSERT_TRUE(schema().violations(good).empty());

    json missing = good;
    missing["chart"]["palaces"][3].erase("door");
    EXPECT_FALSE(schema().violations(missing).empty());
    json wrongStem = good;
    wrongStem["chart"]["palaces"][0]["earth_stem"] = "X";
    EXPECT_FALSE(schema().violations(wrongStem).empty());
    json eightPalaces = good;
    eightPalaces["chart"]["palaces"].erase(8);
    EXPECT_FALSE(schema().violations(eightPalaces).empty());
    json stray = good;
    stray["calendar"]["stray"] = 1;
    EXPECT_FALSE(schema().violations(stray).empty());
}

// --json writes nothing on standard output when the computation refuses, and says why on standard error.
TEST(ChartJson, RefusalWritesNothing) {
    const std::string skipped = "--date 2021-03-28 --time 02:30 --zone Europe/Berlin " + kTz;
    for (const char* command : {"chart", "calendar", "interpret"}) {
        const CliRun out = cliOut(std::string(command) + " " + skipped + " --json");
        EXPECT_EQ(out.status, 1) << command;
        EXPECT_EQ(out.out, "") << command;
        const CliRun all = cli(std::string(command) + " " + skipped + " --json");
        EXPECT_NE(all.err.find("does not exist in Europe/Berlin"), std::string::npos) << all.err;
    }
    EXPECT_EQ(cli("chart " + kSpring + " --json --colour").status, 2);
    EXPECT_EQ(cli("interpret --input chart.txt --json").status, 2);
}

} // namespace
