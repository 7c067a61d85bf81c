// zorkan-cli: the command-line face of the calendar and chart cores.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/options.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    // Fully buffered, so that the usual output is written at the end, where a failure and its
    // reason are seen together.
    static char outputBuffer[1 << 20];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    zorkan::platform::useUtf8Console();
    // Arguments in UTF-8 on every system (on Windows from the UTF-16 command line).
    const std::vector<std::string> arguments = zorkan::platform::utf8Arguments(argc, argv);
    const int status = zorkan::cli::runCommandLine(
        zorkan::cli::Args(arguments.empty() ? arguments.begin() : arguments.begin() + 1, arguments.end()));
    // Output that could not be written (a full disk, a closed pipe) is a failure, not a success.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout) || !std::cout) {
        const int error = errno;
        if (!zorkan::cli::outputFailureReported())
            zorkan::cli::printError("cannot write standard output" + (error ? ": " + std::string(std::strerror(error)) : std::string()));
        return status == 0 ? 1 : status;
    }
    return status;
}
