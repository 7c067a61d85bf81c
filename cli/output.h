// What every subcommand writes: its output lines (a failed write stops it), one-line errors and
// warnings on standard error, and the exit status of a bad argument, a refusal or a help request.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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
