// The instants on which the term-start searches are compared with the stepping reference: random
// moments of 1800-2200, and for one crossing in eight (drawn at random) a moment in the first minute
// of the term and one in the minute before it. Shared by the tests of FindTermStart and of the
// kept crossings, so that both cover the very same instants.
#pragma once

#include <random>
#include <vector>

#include "calendar/solar_terms.h"

namespace zorkan::test_support {

inline std::vector<double> termStartComparisonInstants() {
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> anyInstant(encodeDays({1800, 1, 1}), encodeDays({2200, 1, 1}));
    std::uniform_real_distribution<double> seconds(0, 59.999);
    std::vector<double> instants;
    for (int i = 0; i < 9000; ++i) instants.push_back(anyInstant(random));
    const std::vector<TermCrossing> crossings = termCrossingsInYears(1800, 2200).value();
    for (const TermCrossing& c : crossings) {
        if (random() % 8 != 0) continue;
        instants.push_back(c.instant.days + seconds(random) / 86400);
        instants.push_back(c.instant.days - seconds(random) / 86400);
    }
    return instants;
}

} // namespace zorkan::test_support
