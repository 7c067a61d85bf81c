/*
 * Turns parsed command-line options into a moment and a settings value, then recomputes a chart
 * session from them. The work has two stages: calendarChoicesFromOptions checks and stores what
 * does not depend on the moment, and CalendarChoices::at adds the date, the time, the zone minutes
 * and the correction for one moment. Malformed option text throws UsageError, whereas a correction
 * that cannot be formed travels as settingsError, which the caller must test before it recomputes.
 * The time-zone database is shared through every stage, and a session refers to it without owning
 * it.
 */
#include "cli/calendar_options.h"

#include "captions/calendar_captions.h"
#include "cli/chart_output.h"
#include "cli/output.h"
#include "cli/place_option.h"
#include "cli/zone_options.h"
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace zorkan::cli {
namespace {

// The computer's wall clock in the units the settings use. The offset is UTC minus local, so a
// place three hours east of UTC has -180.
struct LocalNow {
    CivilDate date;
    TimeOfDay time;
    double utcMinusLocalMinutes;
};

LocalNow localNow() {
    const platform::LocalClock clock = platform::localClockNow();
    const std::tm& local = clock.local;
    LocalNow n;
    // std::tm counts years from 1900 and months from 0: tm_year 125 with tm_mon 0 is January 2025.
    n.date = CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    n.time = TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, 0};
    // The platform gives local minus UTC in seconds, so the sign is turned: 10800 becomes -180.
    // The cast comes before the division so that part of a minute is not cut off here.
    n.utcMinusLocalMinutes = -static_cast<double>(clock.utcOffsetSeconds) / 60;
    return n;
}

// Rounds to a whole minute, because the settings hold the zone minutes as text: -180.0 becomes
// "-180". With no decimals printed, the locale's decimal sign cannot get into the text.
std::string formatMinutes(double minutes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", minutes);
    return buf;
}

} // namespace

const char* const kCorrectionRefusal = kInvalidTimeCommandLine;

const OptionTable& calendarOptionTable() {
    // Built on the first call and handed out by reference, so a command that adds options of its
    // own must work on a copy. The last two numbers of a row are the integer range, used here by
    // family alone; text options are checked later, in calendarChoicesFromOptions. The "0..7" in
    // the help is typed by hand and has to follow kChartFamilyCount.
    static const OptionTable kTable = {
        {"date", OptionKind::Date, "YYYY-MM-DD", "civil date (required unless --now)", 0, 0},
        {"time", OptionKind::Time, "HH:MM[:SS]", "civil time of day (required unless --now)", 0, 0},
        {"now", OptionKind::Flag, "", "the computer's current date, time and zone offset", 0, 0},
        {"family", OptionKind::Integer, "0..7", "chart family, the item of the family chooser (default 0)", 0,
         kChartFamilyCount - 1},
        {"zone", OptionKind::Text, "NAME", "time zone of the database (Europe/Moscow); empty for none", 0, 0},
        {"zone-minutes", OptionKind::Text, "TEXT", "zone minutes, UTC minus local (-180); default from --zone", 0, 0},
        {"longitude", OptionKind::Text, "TEXT", "longitude D.MM, minutes after the point (default 0.0)", 0, 0},
        {"longitude-sign", OptionKind::Text, "TEXT", "\"-\" for west longitude (default +)", 0, 0},
        {"manual-correction", OptionKind::Text, "+HH:MM:SS", "solar-time correction typed by hand", 0, 0},
        {"tzdata", OptionKind::Text, "DIR", "folder (or file) of the time-zone sources (default: the program's own)", 0, 0},
        {"exact-terms", OptionKind::Flag, "", "solar terms at the Sun's moment in dynamical time (TT), as almanacs", 0, 0},
        {"true-solar-time", OptionKind::Flag, "",
         "true (apparent) solar time: the mean solar time plus the equation of time, for the hour and the day", 0, 0},
        {"place", OptionKind::Text, "NAME",
         "a city by its name, Russian or Latin (Novosibirsk, \"Springfield, Illinois\"): its zone and longitude", 0, 0},
    };
    return kTable;
}

TermClock termClockOf(const Options& o) {
    return o.has("exact-terms") ? TermClock::DynamicalTime : TermClock::Utc;
}

CalendarRun calendarRunFromOptions(const Options& o) {
    return calendarRunFromOptions(o, loadZoneOfOptions(o));
}

// The computer's clock is read first and explicit options then replace its parts. With --now
// --date 2024-05-01 the date is the one given and the time of day stays the computer's.
CalendarRun calendarRunFromOptions(const Options& o, std::shared_ptr<const TzDatabase> tz) {
    CivilDate date;
    TimeOfDay time;
    std::optional<double> machineOffset;
    std::optional<UtcInstant> utcNow;
    if (o.has("now")) {
        const LocalNow now = localNow();
        date = now.date;
        time = now.time;
        machineOffset = now.utcMinusLocalMinutes;
        // The same present moment as an instant in UTC, needed because localNow gives only local
        // fields, which cannot be carried to another zone by themselves.
        utcNow = utcOfUnixMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
    }
    if (auto d = o.value("date")) {
        auto parsed = parseIsoDate(*d);
        if (!parsed) throw UsageError("bad --date '" + shown(*d) + "': expected a date YYYY-MM-DD");
        date = *parsed;
    } else if (!o.has("now")) {
        throw UsageError("option --date is required (or --now)");
    }
    if (auto t = o.value("time")) {
        auto parsed = parseTimeOfDay(*t);
        if (!parsed) throw UsageError("bad --time '" + shown(*t) + "': expected a time HH:MM or HH:MM:SS");
        time = *parsed;
    } else if (!o.declares("time")) {
        time = kFirstDayChartTime; // a command of whole days: its first double hour
    } else if (!o.has("now")) {
        throw UsageError("option --time is required (or --now)");
    }
    // The database is moved into the choices, so from here on it is reached through choices.tz;
    // the parameter is empty.
    CalendarChoices choices = calendarChoicesFromOptions(o, std::move(tz));
    // Set afterwards because calendarChoicesFromOptions does not read --now. It remains in force
    // when --date or --time replaces the clock's values.
    choices.machineOffset = machineOffset;
    // A date or time typed by the user is already meant on the chosen zone's clock, so the shift
    // is made only when both came from the computer.
    if (utcNow && !o.has("date") && !o.has("time")) {
        // "Now" is the current instant on the chosen zone's clock, which need not be the computer's.
        SessionSettings chosen;
        chosen.solarTime.zoneName = choices.settings.session.solarTime.zoneName;
        // The fallback is evaluated even when --zone-minutes is given. The dereference holds
        // because machineOffset is set in the same branch as utcNow.
        chosen.solarTime.zoneMinutesText = o.value("zone-minutes").value_or(formatMinutes(*machineOffset));
        const DateTimeParts now =
            nowOnChosenClock(*choices.tz, chosen, *utcNow, CivilInstant(encodeDays(date, time)));
        date = now.date;
        time = now.time;
    }
    return choices.at(date, time);
}

CalendarChoices calendarChoicesFromOptions(const Options& o, std::shared_ptr<const TzDatabase> tz) {
    CalendarChoices choices;
    choices.tz = std::move(tz);
    choices.settings.familyItem = o.integer("family", 0, 0, kChartFamilyCount - 1);
    // The choosers, where the command has them; unless given, what the recomputation publishes.
    if (o.has("pillar")) choices.settings.pillarItem = o.integer("pillar", 0, 0, 60);
    if (o.has("ju")) choices.settings.juItem = o.integer("ju", 0, 0, 18);
    choices.settings.destinyItem = o.integer("destiny", 0, 0, 60);

    SessionSettings& settings = choices.settings.session;
    settings.termClock = termClockOf(o);
    settings.rings = ringOptionsFrom(o);
    SolarTimeSettings& set = settings.solarTime;
    set.trueSolarTime = o.has("true-solar-time");
    const std::optional<NamedPlace> place = placeOfOptions(o);
    choices.place = place;
    set.zoneName = zoneOfOptions(o);
    // An empty name means that no zone was chosen and is accepted; only a real name is looked up.
    if (!set.zoneName.empty()) requireKnownZone(*choices.tz, set.zoneName);
    // The window counts a field that is no number as 0; a command line that says so is a mistake.
    set.longitudeText = place ? place->longitudeText : o.value("longitude").value_or("0.0");
    if (!parseFixedNumber(set.longitudeText))
        throw UsageError("bad --longitude '" + shown(set.longitudeText) + "': expected degrees and minutes D.MM (37.37)");
    set.longitudeSignText = place ? place->longitudeSign : o.value("longitude-sign").value_or("+");
    if (place) settings.placeName = place->russianLabel;
    if (set.longitudeSignText != "+" && set.longitudeSignText != "-")
        throw UsageError("bad --longitude-sign '" + shown(set.longitudeSignText) + "': expected + (east) or - (west)");
    if (auto minutes = o.value("zone-minutes")) {
        // Beyond a day is no zone.
        const auto m = parseFixedNumber(*minutes);
        if (!m) throw UsageError("bad --zone-minutes '" + shown(*minutes) + "': expected a number of minutes, UTC minus local (-180)");
        // The limit itself passes; only a larger distance from zero is refused, in either
        // direction.
        if (std::fabs(*m) > kMaxZoneMinutes)
            throw UsageError("bad --zone-minutes '" + shown(*minutes) + "': at most 1440 minutes either way");
        set.zoneMinutesText = *minutes;
        // Keeps CalendarChoices::at from replacing the typed minutes with those of the zone.
        choices.zoneMinutesGiven = true;
    }
    if (auto manual = o.value("manual-correction")) {
        const std::string& m = *manual;
        // The emptiness test must come first, since the next ones read m[0]. For "+00:12:30" the
        // sign is accepted and "00:12:30" goes to the clock parser.
        if (m.empty() || (m[0] != '+' && m[0] != '-') || !parseClockSeconds(m.substr(1)))
            throw UsageError("bad --manual-correction '" + shown(m) + "': expected +HH:MM:SS or -HH:MM:SS");
        set.manualCorrection = true;
        set.correctionSignText = m.substr(0, 1);
        set.correctionMagnitudeText = m.substr(1);
    }
    return choices;
}

// Works on a copy of the settings, so one CalendarChoices can serve a whole list of moments
// without one affecting the next.
CalendarRun CalendarChoices::at(CivilDate date, TimeOfDay time) const {
    CalendarRun run;
    run.tz = tz;
    run.date = date;
    run.time = time;
    run.place = place;
    SessionSettings settings = this->settings.session;
    SolarTimeSettings& set = settings.solarTime;
    // The order of preference is --zone-minutes, the named zone at this moment, then the
    // computer's offset. If none applies, the text keeps its default.
    if (!zoneMinutesGiven) {
        if (auto text = zoneMinutesText(*tz, set.zoneName, UtcInstant(encodeDays(date, time)))) {
            // As the settings window fills it on choosing a zone, here at the moment asked rather than now.
            set.zoneMinutesText = *text;
        } else if (machineOffset) {
            set.zoneMinutesText = formatMinutes(*machineOffset);
        }
    }
    // The settings window's rules before the first recomputation it triggers: the automatic
    // correction on its fields, then the correction fields taken on closing.
    CorrectionUpdate update = withAutomaticCorrection(std::move(settings));
    run.settingsError = update.error;
    // The whole value is copied first and its session part replaced after; the other way round the
    // corrected session would be overwritten.
    run.settings = this->settings;
    run.settings.session = withCorrectionFields(std::move(update.settings));
    return run;
}

// Only loads the choices. The caller still has to call recompute before it reads a result or
// builds.
ChartSession CalendarRun::session() const {
    ChartSession session(*tz);
    session.setMoment(date, time);
    session.setFamilyItem(settings.familyItem);
    session.setSettings(settings.session);
    return session;
}

std::optional<CalendarOutcome> recomputeFromOptions(const Options& options) {
    CalendarRun run = calendarRunFromOptions(options);
    if (run.settingsError) {
        printError(kCorrectionRefusal);
        return std::nullopt;
    }
    // Made before run is moved into the outcome. Moving the run hands over its shared pointer but
    // leaves the database where it is, so the session's reference stays good for as long as the
    // outcome holds the run.
    ChartSession session = run.session();
    CalendarOutcome outcome{std::move(run), std::move(session), {}};
    outcome.result = outcome.session.recompute();
    if (outcome.result.error) {
        const auto& refusal = outcome.result.rangeRefusal;
        printError(commandLineRefusalText(refusal, outcome.result.error));
        return std::nullopt;
    }
    return outcome;
}

} // namespace zorkan::cli
