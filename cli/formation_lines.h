// The formation lines zorkan-cli prints: a palace number (0 for the whole chart), then the Chinese
// names of the formations found there; the palace states and the question's use palaces; and the
// options that choose how a chart is read (--question, --season).
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/options.h"
#include "formations/detect.h"
#include "formations/palace_state.h"
#include "formations/question.h"

namespace zorkan::cli {

// The Chinese names of the set, in catalogue order, separated by spaces.
std::string formationNames(const formations::FormationSet& set);

// Every formation of the chart, one line per palace that has any ("9 天遁 三奇升殿"); a palace in a
// void ends its line with 空.
void printFormations(const Chart& chart, const FourPillars& pillars, std::ostream& out);
// The stem-over-stem reading of every palace ("9 丙加戊 飞鸟跌穴"), a lodged stem's reading second.
void printStemPairs(const Chart& chart, std::ostream& out);

// --question ID and --season month|term, for the subcommands that read a chart.
const OptionTable& readingOptions();
// The question asked, none without --question; an unknown id is a UsageError listing the ids.
const formations::Question* questionFrom(const Options& o);
formations::SeasonRule seasonFrom(const Options& o);

// One line per palace: "palace 8: door 生门 旺, star 天任 休, heaven 戊 长生, earth 庚 养 胎, 空, 马, 墓 戊,
// 刑 庚, 门迫", then the destiny year's palace when one is chosen (item 1..60).
void printPalaceStates(const Chart& chart, const FourPillars& pillars, formations::SeasonRule season,
                       int destinyItem, std::ostream& out);
// "question: money 求财 Деньги", then "use: 生门 8, 戊 3" (a symbol the chart does not show: "-").
void printQuestion(const formations::Question& q, const Chart& chart, const FourPillars& pillars, std::ostream& out);

} // namespace zorkan::cli
