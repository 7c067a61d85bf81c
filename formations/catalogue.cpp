#include "formations/catalogue.h"
#include "formations/table_text.h"
#include "formations/spelling.h"

#include <array>
#include <stdexcept>

namespace zorkan::formations {
namespace {

constexpr std::size_t kColumns = 9;
constexpr std::string_view kPairKind = "pair";
constexpr std::string_view kFormationKind = "formation";
constexpr std::string_view kPairJoin = "加"; // the steams.int key: heaven 加 earth

Nature natureOf(std::string_view text) {
    if (text == "favourable") return Nature::Favourable;
    if (text == "unfavourable") return Nature::Unfavourable;
    if (text == "mixed") return Nature::Mixed;
    throw std::logic_error("formations.tsv: unknown nature " + std::string(text));
}

std::optional<Stem> stemNamed(std::string_view name) {
    for (int s = Stem::kMin; s <= Stem::kMax; ++s) {
        if (nameOf(Stem(s)) == name) return Stem(s);
    }
    return std::nullopt;
}

struct Catalogue {
    std::vector<CatalogueEntry> formations;
    // Beside each formation: its Chinese name and group in the folded spelling names are looked up in.
    std::vector<std::string> foldedChinese;
    std::vector<std::string> foldedGroup;
    std::vector<CatalogueEntry> pairs;
    std::array<std::array<const CatalogueEntry*, 10>, 10> pairAt{}; // [heaven - 1][earth - 1]
};

// The compiled-in file is part of the program: a malformed line is a build defect, caught by the
// catalogue's tests, and stops the program rather than hide a formation.
Catalogue parse(std::string_view text) {
    Catalogue c;
    bool header = true;
    for (std::string_view line : splitFields(text, '\n')) {
        if (line.empty() || line.front() == '#') continue;
        if (header) { // the column names
            header = false;
            continue;
        }
        const std::vector<std::string_view> f = splitFields(line, '\t');
        if (f.size() != kColumns) throw std::logic_error("formations.tsv: wrong column count: " + std::string(line));
        CatalogueEntry e{std::string(f[0]), std::string(f[2]), std::string(f[3]), std::string(f[4]),
                         natureOf(f[5]),    std::string(f[6]), std::string(f[7]), std::string(f[8])};
        if (f[1] == kFormationKind) {
            c.formations.push_back(std::move(e));
        } else if (f[1] == kPairKind) {
            c.pairs.push_back(std::move(e));
        } else {
            throw std::logic_error("formations.tsv: unknown kind " + std::string(f[1]));
        }
    }
    if (c.formations.size() > kMaxFormations) throw std::logic_error("formations.tsv: too many formations");
    for (const CatalogueEntry& e : c.formations) {
        c.foldedChinese.push_back(foldedSpelling(e.chinese));
        c.foldedGroup.push_back(e.group.empty() ? std::string() : foldedSpelling(e.group));
    }
    for (const CatalogueEntry& e : c.pairs) {
        const std::size_t join = e.rule.find(kPairJoin);
        const auto heaven = join == std::string::npos ? std::nullopt : stemNamed(std::string_view(e.rule).substr(0, join));
        const auto earth =
            join == std::string::npos ? std::nullopt : stemNamed(std::string_view(e.rule).substr(join + kPairJoin.size()));
        if (!heaven || !earth) throw std::logic_error("formations.tsv: bad pair key " + e.rule);
        const CatalogueEntry*& slot = c.pairAt[heaven->value() - 1][earth->value() - 1];
        if (slot) throw std::logic_error("formations.tsv: pair given twice: " + e.rule);
        slot = &e;
    }
    return c;
}

const Catalogue& catalogue() {
    static const Catalogue kCatalogue = parse(catalogueText());
    return kCatalogue;
}

} // namespace

const std::vector<CatalogueEntry>& formationEntries() { return catalogue().formations; }

const CatalogueEntry* stemPairEntry(Stem heaven, Stem earth) {
    if (!heaven.valid() || !earth.valid()) return nullptr;
    return catalogue().pairAt[heaven.value() - 1][earth.value() - 1];
}

std::optional<FormationIndex> formationByName(std::string_view name) {
    // Chinese names in traditional or simplified characters alike.
    const std::string folded = foldedSpelling(name);
    const Catalogue& c = catalogue();
    for (FormationIndex i = 0; i < c.formations.size(); ++i) {
        if (c.formations[i].id == name || c.foldedChinese[i] == folded) return i;
    }
    return std::nullopt;
}

std::vector<FormationIndex> formationsNamed(std::string_view name) {
    // Chinese names and groups in traditional or simplified characters alike.
    const std::string folded = foldedSpelling(name);
    std::vector<FormationIndex> named;
    const Catalogue& c = catalogue();
    for (FormationIndex i = 0; i < c.formations.size(); ++i) {
        if (c.formations[i].id == name || c.foldedChinese[i] == folded ||
            (!c.formations[i].group.empty() && c.foldedGroup[i] == folded))
            named.push_back(i);
    }
    return named;
}

} // namespace zorkan::formations
