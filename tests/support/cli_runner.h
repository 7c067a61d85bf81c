// Runs zorkan-cli as a user would, for the tests of its subcommands.
#pragma once

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace zorkan::test_support {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err; // cli(): standard error, kept apart from the output
};

// Runs a shell command line and gives its exit status and standard output.
inline CliRun runShell(const std::string& command) {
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

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path);

// Runs zorkan-cli with the arguments through the shell; standard output and standard error each
// in their own string. `input`, when given, is fed to standard input through printf (so "\\t" and
// "\\n" escapes work).
inline CliRun cli(const std::string& arguments, const std::string& input = "") {
    char errors[] = "/tmp/zorkan_cli_stderr_XXXXXX";
    const int fd = mkstemp(errors);
    if (fd < 0) return CliRun{};
    close(fd);
    std::string command = std::string("'") + ZORKAN_CLI_PATH + "' " + arguments + " 2>'" + errors + "'";
    if (!input.empty()) command = "printf '" + input + "' | " + command;
    CliRun r = runShell(command);
    r.err = readFile(errors);
    unlink(errors);
    return r;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream s;
    s << file.rdbuf();
    return s.str();
}

// The text split at LF (a CR before it stays in the line).
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The "key: value" lines of an output, by key (other lines are passed over).
inline std::map<std::string, std::string> keyValues(const std::string& text) {
    std::map<std::string, std::string> m;
    for (const std::string& line : lines(text)) {
        const auto colon = line.find(": ");
        if (colon != std::string::npos) m[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return m;
}

} // namespace zorkan::test_support
