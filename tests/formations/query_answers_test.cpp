// The search's table of answers against the direct path, moment by moment: over a sampled decade,
// for every family and for queries that read every part of the moment (every formation, the void
// marks, the pillars' stems), the answer taken from the table, for the moment the search's stepping
// calendar gives, is the one read from the chart laid out afresh for that moment after the whole
// recomputation.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "calendar/tzdb.h"
#include "support/staged_tz.h"
#include "formations/query_answers.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

const TzDatabase& tz() { return stagedTz(); }

std::string text(const std::vector<PalaceMatch>& matches) {
    std::string s;
    for (const PalaceMatch& m : matches) s += std::to_string(m.palace) + ":" + m.formations.to_string() + " ";
    return s;
}

FormationSet every() {
    FormationSet all;
    for (std::size_t i = 0; i < formationEntries().size(); ++i) all.set(i);
    return all;
}

struct NamedQuery {
    const char* name;
    FormationQuery query;
};

std::vector<NamedQuery> queries() {
    std::vector<NamedQuery> q;
    q.push_back({"every formation, whole chart too", {}});
    q.back().query.formations = every();
    q.push_back({"every formation, south, not void", {}});
    q.back().query.formations = every();
    q.back().query.palaces = 1u << 9;
    q.back().query.notVoid = true;
    q.push_back({"palaces not void, without 门迫", {}});
    q.back().query.notVoid = true;
    q.back().query.notMenPo = true;
    // Formations over the stems of the day, month and year pillars alone.
    q.push_back({"stems over the pillars", {}});
    for (const char* id : {"fei_gan_ge", "sui_ge", "yue_ge", "ri_ge", "bei_ge", "tianwang_sizhang"})
        q.back().query.formations.set(*formationByName(id));
    return q;
}

// The chart of each moment as the main window makes it: the whole recomputation, the choosers it
// publishes carried from one moment to the next, the layout.
class DirectCharts {
public:
    explicit DirectCharts(const ChartSettings& settings) : session_(tz()) {
        session_.setFamilyItem(settings.familyItem);
        session_.setSettings(settings.session);
    }
    std::optional<MomentChart> at(CivilMinute minute) {
        const DateTimeParts parts = partsOf(minute);
        session_.setMoment(parts.date, parts.time);
        const RecomputeResult calendar = session_.recompute();
        if (calendar.error) return std::nullopt;
        choices_ = ChartSession::chosenAfter(calendar, choices_);
        std::optional<Chart> chart = session_.layout(choices_);
        if (!chart) return std::nullopt;
        const FourPillars pillars = chartPillars(session_.state(), *chart);
        return MomentChart{std::move(*chart), pillars, {}, 0, 0};
    }

private:
    ChartSession session_;
    ChartChoices choices_;
};

TEST(QueryAnswers, TheTableAnswersAsTheChartLaidOutForEachMoment) {
    const CivilMinute first = civilMinuteOf({2020, 1, 1});
    const CivilMinute last = civilMinuteOf({2029, 12, 31});
    for (int family = 0; family < kChartFamilyCount; ++family) {
        ChartSettings settings;
        settings.familyItem = family;
        settings.session.solarTime.zoneName = "Europe/Moscow";
        settings.session.solarTime.longitudeText = "37.37";
        for (const NamedQuery& q : queries()) {
            SCOPED_TRACE(std::to_string(family) + ": " + q.name);
            MomentCharts tableCharts(settings, tz());
            DirectCharts directCharts(settings);
            QueryAnswers table(q.query, tableCharts.family());
            // Random moments in time order (the charts carry their choosers from one to the next)
            // and, in between, runs of successive double hours.
            std::mt19937 random(static_cast<unsigned>(family * 31 + 7));
            std::uniform_int_distribution<CivilMinute> gap(1, 16 * kCivilDayMinutes);
            int compared = 0;
            for (CivilMinute m = first; m < last; m += gap(random)) {
                for (int k = 0; k < 6; ++k, m += 120) {
                    const std::optional<Moment> moment = tableCharts.momentAt(m);
                    const std::optional<MomentChart> direct = directCharts.at(m);
                    const QueryAnswers::Answer* answer = moment ? &table.at(*moment, tableCharts) : nullptr;
                    const bool tableHasChart = answer && !answer->refused;
                    ASSERT_EQ(tableHasChart, direct.has_value()) << formatCivilMinute(m);
                    if (!direct) continue;
                    ASSERT_EQ(text(answer->matches), text(answerOf(q.query, direct->chart, direct->pillars)))
                        << formatCivilMinute(m);
                    ++compared;
                }
            }
            EXPECT_GT(compared, 1500);
        }
    }
}

} // namespace
