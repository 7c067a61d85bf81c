#include "formations/question.h"
#include "formations/table_text.h"

#include <algorithm>
#include <stdexcept>

#include "formations/detect.h"
#include "formations/query.h"

namespace zorkan::formations {
namespace {

constexpr std::size_t kColumns = 6;
constexpr std::string_view kAgainst = "-";
constexpr std::string_view kDayStem = "日干";
constexpr std::string_view kHourStem = "时干";
constexpr std::string_view kHorse = "马";

std::optional<int> stemNamed(std::string_view name) {
    for (int s = Stem::kMin; s <= Stem::kMax; ++s) {
        if (nameOf(Stem(s)) == name) return s;
    }
    return std::nullopt;
}

UseSymbol symbolOf(std::string_view text) {
    UseSymbol u;
    if (text.substr(0, kAgainst.size()) == kAgainst) {
        u.against = true;
        text.remove_prefix(kAgainst.size());
    }
    u.label = std::string(text);
    if (text == kDayStem) {
        u.kind = UseKind::DayStem;
    } else if (text == kHourStem) {
        u.kind = UseKind::HourStem;
    } else if (text == kHorse) {
        u.kind = UseKind::Horse;
    } else if (const auto door = doorNamed(text)) {
        u.kind = UseKind::Door;
        u.number = *door;
    } else if (const auto star = starNamed(text)) {
        u.kind = UseKind::Star;
        u.number = *star;
    } else if (const auto deity = deityNamed(text)) {
        u.kind = UseKind::Deity;
        u.number = *deity;
    } else if (const auto stem = stemNamed(text)) {
        u.kind = UseKind::Stem;
        u.number = *stem;
    } else {
        throw std::logic_error("questions.tsv: unknown use symbol " + std::string(text));
    }
    return u;
}

// The compiled-in file is part of the program: a malformed line is a build defect, caught by the
// tests, and stops the program rather than hide a question.
std::vector<Question> parse(std::string_view text) {
    std::vector<Question> all;
    bool header = true;
    for (std::string_view line : splitFields(text, '\n')) {
        if (line.empty() || line.front() == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string_view> f = splitFields(line, '\t');
        if (f.size() != kColumns) throw std::logic_error("questions.tsv: wrong column count: " + std::string(line));
        Question q{std::string(f[0]), std::string(f[1]), std::string(f[2]), {}, std::string(f[4]), std::string(f[5])};
        for (std::string_view s : splitFields(f[3], ' ')) {
            if (!s.empty()) q.use.push_back(symbolOf(s));
        }
        if (q.use.empty()) throw std::logic_error("questions.tsv: no use symbol for " + q.id);
        all.push_back(std::move(q));
    }
    return all;
}

bool holdsStem(const PalaceRings& rings, int stem) {
    return (rings.heavenStem && rings.heavenStem->value() == stem) || (rings.lodgedStem && rings.lodgedStem->value() == stem);
}

// The family's finest pillar is the hour: only then does the chart know its hour stem.
bool knowsHour(ChartFamily f) {
    return f != ChartFamily::TaiYi && f != ChartFamily::YinYang && f != ChartFamily::Monthly && f != ChartFamily::Yearly;
}

} // namespace

const std::vector<Question>& questions() {
    static const std::vector<Question> kQuestions = parse(questionsText());
    return kQuestions;
}

const Question* questionById(std::string_view id) {
    for (const Question& q : questions()) {
        if (q.id == id) return &q;
    }
    return nullptr;
}

Stem plateStemOf(JiaZi pillar) {
    const Stem s = stemOf(pillar);
    return s.value() == 1 ? DecadeStem(DecadeOf(pillar)) : s;
}

std::vector<UsePlace> usePlaces(const Question& q, const Chart& chart, const FourPillars& pillars) {
    const ChartFacts facts = factsOf(chart);
    std::vector<UsePlace> places;
    for (const UseSymbol& u : q.use) {
        for (int p = 1; p <= 9; ++p) {
            const PalaceFacts& f = facts[static_cast<std::size_t>(p)];
            const PalaceRings& rings = chart.at(Palace(p));
            bool here = false;
            switch (u.kind) {
            case UseKind::Door: here = f.door == u.number; break;
            case UseKind::Star: here = (f.stars >> u.number) & 1u; break;
            case UseKind::Deity: here = f.deity == u.number; break;
            case UseKind::Stem: here = holdsStem(rings, u.number); break;
            case UseKind::DayStem: here = holdsStem(rings, plateStemOf(pillars.day).value()); break;
            case UseKind::HourStem:
                here = knowsHour(chart.family) && holdsStem(rings, plateStemOf(pillars.hour).value());
                break;
            case UseKind::Horse: here = rings.pillarHorse; break;
            }
            if (here) places.push_back({&u, p});
        }
    }
    return places;
}

DestinyPlace destinyPlace(const Chart& chart, JiaZi destinyYear) {
    DestinyPlace d{plateStemOf(destinyYear), 0};
    for (int p = 1; p <= 9 && !d.palace; ++p) {
        if (holdsStem(chart.at(Palace(p)), d.stem.value())) d.palace = p;
    }
    return d;
}

std::vector<int> usePalaces(const std::vector<UsePlace>& places) {
    std::vector<int> palaces;
    for (const UsePlace& u : places) {
        if (std::find(palaces.begin(), palaces.end(), u.palace) == palaces.end()) palaces.push_back(u.palace);
    }
    return palaces;
}

} // namespace zorkan::formations
