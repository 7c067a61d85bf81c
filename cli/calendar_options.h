// The calendar options shared by the calendar and chart subcommands, read straight into the
// settings value the windows share, and the recomputation they describe.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "calendar/calendar_state.h"
#include "calendar/tzdb.h"
#include "cli/option_table.h"
#include "cli/place_option.h"
#include "session/chart_session.h"
#include "session/settings.h"

namespace zorkan::cli {

// --exact-terms: the Sun of the terms in dynamical time (TT = UTC + ΔT), as almanacs give them.
TermClock termClockOf(const Options& options);

// The calendar options: --date --time [--now] [--exact-terms] --family --zone --zone-minutes --longitude
// --longitude-sign --manual-correction --tzdata [--true-solar-time] --place.
const OptionTable& calendarOptionTable();

// The moment and the settings the calendar options describe.
struct CalendarRun {
    std::shared_ptr<const TzDatabase> tz;
    CivilDate date;
    TimeOfDay time;
    // The family, the choosers, and the session's part as the settings window applies it at the
    // moment (zone minutes and correction formed), the ring flags included.
    Settings settings;
    bool settingsError = false; // the settings' correction could not be formed
    std::optional<NamedPlace> place;          // --place

    // A session of this run's choices over its database (which must outlive it).
    ChartSession session() const;
};
// The calendar options read once for any number of moments: everything but the moment itself,
// parsed straight into the settings value the windows share (with the choosers --ju, --pillar and
// --destiny where the command has them).
struct CalendarChoices {
    std::shared_ptr<const TzDatabase> tz;
    Settings settings;                 // the zone minutes and correction still to be formed at a moment
    bool zoneMinutesGiven = false;     // --zone-minutes: the same at every moment
    std::optional<double> machineOffset; // --now: the computer's offset, where no zone gives one
    std::optional<NamedPlace> place;     // --place

    // The run of one moment: the zone minutes at that moment (as the settings window fills them on
    // choosing a zone), then the settings window's correction rules.
    CalendarRun at(CivilDate date, TimeOfDay time) const;
};
// Reads every calendar option but --date, --time and --now (batch commands refuse those).
CalendarChoices calendarChoicesFromOptions(const Options& options, std::shared_ptr<const TzDatabase> tz);

// Reads the calendar options, then applies the settings window's correction rules to them.
CalendarRun calendarRunFromOptions(const Options& options);
// The same with a database already loaded (no --tzdata read).
CalendarRun calendarRunFromOptions(const Options& options, std::shared_ptr<const TzDatabase> tz);

struct CalendarOutcome {
    CalendarRun run;
    ChartSession session; // recomputed for the run
    RecomputeResult result;
};
// The settings' correction that could not be formed (a day or more), in the command line's words.
extern const char* const kCorrectionRefusal;

// The recomputation the calendar options describe. A refusal (of the settings' correction or of the
// recomputation) is printed by printError and gives none: the command then exits with 1.
std::optional<CalendarOutcome> recomputeFromOptions(const Options& options);

} // namespace zorkan::cli
