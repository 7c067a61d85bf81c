#include "cli/output.h"

#include "document/file_io.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace zorkan::cli {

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
