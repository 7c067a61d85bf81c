// The whole command line of zorkan-cli as a library: the list of subcommands, parsing without
// running (for tests and fuzzing), and the run itself.
#pragma once

#include <vector>

#include "cli/commands.h"
#include "cli/options.h"

namespace zorkan::cli {

struct Subcommand {
    const CommandDescription& (*description)();
    int (*run)(const Args& args);
};
// Every subcommand, in the order the usage lists them.
const std::vector<Subcommand>& subcommands();

// "zorkan-cli VERSION": the version the package carries (CMake's project version).
std::string versionText();

// The general usage: every subcommand with its summary.
std::string usageText();

struct ParsedCommandLine {
    const CommandDescription* description = nullptr;
    Options options;
};
// Finds the subcommand and parses its options (values checked, nothing computed). Throws
// UsageError for an unknown subcommand or a bad argument and HelpRequested for "--help".
ParsedCommandLine parseCommandLine(const Args& args);

// Runs the arguments after the program's name; returns the exit status. Messages go to standard
// error, results to standard output.
int runCommandLine(const Args& args);

} // namespace zorkan::cli
