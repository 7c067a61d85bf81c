// Lines of a batch input (the moments of chart --moments, the questions of tz on standard input)
// read with bounded memory: a line longer than the limit is refused with its number instead of
// being held, and a read error is told apart from the end of the input.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zorkan::cli {

// Longest line of a batch input: a moment "YYYY-MM-DD HH:MM:SS" or a question
// "ZONE<TAB>YYYY-MM-DD HH:MM:SS" is well under it.
constexpr size_t kMaxBatchLineBytes = 64;

class LineReader {
public:
    // Reads up to n bytes into the buffer: the count, 0 at the end, -1 on an error (errno set).
    using Source = std::function<long(char* buffer, size_t n)>;
    explicit LineReader(Source source, size_t maxLineBytes = kMaxBatchLineBytes);
    // The lines of a file descriptor (read with read(2), EINTR retried).
    static LineReader ofDescriptor(int fd, size_t maxLineBytes = kMaxBatchLineBytes);
    // The lines of bytes held in memory (tests, fuzzing).
    static LineReader ofBytes(std::string_view bytes, size_t maxLineBytes = kMaxBatchLineBytes);

    enum class Status {
        Line,      // `line` holds the next line, without its line break and a CR before it
        End,       // the input ended (a last line without a line break was given as a Line)
        TooLong,   // line number() has more than the limit's bytes; reading stops
        ReadError, // the input could not be read; error() is the errno; reading stops
    };
    Status next(std::string& line);

    // The number of the line last given (or refused), from 1.
    int number() const { return number_; }
    int error() const { return error_; }

private:
    bool fill();

    Source source_;
    size_t maxLineBytes_;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
    int number_ = 0;
    int error_ = 0;
};

} // namespace zorkan::cli
