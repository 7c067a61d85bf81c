// What a search asks of a chart: formations (any of a list), palaces or directions, a door, star
// or deity in the palace, "not void", "not 门迫"; and the palaces of a chart that answer it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "formations/detect.h"

namespace zorkan::formations {

struct FormationQuery {
    FormationSet formations;   // any of these; none: the palace conditions alone decide
    std::uint16_t palaces = 0; // bit p for palace p; 0: any palace
    std::uint16_t doors = 0;   // bit d for Door d in the palace; 0: any
    std::uint16_t stars = 0;   // bit h for the star of home palace h in the palace; 0: any
    std::uint16_t deities = 0; // bit d for heaven-ring Deity d in the palace; 0: any
    bool notVoid = false;      // the palace carries neither the day's nor the pillar's void
    bool notMenPo = false;     // the palace's door does not press it (门迫)

    // Conditions on the palace itself; formations of the whole chart answer only a query without them.
    bool hasPalaceConditions() const;
    bool empty() const { return formations.none() && !hasPalaceConditions(); }
};

// One palace of a chart that answers the query (0: the whole chart), with the asked formations
// found there.
struct PalaceMatch {
    int palace = 0;
    FormationSet formations;
};
std::vector<PalaceMatch> matchQuery(const FormationQuery& query, const ChartFacts& facts,
                                    const ChartFormations& found);

// Names a query may use. Palaces: "1".."9" or the directions 北 东北 东 东南 南 西南 西 西北 (and
// 中 for 5). Doors: 休 生 伤 杜 景 死 惊 開 (also 开), with or without 门/門. Stars: 天蓬 .. 天英, or
// the second character alone. Deities: 值符 螣蛇 太阴 六合 白虎 玄武 九地 九天, or the earth ring's
// one-character labels. Traditional and simplified characters alike (傷 伤, 天衝 天冲, 騰蛇 腾蛇 螣蛇,
// 太陰 太阴): see foldedSpelling.
std::optional<int> palaceNamed(std::string_view name);
std::optional<int> doorNamed(std::string_view name);
std::optional<int> starNamed(std::string_view name);
std::optional<int> deityNamed(std::string_view name);

} // namespace zorkan::formations
