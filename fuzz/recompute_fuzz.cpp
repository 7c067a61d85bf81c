// The recomputation from the main and settings windows' texts through the chart build. Input:
// NUL-separated texts date, time, zone name, zone minutes, longitude, longitude sign, correction
// sign, correction magnitude, and a byte of switches (manual correction, family, ring options).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "calendar/calendar_state.h"
#include "calendar/solar_time.h"
#include "calendar/tzdb.h"
#include "chart/build.h"
#include "fuzz/fuzz_input.h"

namespace {

const zorkan::TzDatabase& database() {
    static const auto tz = std::make_unique<zorkan::TzDatabase>(
        zorkan::TzDatabase::loadFolder(zorkan::fuzz::stagedTzdataFolder()));
    return *tz;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorkan;
    const auto f = fuzz::fields(data, size, 10);
    const auto text = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
    const auto date = parseIsoDate(text(0));
    const auto time = parseTimeOfDay(text(1));
    if (!date || !time) return 0; // the editors hold only valid dates and times
    const std::string switches = text(8);
    const unsigned bits = switches.empty() ? 0u : static_cast<unsigned char>(switches[0]);

    RecomputeInput in;
    in.date = *date;
    in.time = *time;
    in.familyItem = static_cast<int>(bits % kChartFamilyCount);
    in.settingsKnown = true;
    SolarTimeSettings& set = in.settings;
    set.zoneName = text(2);
    set.zoneMinutesText = text(3);
    set.longitudeText = text(4);
    set.longitudeSignText = text(5);
    set.correctionSignText = text(6);
    set.correctionMagnitudeText = text(7);
    set.manualCorrection = bits & 0x80;
    set.trueSolarTime = switches.size() > 1 && (switches[1] & 1);

    // As the settings window applies itself before the recomputation it asks for.
    CalendarState previous;
    const AutomaticCorrection automatic = automaticCorrection(set);
    previous.zoneOffsetMinutes = automatic.zoneOffsetMinutes;
    if (automatic.correction) previous.solarCorrection = *automatic.correction;
    if (const auto seconds = parseClockSeconds(set.correctionMagnitudeText))
        previous.solarCorrection = SignedSpan{set.correctionSignText == "-" ? -1 : 1, *seconds};

    // The term crossings kept from earlier inputs must never change an answer.
    static TermCrossingCache keptCrossings;
    const RecomputeResult r = recomputeCalendar(in, previous, database());
    const RecomputeResult kept = recomputeCalendar(in, previous, database(), keptCrossings);
    if (kept.error != r.error || kept.state.termStart.days != r.state.termStart.days ||
        kept.state.termIndex != r.state.termIndex || kept.state.monthJiaZi != r.state.monthJiaZi ||
        kept.state.yearJiaZi != r.state.yearJiaZi || kept.publish.juChooserItem != r.publish.juChooserItem ||
        kept.publish.yuan != r.publish.yuan)
        __builtin_trap();
    if (r.error) return 0;

    BuildRequest request;
    request.family = static_cast<ChartFamily>(in.familyItem);
    request.pillarItem = r.publish.pillarChooserItem.value_or(0);
    request.juItem = r.publish.juChooserItem.value_or(0);
    request.destinyItem = static_cast<int>((bits >> 3) % 61);
    request.pillarsText = r.publish.pillarsText.value_or("");
    request.day = r.state.dayIndex;
    request.term = r.state.termIndex;
    request.options.outerStems = bits & 0x08;
    request.options.gates = bits & 0x10;
    request.options.flyStars = bits & 0x20;
    request.options.useDun = bits & 0x40;
    request.options.earthDeities = bits & 0x01;
    (void)buildChart(request);
    return 0;
}
