// The formations (格局) the program knows and the classical names of the 81 stem-over-stem pairs,
// read from resources/formations.tsv (compiled in): one entry per line, with its Chinese and
// Russian names, meaning, nature, the rule variant chosen and its sources.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/cycles.h"

namespace zorkan::formations {

enum class Nature { Favourable, Unfavourable, Mixed };

struct CatalogueEntry {
    std::string id;      // ASCII, e.g. "tian_dun", "pair_wu_bing"
    std::string chinese; // 天遁
    std::string russian; // Небесное сокрытие
    std::string meaning; // one line
    Nature nature = Nature::Favourable;
    std::string group;   // 九遁: a name several formations answer to together; may be empty
    std::string rule;    // the variant chosen (a pair: its steams.int key "戊加丙")
    std::string sources;
};

// A formation's place in formationEntries(); the detection reports formations by it.
using FormationIndex = std::size_t;
constexpr std::size_t kMaxFormations = 128;

// The formations, in the order of the file.
const std::vector<CatalogueEntry>& formationEntries();
// The stem-pair names, by heaven and earth stem (甲 has none: it hides under its 仪).
const CatalogueEntry* stemPairEntry(Stem heaven, Stem earth);

// The formation with this id or Chinese name.
std::optional<FormationIndex> formationByName(std::string_view name);
// The formations a query name stands for: every entry with that id or Chinese name, and every
// member of a group of that name (三奇得使, 九遁, 门生宫, ...). Empty for an unknown name.
std::vector<FormationIndex> formationsNamed(std::string_view name);

// The text of resources/formations.tsv as compiled in.
std::string_view catalogueText();

} // namespace zorkan::formations
