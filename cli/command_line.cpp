#include "cli/command_line.h"

#include <algorithm>
#include <iostream>

namespace zorkan::cli {

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> kCommands = {
        {calendarDescription, runCalendar}, {chartDescription, runChartCommand}, {dayDescription, runDayCommand},
        {termsDescription, runTerms},       {sunDescription, runSun},            {lunarDescription, runLunar},
        {tzDescription, runTz},             {zonesDescription, runZones},        {interpretDescription, runInterpretCommand},
        {findDescription, runFindCommand},
    };
    return kCommands;
}

std::string versionText() { return std::string("zorkan-cli ") + ZORKAN_VERSION + "\n"; }

std::string usageText() {
    std::string out = "usage: zorkan-cli COMMAND [OPTIONS]   (zorkan-cli COMMAND --help lists its options)\n"
                      "       zorkan-cli --version\n";
    size_t width = 0;
    for (const Subcommand& c : subcommands()) width = std::max(width, c.description().name.size());
    for (const Subcommand& c : subcommands()) {
        const CommandDescription& description = c.description();
        out += "  " + description.name + std::string(width - description.name.size() + 2, ' ') + description.summary + "\n";
    }
    return out;
}

namespace {

const Subcommand& findSubcommand(const std::string& name) {
    const auto& all = subcommands();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Subcommand& c) { return c.description().name == name; });
    if (found == all.end()) throw UsageError("unknown command '" + shown(name) + "' (see zorkan-cli --help)");
    return *found;
}

} // namespace

ParsedCommandLine parseCommandLine(const Args& args) {
    if (args.empty()) throw UsageError("no command (see zorkan-cli --help)");
    if (args[0] == "--help" || args[0] == "-h") throw HelpRequested{usageText()};
    if (args[0] == "--version") throw HelpRequested{versionText()};
    const CommandDescription& description = findSubcommand(args[0]).description();
    return ParsedCommandLine{&description, Options(Args(args.begin() + 1, args.end()), description)};
}

int runCommandLine(const Args& args) {
    if (args.empty()) {
        printError("no command");
        std::cerr << usageText();
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << usageText();
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << versionText();
        return 0;
    }
    try {
        const Subcommand& command = findSubcommand(args[0]);
        return command.run(Args(args.begin() + 1, args.end()));
    } catch (const UsageError& e) {
        printError(e.what());
        return 2;
    }
}

} // namespace zorkan::cli
