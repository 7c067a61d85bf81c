// Inputs shared by the recomputation benchmarks: random moments of 1900-2100 and the Moscow
// settings every one of them runs with.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "calendar/calendar_state.h"

namespace zorkan::bench {

// `n` UTC instants (days) spread evenly at random over 1900-2100, the same for the same seed.
inline std::vector<double> randomInstants(std::size_t n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> days(encodeDays({1900, 1, 1}), encodeDays({2100, 1, 1}));
    std::vector<double> v(n);
    for (double& d : v) d = days(random);
    return v;
}

// Moscow with the longitude 37.37, in the family chooser's item `family`.
inline RecomputeInput moscowInput(int family, bool trueSolarTime = false) {
    RecomputeInput in;
    in.familyItem = family;
    in.settings.zoneName = "Europe/Moscow";
    in.settings.longitudeText = "37.37";
    in.settings.trueSolarTime = trueSolarTime;
    return in;
}

// The input's date and time set to the minute of `days`.
inline void setMoment(RecomputeInput& in, double days) {
    const DateTimeParts p = splitDays(days);
    in.date = p.date;
    in.time = TimeOfDay{p.time.hour, p.time.minute, 0, 0};
}

} // namespace zorkan::bench
