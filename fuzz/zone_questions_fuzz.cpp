// The questions of tz on standard input ("ZONE<TAB>YYYY-MM-DD HH:MM:SS" a line): any bytes. Each
// line gets one answer line, an overlong line ends the questions, and no answer carries a line
// break or grows without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "calendar/tzdb.h"
#include "cli/zone_questions.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorkan::cli;
    static const zorkan::TzDatabase tz = zorkan::TzDatabase::loadFolder(zorkan::fuzz::stagedTzdataFolder());
    LineReader lines = LineReader::ofBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t answers = 0;
    const int status = answerZoneQuestions(lines, tz, [&](const std::string& answer) {
        if (answer.find('\n') != std::string::npos || answer.size() > 1000) __builtin_trap();
        ++answers;
        return true;
    });
    if (status != 0 && status != 1) __builtin_trap();
    if (answers > size + 1) __builtin_trap(); // at most one answer a line
    return 0;
}
