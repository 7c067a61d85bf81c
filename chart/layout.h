// Layouts of a chart: the rotating plate shared by seven families, with its rings and marks, and
// the daily 太乙 layout with its own marks.
#pragma once

#include "chart/chart.h"
#include "chart/ring_options.h"

namespace zorkan {

struct LayoutInput {
    ChartFamily family = ChartFamily::ChaiBu;
    JiaZi workingPillar{1};
    Ju ju;           // ignored by the 太乙 layout
    DayIndex day{0}; // the calendar's day pillar, for the day's void and horse
    SolarTerm term{1};
};

// Earth and heaven plates, doors, stars (flying or turning by the options), deities, the lead
// message, voids, horses, both outer rings (the stem ring in the options' style), heaven gates
// and earth doorways. Every value is computed whatever the options show.
Chart layoutRotatingPlate(const LayoutInput& input, const RingOptions& options);

// The daily 太乙 chart of the working pillar (the chosen day): polarity from the term, daily
// doors by three-day groups, 太乙 stars by decade, day spirits, joy god, nobles and road voids.
Chart layoutTaiYi(const LayoutInput& input);

// "值符星 => K 值使門 => D", the lead star's and lead door's palaces.
std::string leadMessageOf(Palace leadStarPalace, Palace leadDoorPalace);

} // namespace zorkan
