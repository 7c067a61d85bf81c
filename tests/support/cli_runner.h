// Runs zorkan-cli as a user would, for the tests of its subcommands.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace zorkan::test_support {

struct CliRun {
    int status = -1;
    std::string out;
};

// Runs zorkan-cli with the arguments through the shell; standard error is folded into the output.
// `input`, when given, is fed to standard input through printf (so "\\t" and "\\n" escapes work).
inline CliRun cli(const std::string& arguments, const std::string& input = "") {
    std::string command = std::string("'") + ZORKAN_CLI_PATH + "' " + arguments + " 2>&1";
    if (!input.empty()) command = "printf '" + input + "' | " + command;
    CliRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

} // namespace zorkan::test_support
