// Choosing the time for a question: each stretch of a range scored by the state of the question's
// use palaces, with every point named, and the stretches ranked. A layer over the search: the
// search yields the stretches, the score reads each stretch's chart.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "formations/palace_state.h"
#include "formations/question.h"
#include "formations/search.h"

namespace zorkan::formations {

// Why a stretch earns or loses points.
enum class ScoreReason {
    GoodDoor,     // 開 休 生 in a use palace
    BadDoor,      // 伤 死 惊
    GoodStar,     // 辅 禽 心 (大吉), 冲 任 (小吉)
    BadStar,      // 蓬 芮 (大凶), 英 柱 (小凶)
    GoodDeity,    // 值符 太阴 六合 九地 九天
    BadDeity,     // 螣蛇 白虎 玄武
    GoodFormation,
    BadFormation,
    DoorVigour,   // the door's 旺相休囚死 in the season
    StarVigour,   // the star's 旺相休囚废
    Void,         // 空亡
    Tomb,         // 入墓: stem, door or star
    Punishment,   // 击刑
    MenPo,        // 门迫
    FuYin,        // 伏吟 of stars or doors, the whole chart
    FanYin,       // 反吟
};
// The reason's short name as the chart's terms give it: 吉门 凶门 吉星 凶星 吉神 凶神 吉格 凶格 门 星 空 墓
// 刑 门迫 伏吟 反吟.
std::string_view scoreReasonLabel(ScoreReason r);

struct ScorePoint {
    int palace = 0;     // 0: the whole chart
    ScoreReason reason;
    std::string detail; // the symbol or state: 開门, 天心, 旺, 天遁, 乙 ...
    int points = 0;
};

struct ChartScore {
    std::vector<int> palaces; // the use palaces scored, in the order first met
    std::vector<ScorePoint> points;
    int total = 0;
};

// The score of one chart for a question: the use palaces (only those in `palaces`, a bit set of
// palaces 1..9; 0 for any) and the whole chart's 伏吟 and 反吟. A palace holding only symbols
// against the asker counts the other way: weak or empty is good there.
ChartScore scoreChart(const Chart& chart, const FourPillars& pillars, const Question& question,
                      std::uint16_t palaces, SeasonRule season);

struct RankedStretch {
    CivilMinute start = 0;
    CivilMinute end = 0;
    ChartScore score;
};

struct RankRequest {
    ChartSettings settings;
    CivilDate from;
    CivilDate to;
    const Question* question = nullptr;
    std::uint16_t palaces = 0; // the directions asked; 0: any
    SeasonRule season = SeasonRule::MonthBranch;
};

struct RankCallbacks {
    std::function<void(double fraction)> onProgress;
    const std::atomic<bool>* cancel = nullptr;
};

// Every stretch of the range whose chart shows a use palace in the asked directions, in time order,
// with its score.
SearchOutcome scoreStretches(const RankRequest& request, const TzDatabase& tz, const RankCallbacks& callbacks,
                             std::vector<RankedStretch>& stretches);

// The n best, best first; equal scores in time order.
std::vector<RankedStretch> bestStretches(std::vector<RankedStretch> stretches, std::size_t n);

} // namespace zorkan::formations
