// The catalogue of formations and stem pairs: consistent with steams.int, every rule named there,
// the query's group names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "formations/catalogue.h"
#include "formations/rules.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

std::set<std::string> steamsKeys() {
    std::ifstream in(std::string(ZORKAN_RESOURCES_DIR) + "/steams.int");
    const std::string stems = "乙丙丁戊己庚辛壬癸";
    constexpr std::size_t kCharBytes = 3; // each of these characters in UTF-8
    const auto isStem = [&](const std::string& c) { return stems.find(c) % kCharBytes == 0; };
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() == 3 * kCharBytes && line.substr(kCharBytes, kCharBytes) == "加" &&
            isStem(line.substr(0, kCharBytes)) && isStem(line.substr(2 * kCharBytes)))
            keys.insert(line);
    }
    return keys;
}

TEST(StemPairs, EverySteamsKeyIsNamedExactlyOnce) {
    const std::set<std::string> keys = steamsKeys();
    ASSERT_EQ(keys.size(), 81u);
    std::multiset<std::string> named;
    for (int h = 2; h <= 10; ++h) {
        for (int e = 2; e <= 10; ++e) {
            const CatalogueEntry* entry = stemPairEntry(Stem(h), Stem(e));
            ASSERT_NE(entry, nullptr) << nameOf(Stem(h)) << nameOf(Stem(e));
            EXPECT_EQ(entry->rule, std::string(nameOf(Stem(h))) + "加" + std::string(nameOf(Stem(e))));
            EXPECT_FALSE(entry->chinese.empty() || entry->russian.empty() || entry->meaning.empty()) << entry->id;
            named.insert(entry->rule);
        }
    }
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), keys);
    EXPECT_EQ(named.size(), keys.size());
    EXPECT_EQ(stemPairEntry(Stem(1), Stem(5)), nullptr); // 甲 hides under its 仪
}

TEST(StemPairs, ClassicalNames) {
    const struct {
        int heaven, earth;
        const char* name;
    } kCases[] = {
        {5, 3, "青龙返首"}, {3, 5, "飞鸟跌穴"}, {7, 3, "太白入荧"}, {3, 7, "荧入太白"}, {2, 8, "青龙逃走"},
        {8, 2, "白虎猖狂"}, {4, 10, "朱雀投江"}, {10, 4, "螣蛇夭矫"}, {7, 10, "大格"},   {7, 9, "小格"},
        {7, 6, "刑格"},     {4, 7, "文书阻隔"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(stemPairEntry(Stem(c.heaven), Stem(c.earth))->chinese, c.name);
    }
}

TEST(Catalogue, IdsAndNamesAreUniqueAndEveryFormationHasARule) {
    std::set<std::string> ids, names, ruled;
    for (const rules::PalaceRule& r : rules::palaceRules()) ruled.insert(r.id);
    for (const rules::ChartRule& r : rules::chartRules()) ruled.insert(r.id);
    for (const CatalogueEntry& e : formationEntries()) {
        EXPECT_TRUE(std::regex_match(e.id, std::regex("[a-z_]+"))) << e.id;
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        // One Chinese name for several rows only where its nature depends on the place (门生宫 with
        // 吉门 and 凶门): the rows then form a group of that name.
        EXPECT_TRUE(names.insert(e.chinese).second || e.group == e.chinese) << e.chinese;
        EXPECT_FALSE(e.russian.empty() || e.meaning.empty() || e.rule.empty() || e.sources.empty()) << e.id;
        EXPECT_TRUE(ruled.count(e.id)) << "no rule detects " << e.id;
    }
    for (const std::string& id : ruled) EXPECT_TRUE(ids.count(id)) << "rule without an entry: " << id;
}

TEST(Catalogue, NamesAndGroupsAQueryMayUse) {
    EXPECT_EQ(formationByName("tian_dun"), formationByName("天遁"));
    EXPECT_FALSE(formationByName("天遁格").has_value());
    const struct {
        const char* group;
        std::size_t members;
    } kGroups[] = {{"九遁", 9}, {"三诈", 3}, {"五假", 5}, {"三奇得使", 3}, {"三奇入墓", 3}, {"门生宫", 2}, {"宫迫门", 2}, {"天网四张", 3}};
    for (const auto& g : kGroups) EXPECT_EQ(formationsNamed(g.group).size(), g.members) << g.group;
    EXPECT_TRUE(formationsNamed("nothing").empty());
    // Traditional spellings name the same formations and groups.
    const struct {
        const char* traditional;
        const char* simplified;
    } kSpellings[] = {{"青龍返首", "青龙返首"}, {"三詐", "三诈"}, {"飛鳥跌穴", "飞鸟跌穴"}, {"六儀擊刑", "六仪击刑"},
                      {"門迫", "门迫"}, {"五不遇時", "五不遇时"}};
    for (const auto& s : kSpellings) {
        EXPECT_FALSE(formationsNamed(s.simplified).empty()) << s.simplified;
        EXPECT_EQ(formationsNamed(s.traditional), formationsNamed(s.simplified)) << s.traditional;
    }
    // Every name of the catalogue, written in the traditional characters a practitioner may type.
    for (const CatalogueEntry& e : formationEntries()) {
        std::string traditional = e.chinese;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"龙", "龍"}, {"门", "門"}, {"诈", "詐"},
                                       {"时", "時"}, {"仪", "儀"}, {"击", "擊"}, {"飞", "飛"}, {"鸟", "鳥"}}) {
            for (size_t at = traditional.find(from); at != std::string::npos; at = traditional.find(from, at + to.size()))
                traditional.replace(at, from.size(), to);
        }
        const auto found = formationByName(traditional);
        ASSERT_TRUE(found.has_value()) << traditional;
        EXPECT_EQ(formationEntries()[*found].chinese, e.chinese);
    }
}

} // namespace
