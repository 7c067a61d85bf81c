// The moments of chart --moments as they are read from a file or a pipe: any bytes, in pieces of
// any size. Every line is a moment, a refusal naming its line, or the end; no line is held beyond
// the limit, and the moments given are valid dates and times.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "cli/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorkan::cli;
    if (size == 0) return 0;
    // The first byte sets the size of the pieces a read gives (a pipe gives what was written).
    const size_t piece = 1 + data[0] % 97;
    auto rest = std::make_shared<std::string_view>(reinterpret_cast<const char*>(data + 1), size - 1);
    LineReader lines([rest, piece](char* buffer, size_t n) -> long {
        const size_t take = std::min({n, piece, rest->size()});
        std::memcpy(buffer, rest->data(), take);
        rest->remove_prefix(take);
        return static_cast<long>(take);
    });
    MomentReader reader(std::move(lines), "standard input");
    try {
        while (const auto moment = reader.next()) {
            if (moment->text.size() > kMaxBatchLineBytes || moment->line < 1) __builtin_trap();
            if (moment->date.month < 1 || moment->date.month > 12 || moment->time.hour > 23) __builtin_trap();
        }
    } catch (const UsageError& e) {
        if (std::string_view(e.what()).size() > 1000) __builtin_trap(); // messages stay short
    } catch (const Refusal&) {
    }
    return 0;
}
