#include "formations/query_answers.h"

namespace zorkan::formations {

std::vector<PalaceMatch> answerOf(const FormationQuery& query, const Chart& chart, const FourPillars& pillars) {
    const std::uint16_t palaces = query.palaces ? query.palaces : kEveryPalace;
    const std::uint16_t read = query.hasPalaceConditions() ? palaces : kEveryPalaceAndWholeChart;
    const ChartFacts facts = factsOf(chart, read);
    return matchQuery(query, facts,
                      query.formations.any() ? detectFormations(chart, facts, pillars, query.formations, read)
                                             : ChartFormations{});
}

QueryAnswers::QueryAnswers(const FormationQuery& query, ChartFamily family)
    : query_(query), reads_(momentReads(family, query.formations, query.notVoid)) {
    answers_.reserve(2048);
}

std::uint64_t QueryAnswers::keyOf(const Moment& moment) const {
    // One byte per part; a part not read stays 0. Items and indices are below 255.
    const ChartKey& k = moment.key;
    std::uint64_t key = static_cast<std::uint8_t>(k.pillarItem) | std::uint64_t{static_cast<std::uint8_t>(k.juItem)} << 8;
    if (reads_.day) key |= std::uint64_t{static_cast<std::uint8_t>(k.day.value() + 1)} << 16;
    if (reads_.dayDecade) key |= std::uint64_t{static_cast<std::uint8_t>(DecadeOf(jiaZiOf(k.day)))} << 24;
    if (reads_.term) key |= std::uint64_t{static_cast<std::uint8_t>(k.term.value())} << 32;
    if (reads_.month) key |= std::uint64_t{static_cast<std::uint8_t>(moment.pillars.month.value())} << 40;
    if (reads_.year) key |= std::uint64_t{static_cast<std::uint8_t>(moment.pillars.year.value())} << 48;
    return key | std::uint64_t{1} << 56; // never 0, the empty last key
}

const QueryAnswers::Answer& QueryAnswers::at(const Moment& moment, const MomentCharts& charts) {
    const std::uint64_t key = keyOf(moment);
    if (last_ && key == lastKey_) return *last_;
    const auto [it, added] = answers_.try_emplace(key);
    if (added) {
        const std::optional<Chart> chart = charts.chartOf(moment);
        if (chart) {
            it->second.matches = answerOf(query_, *chart, moment.pillars);
        } else {
            it->second.refused = true;
        }
    }
    lastKey_ = key;
    last_ = &it->second;
    return it->second;
}

} // namespace zorkan::formations
