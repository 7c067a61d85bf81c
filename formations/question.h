// Questions a chart is read for (求财, 婚姻, ...), each with its 用神: the symbols that stand for the
// matter, read from resources/questions.tsv (compiled in); and where those symbols stand on a chart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"

namespace zorkan::formations {

enum class UseKind { Door, Star, Deity, Stem, DayStem, HourStem, Horse };

struct UseSymbol {
    UseKind kind = UseKind::Door;
    int number = 0;       // Door 1..8, star home palace 1..9, heaven-ring Deity 1..8, Stem 1..10
    bool against = false; // the illness, the thief, the guilt: good when weak or empty
    std::string label;    // as the table writes it: 生门, 天芮, 六合, 戊, 日干, 时干, 马
};

struct Question {
    std::string id;      // ASCII: money, marriage, ...
    std::string russian; // Деньги
    std::string chinese; // 求财
    std::vector<UseSymbol> use;
    std::string judgement; // how the matter is judged, in Russian
    std::string sources;
};

// The questions, in the order of the file.
const std::vector<Question>& questions();
const Question* questionById(std::string_view id);

// One use symbol where it stands on a chart.
struct UsePlace {
    const UseSymbol* symbol = nullptr;
    int palace = 0; // 1..9
};
// Every place of the question's symbols on the chart, in the order of the symbols (a symbol the chart
// does not show, such as 时干 of a daily chart, has none). 甲 of a pillar counts as its decade's 仪.
std::vector<UsePlace> usePlaces(const Question& q, const Chart& chart, const FourPillars& pillars);
// The palaces of those places, each once, in the order first met.
std::vector<int> usePalaces(const std::vector<UsePlace>& places);

// The stem a pillar stands for on the plates: its own, or for 甲 the 仪 it hides under.
Stem plateStemOf(JiaZi pillar);

// The destiny year (年命) on the chart: the year's stem (甲 as its 仪) and the palace where it stands
// on the heaven plate (the lodged stem counts); palace 0 where the plate does not show it.
struct DestinyPlace {
    Stem stem;
    int palace = 0;
};
DestinyPlace destinyPlace(const Chart& chart, JiaZi destinyYear);

// The text of resources/questions.tsv as compiled in.
std::string_view questionsText();

} // namespace zorkan::formations
