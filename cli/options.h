// Parsing of "--name value" and "--flag" options from each subcommand's option table, which gives
// both the parsing (names, kinds, ranges) and the help; the calendar options shared by the calendar
// and chart subcommands.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "calendar/calendar_state.h"
#include "calendar/tzdb.h"
#include "session/chart_session.h"
#include "cli/commands.h"

namespace zorkan::cli {

// Every error of the command line is one line on standard error, "zorkan-cli: error: <message>",
// in English: a bad argument gives exit status 2, a refusal (of the computation, of a file) 1.
void printError(const std::string& message);
// A warning (the command goes on): "zorkan-cli: warning: <message>" on standard error.
void printWarning(const std::string& message);
// Warns of data files and folders skipped because another user planted them in a shared folder.
void warnOfSkippedDataFiles(const std::vector<std::string>& skipped);
// A refusal: printed by printError; gives exit status 1.
int refuse(const std::string& message);

// A bad argument: printed by printError, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "--help" among a subcommand's arguments: its help is printed on standard output, exit status 0.
struct HelpRequested {
    std::string text;
};

// What an option's value must be. Values are checked when the arguments are parsed, so that a
// subcommand reads them already valid.
enum class OptionKind {
    Flag,     // no value
    Text,     // any text
    Date,     // YYYY-MM-DD
    Time,     // HH:MM or HH:MM:SS
    DateTime, // "YYYY-MM-DD HH:MM[:SS]"
    Integer,  // whole number in [low, high]
    Number,   // decimal number with "." in [low, high]
    TextList, // any text; the option may be given several times
};

struct OptionDescription {
    std::string name;    // without the leading "--"
    OptionKind kind = OptionKind::Flag;
    std::string value;   // how the help shows the value ("YYYY-MM-DD"); empty for a flag
    std::string help;    // one line
    double low = 0;      // Integer and Number: the accepted range
    double high = 0;
};
using OptionTable = std::vector<OptionDescription>;

struct CommandDescription {
    std::string name;
    std::string summary; // one line
    OptionTable options;
};

// A text from the command line as a message shows it: at most a few dozen characters (cut at a
// character boundary, with the full length noted), control characters as '?'.
std::string shown(const std::string& text);

// The help of a subcommand: usage line, summary and every option with its value and meaning.
std::string helpText(const CommandDescription& description);

class Options {
public:
    // Parses against the subcommand's table: unknown options, missing or bad values and repeated
    // options are UsageErrors; "--help" anywhere is HelpRequested.
    Options(const Args& args, const CommandDescription& description);

    bool has(const std::string& name) const;
    // The subcommand's table names this option (given or not).
    bool declares(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    // Every value of a TextList option, in the order given.
    std::vector<std::string> values(const std::string& name) const;
    std::string required(const std::string& name) const;
    // Typed values of options whose kind was checked at parsing; the fallback when absent.
    int integer(const std::string& name, int fallback, int lo, int hi) const;
    std::optional<double> number(const std::string& name) const;
    std::optional<CivilDate> date(const std::string& name) const;

private:
    void parse(const Args& args, const CommandDescription& description);
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::set<std::string> declared_;
    std::map<std::string, std::vector<std::string>> lists_;
};

// --json: records of the schema shipped beside the program, one per line, instead of the text.
const OptionDescription& jsonOption();

// --exact-terms: the Sun of the terms in dynamical time (TT = UTC + ΔT), as almanacs give them.
TermClock termClockOf(const Options& options);

// The calendar options: --date --time [--now] [--exact-terms] --family --zone --zone-minutes --longitude
// --longitude-sign --manual-correction --tzdata [--true-solar-time] --place.
const OptionTable& calendarOptionTable();

// The whole time-zone database of --tzdata (or the default folder); a folder that gives no zone is
// refused.
std::shared_ptr<const TzDatabase> loadTzDatabase(const Options& options);
// What the calendar options need of it: nothing without --zone, else only that zone's lines. An
// unknown zone is refused as requireKnownZone does (or the folder, when it gives no zone at all).
std::shared_ptr<const TzDatabase> loadZoneOfOptions(const Options& options);
// Refuses a zone name the database does not know, suggesting a name that differs only in case or
// surrounding blanks.
void requireKnownZone(const TzDatabase& tz, const std::string& zone);

// --place NAME: the place of the gazetteer ("places.tsv" where the data files are found) that the
// name means, as its zone and longitude and its labels; none without the option. An unknown or
// ambiguous name (the candidates listed with their countries), or --place given with --zone or
// --longitude, is a UsageError; a gazetteer that cannot be read a Refusal.
struct NamedPlace {
    std::string zone;
    std::string longitudeSign;
    std::string longitudeText;
    std::string englishLabel; // "Novosibirsk, Russia"
    std::string russianLabel; // "Новосибирск, Россия", the captions' name of the place
};
std::optional<NamedPlace> placeOfOptions(const Options& options);

// The moment, family and settings the calendar options describe.
struct CalendarRun {
    std::shared_ptr<const TzDatabase> tz;
    CivilDate date;
    TimeOfDay time;
    int familyItem = 0;
    SessionSettings settings; // as the settings window applies them, the ring flags included
    bool settingsError = false; // the settings' correction could not be formed
    std::optional<NamedPlace> place;          // --place

    // A session of this run's choices over its database (which must outlive it).
    ChartSession session() const;
};
// The calendar options read once for any number of moments: everything but the moment itself.
struct CalendarChoices {
    std::shared_ptr<const TzDatabase> tz;
    int familyItem = 0;
    SessionSettings settings;          // the zone minutes and correction still to be formed at a moment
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

// The time-zone source where the program's data files are looked for (see findTzSource).
std::string defaultTzdataFolder();

// Writes one line of a command's output; a line that cannot be written (a full disk, a closed
// pipe) is printed as an error at once, with the system's reason, and gives false: the command
// stops there with exit status 1.
bool emitLine(const std::string& line);
// The same for text of whole lines (each ending in a line break), written as it is.
bool emitText(const std::string& text);
// Whether an output failure was already printed (main then does not print it again).
bool outputFailureReported();

// A refusal met deep in a command (a batch input that cannot be read, too many moments): printed by
// printError, exit status 1.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs a subcommand body, turning UsageError into exit status 2, Refusal into 1 and HelpRequested
// into its help.
int guarded(int (*body)(const Args&), const Args& args);

} // namespace zorkan::cli
