// The calendar subcommands of zorkan-cli: calendar, terms, sun, lunar, tz, zones.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include "calendar/chinese_date.h"
#include "calendar/equation_of_time.h"
#include "calendar/lunar_date.h"
#include "calendar/solar_terms.h"
#include "calendar/sun.h"
#include "calendar/supported_range.h"
#include "calendar/tzdb.h"
#include "cli/batch.h"
#include "cli/chart_json.h"
#include "cli/options.h"
#include "cli/zone_questions.h"
#include "captions/calendar_captions.h"

#include <nlohmann/json.hpp>

namespace zorkan::cli {
namespace {

// The years the astronomy is asked about, and any finite Julian day.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr double kAnyNumber = std::numeric_limits<double>::max(); // the calendar refuses what it cannot compute

std::string pillarText(JiaZi k) { return std::to_string(k.value()) + " " + std::string(nameOf(k)); }

std::string spanText(const SignedSpan& s) { return s.signText() + s.magnitudeText(); }

std::string numberText(double v) {
    if (v == 0) v = 0; // no "-0"
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string juText(const std::optional<Ju>& ju) {
    if (!ju) return "none";
    return std::string(ju->polarity == Polarity::Yang ? "yang " : "yin ") + std::to_string(ju->number);
}

void key(const char* name, const std::string& value) { std::cout << name << ": " << value << "\n"; }

// A refusal of the computation: exit status 1.
int refuseRange(RangeRefusal refusal) { return refuse(std::string(commandLineText(refusal))); }

// --json: the calendar record; a refusal goes to standard error and nothing is written.
int calendarAsJson(const Options& o) {
    const CalendarRun run = calendarRunFromOptions(o);
    ChartSession session = run.session();
    auto result = recomputeRun(run, session);
    if (auto* message = std::get_if<std::string>(&result)) return refuse(*message);
    std::cout << jsonLine({{"calendar", calendarJson(run, std::get<RecomputeResult>(result))}});
    return 0;
}

int calendarBody(const Args& args) {
    const Options o(args, calendarDescription());
    if (o.has("json")) return calendarAsJson(o);
    const auto outcome = recomputeFromOptions(o);
    if (!outcome) return 1;
    const CalendarRun& run = outcome->run;
    const RecomputeResult& r = outcome->result;
    const CalendarState& s = r.state;
    const CalendarPublication& p = r.publish;
    key("civil_time", formatDateTime(s.civilTime.days));
    key("utc", formatDateTime(s.utcInstant.days));
    key("solar_time", formatDateTime(s.solarTime.days));
    key("zone_offset_minutes", numberText(s.zoneOffsetMinutes));
    key("longitude_offset", spanText(s.longitudeOffset));
    key("solar_correction", spanText(s.solarCorrection));
    key("solar_day_date", formatDate(s.solarDayDate));
    key("day_index", std::to_string(s.dayIndex.value()));
    key("hour_branch", std::to_string(s.hourBranch.value()) + " " + std::string(nameOf(s.hourBranch)));
    key("hour_pillar", pillarText(s.hourPillar()));
    key("day_pillar", pillarText(jiaZiOf(s.dayIndex)));
    key("month_pillar", pillarText(s.monthJiaZi));
    key("year_pillar", pillarText(s.yearJiaZi));
    key("solar_year", std::to_string(s.solarYear));
    key("term_index", std::to_string(s.termIndex.value()));
    key("term_name", std::string(nameOf(s.termIndex).chinese));
    key("term_start_utc", formatDateTime(s.termStart.days));
    key("status0", correctionStatusText(run.settings.session.solarTime));
    key("status2", p.pillarsText.value_or(""));
    key("family", std::to_string(run.settings.familyItem));
    key("yuan", s.yuan && p.yuan ? std::to_string(s.yuan->value()) : "none");
    key("ju", p.juChooserItem ? juText(s.ju) : "none");
    key("ju_item", p.juChooserItem ? std::to_string(*p.juChooserItem) : "none");
    key("working_pillar", p.pillarChooserItem ? pillarText(JiaZi(*p.pillarChooserItem)) : "none");
    key("solar_time_kind", s.equationOfTime ? "true" : "mean");
    key("equation_of_time", s.equationOfTime ? equationOfTimeText(*s.equationOfTime) : "none");
    const std::optional<LunarDate> lunar = outcome->session.lunarDate();
    key("lunar_date", lunar ? lunarDateNumbers(*lunar) : "none");
    key("lunar_leap_month", lunar ? (lunar->date.leap ? "yes" : "no") : "none");
    key("lunar_date_chinese", lunar ? lunarDateChinese(*lunar) : "none");
    if (run.place)
        key("place", run.place->englishLabel + " (" + run.place->zone + ", longitude " + run.place->longitudeSign +
                         run.place->longitudeText + ")");
    return 0;
}

int termsBody(const Args& args) {
    const Options o(args, termsDescription());
    if (!o.has("from") || !o.has("to")) throw UsageError("options --from and --to are required");
    const int from = o.integer("from", 0, kFirstYear, kLastYear);
    const int to = o.integer("to", 0, kFirstYear, kLastYear);
    if (from > to) throw UsageError("--from " + std::to_string(from) + " is after --to " + std::to_string(to));
    const TermClock clock = termClockOf(o);
    // Each crossing printed as it is found: an output that fails stops the search at once. The
    // crossings are kept as they are found, so the start of each term comes from its crossing
    // without a second search.
    TermCrossingCache kept;
    std::optional<RangeRefusal> refusal;
    bool written = true;
    const auto print = [&](const TermCrossing& c) {
        const double tenDaysLater = std::floor((c.instant.days + 10) * kMinutesPerDay) / kMinutesPerDay;
        const std::optional<UtcInstant> start = kept.termStart(UtcInstant(tenDaysLater), clock);
        if (!start) {
            refusal = RangeRefusal::InstantOutOfRange;
            return false;
        }
        written = emitLine(std::to_string(c.term.value()) + "\t" + formatDateTime(c.instant.days, true) + "\t" +
                           formatDateTime(start->days));
        return written;
    };
    const bool supported = visitTermCrossingsInYears(from, to, clock, print, &kept);
    if (!supported) return refuseRange(RangeRefusal::DateOutOfRange);
    if (refusal) return refuseRange(*refusal);
    if (!written) return 1;
    return 0;
}

int sunBody(const Args& args) {
    const Options o(args, sunDescription());
    o.required("jd");
    const double jd = *o.number("jd");
    if (!isSupportedDay(daysOfJulianDay(jd))) return refuseRange(RangeRefusal::InstantOutOfRange);
    const SunPosition sun = apparentSun(jd);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", sun.longitudeDeg);
    key("longitude", buf);
    std::snprintf(buf, sizeof buf, "%.10f", sun.radiusAu);
    key("radius", buf);
    return 0;
}

CivilDate requiredDate(const Options& o, const std::string& name) {
    o.required(name);
    return *o.date(name);
}

int lunarBody(const Args& args) {
    const Options o(args, lunarDescription());
    const CivilDate from = requiredDate(o, "from");
    const CivilDate to = requiredDate(o, "to");
    if (to < from) throw UsageError("--from " + formatDate(from) + " is after --to " + formatDate(to));
    if (!isSupportedDate(from) || !isSupportedDate(to)) return refuseRange(RangeRefusal::DateOutOfRange);
    for (int64_t d = daysFromCivil(from); d <= daysFromCivil(to); ++d) {
        const CivilDate date = civilFromDays(d);
        const std::optional<ChineseDate> c = chineseDateOf(date);
        if (!c) return refuseRange(RangeRefusal::DateOutOfRange);
        if (!emitLine(formatDate(date) + "\t" + std::to_string(c->month) + "\t" + (c->leap ? "L" : "-") + "\t" +
                      std::to_string(c->day)))
            return 1;
    }
    return 0;
}

int tzBody(const Args& args) {
    const Options o(args, tzDescription());
    if (auto zone = o.value("zone")) {
        // One question about one zone: only that zone's lines are read.
        const auto tz = zone->empty() ? loadTzDatabase(o) : loadZoneOfOptions(o);
        requireKnownZone(*tz, *zone);
        const WallClockAnswer answer = wallClockToUtc(*tz, *zone, o.required("local"));
        if (!answer.utc) return refuse(answer.refusal);
        key("utc", formatDateTime(answer.utc->days));
        return 0;
    }
    if (o.has("local")) throw UsageError("option --local needs --zone");
    const auto tz = loadTzDatabase(o);
    LineReader lines = LineReader::ofDescriptor(0);
    // One answer per question as it comes, for a program that asks line by line.
    return answerZoneQuestions(lines, *tz, [](const std::string& answer) {
        return emitLine(answer) && (outputFailureReported() || std::cout.flush());
    });
}

int zonesBody(const Args& args) {
    const Options o(args, zonesDescription());
    for (const std::string& name : loadTzDatabase(o)->names()) std::cout << name << "\n";
    return 0;
}

} // namespace

const CommandDescription& calendarDescription() {
    static const CommandDescription kDescription = [] {
        CommandDescription description{"calendar",
                                       "Recomputes the calendar of a moment as the main window does and prints key: value lines.",
                                       calendarOptionTable()};
        description.options.push_back(jsonOption());
        return description;
    }();
    return kDescription;
}

const CommandDescription& termsDescription() {
    static const CommandDescription kDescription{
        "terms",
        "Prints every solar-term crossing of the years: term index, UTC instant, term start found ten days later.",
        {{"from", OptionKind::Integer, "YEAR", "first year (required)", kFirstYear, kLastYear},
         {"to", OptionKind::Integer, "YEAR", "last year, not before --from (required)", kFirstYear, kLastYear},
         {"exact-terms", OptionKind::Flag, "", "crossings of the Sun in dynamical time (TT), as almanacs give them", 0, 0}}};
    return kDescription;
}

const CommandDescription& sunDescription() {
    static const CommandDescription kDescription{
        "sun",
        "Prints the Sun's apparent longitude (degrees) and radius (AU) at a Julian day (TT).",
        {{"jd", OptionKind::Number, "JD", "Julian day, a decimal number (required)", -kAnyNumber, kAnyNumber}}};
    return kDescription;
}

const CommandDescription& lunarDescription() {
    static const CommandDescription kDescription{
        "lunar",
        "Prints the Chinese month, leap mark and day of every date of the range.",
        {{"from", OptionKind::Date, "YYYY-MM-DD", "first date (required)", 0, 0},
         {"to", OptionKind::Date, "YYYY-MM-DD", "last date, not before --from (required)", 0, 0}}};
    return kDescription;
}

const CommandDescription& tzDescription() {
    static const CommandDescription kDescription{
        "tz",
        "Converts a wall-clock time of a zone to UTC; without --zone, lines ZONE<TAB>YYYY-MM-DD HH:MM:SS on stdin.",
        {{"zone", OptionKind::Text, "NAME", "time zone of the database", 0, 0},
         {"local", OptionKind::DateTime, "\"YYYY-MM-DD HH:MM:SS\"", "wall-clock time in the zone (with --zone)", 0, 0},
         {"tzdata", OptionKind::Text, "DIR", "folder (or file) of the time-zone sources (default: the program's own)", 0, 0}}};
    return kDescription;
}

const CommandDescription& zonesDescription() {
    static const CommandDescription kDescription{
        "zones",
        "Lists the zone names, then the link names, of the time-zone database.",
        {{"tzdata", OptionKind::Text, "DIR", "folder (or file) of the time-zone sources (default: the program's own)", 0, 0}}};
    return kDescription;
}

int runCalendar(const Args& args) { return guarded(calendarBody, args); }
int runTerms(const Args& args) { return guarded(termsBody, args); }
int runSun(const Args& args) { return guarded(sunBody, args); }
int runLunar(const Args& args) { return guarded(lunarBody, args); }
int runTz(const Args& args) { return guarded(tzBody, args); }
int runZones(const Args& args) { return guarded(zonesBody, args); }

} // namespace zorkan::cli
