#include "cli/options.h"

#include "cli/chart_output.h"
#include "datafiles/data_files.h"
#include "document/file_io.h"
#include "places/gazetteer.h"
#include "platform/clock.h"
#include "captions/calendar_captions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <chrono>
#include <iostream>
#include <limits>

namespace zorkan::cli {
namespace {

struct LocalNow {
    CivilDate date;
    TimeOfDay time;
    double utcMinusLocalMinutes;
};

LocalNow localNow() {
    const platform::LocalClock clock = platform::localClockNow();
    const std::tm& local = clock.local;
    LocalNow n;
    n.date = CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    n.time = TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, 0};
    n.utcMinusLocalMinutes = -static_cast<double>(clock.utcOffsetSeconds) / 60;
    return n;
}

std::string formatMinutes(double minutes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", minutes);
    return buf;
}

} // namespace

void printError(const std::string& message) { std::cerr << "zorkan-cli: error: " << message << "\n"; }

void printWarning(const std::string& message) { std::cerr << "zorkan-cli: warning: " << message << "\n"; }

void warnOfSkippedDataFiles(const std::vector<std::string>& skipped) {
    for (const std::string& path : skipped)
        printWarning("skipped " + document::printableName(path) +
                     ": it lies in a shared folder and belongs to another user");
}

int refuse(const std::string& message) {
    printError(message);
    return 1;
}

namespace {
bool outputFailed = false;
} // namespace

bool emitLine(const std::string& line) { return emitText(line + '\n'); }

bool emitText(const std::string& text) {
    // The first line is flushed at once: an output that cannot take it is known before the rest
    // is computed, not after the first full buffer.
    static bool first = true;
    if (outputFailed) return false;
    errno = 0;
    if (std::cout << text && (!first || std::cout.flush())) {
        first = false;
        return true;
    }
    const int error = errno;
    if (!outputFailed) printError("cannot write standard output" + (error ? ": " + std::string(std::strerror(error)) : std::string()));
    outputFailed = true;
    return false;
}

bool outputFailureReported() { return outputFailed; }

const char* const kCorrectionRefusal = kInvalidTimeCommandLine;

std::string defaultTzdataFolder() {
    // Looked for once a run, so that a skipped folder is named once.
    static const std::string source = [] {
        std::vector<std::string> skipped;
        std::string found = findTzSource(processDataLocations(), &skipped);
        warnOfSkippedDataFiles(skipped);
        return found;
    }();
    return source;
}

std::string shown(const std::string& text) {
    constexpr size_t kShownBytes = 60;
    size_t cut = text.size();
    if (cut > kShownBytes) {
        cut = kShownBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // inside a character
    }
    std::string out;
    for (size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

namespace {

std::string rangeText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Why a value is not of its option's kind, or none when it is.
std::optional<std::string> valueProblem(const OptionDescription& description, const std::string& value) {
    switch (description.kind) {
    case OptionKind::Flag:
    case OptionKind::Text:
    case OptionKind::TextList:
        return std::nullopt;
    case OptionKind::Date:
        if (parseIsoDate(value)) return std::nullopt;
        return "expected a date YYYY-MM-DD";
    case OptionKind::Time:
        if (parseTimeOfDay(value)) return std::nullopt;
        return "expected a time HH:MM or HH:MM:SS";
    case OptionKind::DateTime:
        if (parseIsoDateTime(value)) return std::nullopt;
        return "expected \"YYYY-MM-DD HH:MM:SS\"";
    case OptionKind::Integer: {
        int n = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, n);
        if (ec == std::errc() && ptr == end && n >= description.low && n <= description.high) return std::nullopt;
        return "expected a whole number from " + rangeText(description.low) + " to " + rangeText(description.high);
    }
    case OptionKind::Number: {
        const auto n = parseFixedNumber(value); // finite numbers only
        if (n && *n >= description.low && *n <= description.high) return std::nullopt;
        if (description.low == -std::numeric_limits<double>::max() && description.high == std::numeric_limits<double>::max())
            return std::string("expected a decimal number");
        return "expected a decimal number from " + rangeText(description.low) + " to " + rangeText(description.high);
    }
    }
    return std::nullopt;
}

} // namespace

std::string helpText(const CommandDescription& description) {
    std::string out = "usage: zorkan-cli " + description.name + (description.options.empty() ? "" : " [OPTIONS]") + "\n";
    out += description.summary + "\n";
    if (description.options.empty()) return out;
    out += "options:\n";
    std::vector<std::string> heads;
    size_t width = 0;
    for (const OptionDescription& o : description.options) {
        heads.push_back("--" + o.name + (o.value.empty() ? "" : " " + o.value));
        width = std::max(width, heads.back().size());
    }
    for (size_t i = 0; i < heads.size(); ++i)
        out += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + description.options[i].help + "\n";
    out += "  --help" + std::string(width > 6 ? width - 6 + 2 : 2, ' ') + "this help\n";
    return out;
}

Options::Options(const Args& args, const CommandDescription& description) {
    for (const OptionDescription& option : description.options) declared_.insert(option.name);
    parse(args, description);
}

bool Options::declares(const std::string& name) const { return declared_.count(name) != 0; }

void Options::parse(const Args& args, const CommandDescription& description) {
    for (const std::string& a : args)
        if (a == "--help") throw HelpRequested{helpText(description)};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) throw UsageError("unexpected argument '" + shown(a) + "'");
        const std::string name = a.substr(2);
        const auto option = std::find_if(description.options.begin(), description.options.end(),
                                         [&](const OptionDescription& o) { return o.name == name; });
        if (option == description.options.end())
            throw UsageError("unknown option --" + shown(name) + " (see zorkan-cli " + description.name + " --help)");
        if (has(name) && option->kind != OptionKind::TextList) throw UsageError("option --" + name + " is given twice");
        if (option->kind == OptionKind::Flag) {
            flags_.insert(name);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value " + option->value);
        const std::string& value = args[++i];
        if (const auto problem = valueProblem(*option, value))
            throw UsageError("bad --" + name + " '" + shown(value) + "': " + *problem);
        if (option->kind == OptionKind::TextList) {
            lists_[name].push_back(value);
        } else {
            values_[name] = value;
        }
    }
}

bool Options::has(const std::string& name) const {
    return flags_.count(name) || values_.count(name) || lists_.count(name);
}

std::vector<std::string> Options::values(const std::string& name) const {
    const auto it = lists_.find(name);
    return it == lists_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> Options::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Options::required(const std::string& name) const {
    auto v = value(name);
    if (!v) throw UsageError("option --" + name + " is required");
    return *v;
}

int Options::integer(const std::string& name, int fallback, int lo, int hi) const {
    auto v = value(name);
    if (!v) return fallback;
    int n = 0;
    const char* end = v->data() + v->size();
    const auto [ptr, ec] = std::from_chars(v->data(), end, n);
    if (ec == std::errc() && ptr == end && n >= lo && n <= hi) return n;
    throw UsageError("bad --" + name + " '" + shown(*v) + "': expected a whole number from " + std::to_string(lo) +
                     " to " + std::to_string(hi));
}

std::optional<double> Options::number(const std::string& name) const {
    auto v = value(name);
    if (!v) return std::nullopt;
    return parseFixedNumber(*v);
}

std::optional<CivilDate> Options::date(const std::string& name) const {
    auto v = value(name);
    if (!v) return std::nullopt;
    return parseIsoDate(*v);
}

const OptionTable& calendarOptionTable() {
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

const OptionDescription& jsonOption() {
    static const OptionDescription kOption{"json", OptionKind::Flag, "",
                                           "JSON lines instead of text, one record each (zorkan-cli.schema.json)", 0, 0};
    return kOption;
}

TermClock termClockOf(const Options& o) {
    return o.has("exact-terms") ? TermClock::DynamicalTime : TermClock::Utc;
}

namespace {
std::string tzdataFolderOf(const Options& o) {
    if (auto folder = o.value("tzdata")) return *folder;
    return defaultTzdataFolder();
}
} // namespace

std::shared_ptr<const TzDatabase> loadTzDatabase(const Options& o) {
    const std::string folder = tzdataFolderOf(o);
    auto tz = std::make_shared<const TzDatabase>(TzDatabase::loadFolder(folder));
    if (tz->names().empty())
        throw UsageError("no time zones in the folder '" + shown(folder) +
                         "' (it should hold the IANA source files; see --tzdata)");
    return tz;
}

std::optional<NamedPlace> placeOfOptions(const Options& o) {
    const auto name = o.value("place");
    if (!name) return std::nullopt;
    for (const char* given : {"zone", "longitude", "longitude-sign"})
        if (o.has(given)) throw UsageError(std::string("--place gives the zone and the longitude: leave out --") + given);
    // One reading of the gazetteer per process, whichever part of the command asks.
    static std::map<std::string, NamedPlace> known;
    if (const auto found = known.find(*name); found != known.end()) return found->second;
    std::string error;
    const auto gazetteer = places::Gazetteer::load(findDataFile("places.tsv"), &error);
    if (!gazetteer) throw Refusal("cannot read the places: " + error);
    const places::Resolution r = gazetteer->resolve(*name);
    if (r.kind == places::Resolution::Kind::Unknown)
        throw UsageError("unknown place '" + shown(*name) +
                         "': give a city's name in Russian or Latin, or --zone and --longitude");
    if (r.kind == places::Resolution::Kind::Ambiguous) {
        constexpr size_t kListed = 8;
        std::string list;
        for (size_t i = 0; i < r.places.size() && i < kListed; ++i)
            list += (i ? "; " : "") + gazetteer->englishLabel(*r.places[i]);
        if (r.places.size() > kListed) list += "; and " + std::to_string(r.places.size() - kListed) + " more";
        throw UsageError("place '" + shown(*name) + "' is ambiguous: " + list +
                         " (add the country or region after a comma)");
    }
    const places::Place& p = *r.places[0];
    const places::LongitudeText longitude = places::longitudeText(p.longitude);
    NamedPlace named{p.zone, longitude.sign, longitude.text, gazetteer->englishLabel(p), gazetteer->russianLabel(p)};
    known.emplace(*name, named);
    return named;
}

namespace {
// The zone of --zone, or of --place.
std::string zoneOfOptions(const Options& o) {
    if (const auto place = placeOfOptions(o)) return place->zone;
    return o.value("zone").value_or("");
}
} // namespace

std::shared_ptr<const TzDatabase> loadZoneOfOptions(const Options& o) {
    const std::string zone = zoneOfOptions(o);
    if (zone.empty()) return std::make_shared<const TzDatabase>();
    auto tz = std::make_shared<const TzDatabase>(TzDatabase::loadZone(tzdataFolderOf(o), zone));
    // A name or folder that gives no such zone: the whole folder, to say which of the two is wrong.
    if (!tz->exists(zone)) requireKnownZone(*loadTzDatabase(o), zone);
    return tz;
}

void requireKnownZone(const TzDatabase& tz, const std::string& zone) {
    if (tz.exists(zone)) return;
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const size_t first = zone.find_first_not_of(" \t");
    const std::string trimmed =
        first == std::string::npos ? std::string() : zone.substr(first, zone.find_last_not_of(" \t") - first + 1);
    std::string message = "unknown time zone '" + shown(zone) + "'";
    for (const std::string& name : tz.names()) {
        if (lower(name) == lower(trimmed)) {
            message += " (did you mean " + name + "?)";
            break;
        }
    }
    throw UsageError(message + "; zorkan-cli zones lists the names");
}

CalendarRun calendarRunFromOptions(const Options& o) {
    return calendarRunFromOptions(o, loadZoneOfOptions(o));
}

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
    CalendarChoices choices = calendarChoicesFromOptions(o, std::move(tz));
    choices.machineOffset = machineOffset;
    if (utcNow && !o.has("date") && !o.has("time")) {
        // "Now" is the current instant on the chosen zone's clock, which need not be the computer's.
        SessionSettings chosen;
        chosen.solarTime.zoneName = choices.settings.solarTime.zoneName;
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
    choices.familyItem = o.integer("family", 0, 0, kChartFamilyCount - 1);

    SessionSettings& settings = choices.settings;
    settings.termClock = termClockOf(o);
    settings.rings = ringOptionsFrom(o);
    SolarTimeSettings& set = settings.solarTime;
    set.trueSolarTime = o.has("true-solar-time");
    const std::optional<NamedPlace> place = placeOfOptions(o);
    choices.place = place;
    set.zoneName = zoneOfOptions(o);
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
        if (std::fabs(*m) > kMaxZoneMinutes)
            throw UsageError("bad --zone-minutes '" + shown(*minutes) + "': at most 1440 minutes either way");
        set.zoneMinutesText = *minutes;
        choices.zoneMinutesGiven = true;
    }
    if (auto manual = o.value("manual-correction")) {
        const std::string& m = *manual;
        if (m.empty() || (m[0] != '+' && m[0] != '-') || !parseClockSeconds(m.substr(1)))
            throw UsageError("bad --manual-correction '" + shown(m) + "': expected +HH:MM:SS or -HH:MM:SS");
        set.manualCorrection = true;
        set.correctionSignText = m.substr(0, 1);
        set.correctionMagnitudeText = m.substr(1);
    }
    return choices;
}

CalendarRun CalendarChoices::at(CivilDate date, TimeOfDay time) const {
    CalendarRun run;
    run.tz = tz;
    run.date = date;
    run.time = time;
    run.familyItem = familyItem;
    run.place = place;
    SessionSettings settings = this->settings;
    SolarTimeSettings& set = settings.solarTime;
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
    run.settings = withCorrectionFields(std::move(update.settings));
    return run;
}

ChartSession CalendarRun::session() const {
    ChartSession session(*tz);
    session.setMoment(date, time);
    session.setFamilyItem(familyItem);
    session.setSettings(settings);
    return session;
}

std::optional<CalendarOutcome> recomputeFromOptions(const Options& options) {
    CalendarRun run = calendarRunFromOptions(options);
    if (run.settingsError) {
        printError(kCorrectionRefusal);
        return std::nullopt;
    }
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

int guarded(int (*body)(const Args&), const Args& args) {
    try {
        return body(args);
    } catch (const UsageError& e) {
        printError(e.what());
        return 2;
    } catch (const Refusal& e) {
        printError(e.what());
        return 1;
    } catch (const HelpRequested& help) {
        std::cout << help.text;
        return 0;
    }
}

} // namespace zorkan::cli
