// The answers of one query over many moments: each distinct chart is laid out and read once per
// query, in a table keyed by what the chart and its reading depend on (the working pillar and the
// Ju, and the parts of the moment momentReads names), so that most moments cost the calendar alone.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formations/moment_chart.h"
#include "formations/query.h"

namespace zorkan::formations {

// The palaces of a chart that answer the query, read afresh: its facts in the palaces the query
// looks at, then the asked formations there. A query naming palaces looks at nothing else, and the
// whole chart answers no palace condition.
std::vector<PalaceMatch> answerOf(const FormationQuery& query, const Chart& chart, const FourPillars& pillars);

class QueryAnswers {
public:
    QueryAnswers(const FormationQuery& query, ChartFamily family);

    struct Answer {
        bool refused = false; // the build refuses the chart (no Ju or no pillar chosen)
        std::vector<PalaceMatch> matches;
    };
    // The answer of the moment's chart: from the table, or laid out by `charts` and read now.
    const Answer& at(const Moment& moment, const MomentCharts& charts);

    std::size_t distinctCharts() const { return answers_.size(); }

private:
    std::uint64_t keyOf(const Moment& moment) const;

    FormationQuery query_;
    MomentReads reads_;
    std::unordered_map<std::uint64_t, Answer> answers_;
    // The last answer given, for runs of moments with one chart.
    std::uint64_t lastKey_ = 0;
    const Answer* last_ = nullptr;
};

} // namespace zorkan::formations
