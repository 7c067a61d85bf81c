// Parsing of "--name value" and "--flag" options from each subcommand's option table, which gives
// both the parsing (names, kinds, ranges) and the help.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calendar/instant.h"
#include "cli/commands.h"
#include "cli/output.h"

namespace zorkan::cli {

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

} // namespace zorkan::cli
