#include "cli/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace zorkan::cli {
namespace {
constexpr size_t kChunkBytes = 4096;
} // namespace

LineReader::LineReader(Source source, size_t maxLineBytes) : source_(std::move(source)), maxLineBytes_(maxLineBytes) {}

LineReader LineReader::ofDescriptor(int fd, size_t maxLineBytes) {
    return LineReader(
        [fd](char* buffer, size_t n) -> long {
            while (true) {
                const ssize_t got = ::read(fd, buffer, n);
                if (got < 0 && errno == EINTR) continue;
                return static_cast<long>(got);
            }
        },
        maxLineBytes);
}

LineReader LineReader::ofBytes(std::string_view bytes, size_t maxLineBytes) {
    auto rest = std::make_shared<std::string_view>(bytes);
    return LineReader(
        [rest](char* buffer, size_t n) -> long {
            const size_t take = std::min(n, rest->size());
            std::memcpy(buffer, rest->data(), take);
            rest->remove_prefix(take);
            return static_cast<long>(take);
        },
        maxLineBytes);
}

// Reads one more chunk behind what is left of the buffer; false at the end or on an error.
bool LineReader::fill() {
    if (ended_) return false;
    buffer_.erase(0, position_);
    position_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + kChunkBytes);
    const long got = source_(buffer_.data() + had, kChunkBytes);
    buffer_.resize(had + static_cast<size_t>(std::max(got, 0L)));
    if (got < 0) {
        error_ = errno ? errno : EIO;
        ended_ = true;
        return false;
    }
    if (got == 0) ended_ = true;
    return got > 0;
}

LineReader::Status LineReader::next(std::string& line) {
    if (stopped_) return error_ ? Status::ReadError : Status::End;
    // The line's bytes, its CR and its line break: the limit counts the line alone.
    const size_t most = maxLineBytes_ + 2;
    while (true) {
        const size_t searched = std::min(buffer_.size(), position_ + most);
        const size_t end = buffer_.find('\n', position_);
        if (end != std::string::npos && end < searched) {
            ++number_;
            line.assign(buffer_, position_, end - position_);
            position_ = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > maxLineBytes_) {
                stopped_ = true;
                return Status::TooLong;
            }
            return Status::Line;
        }
        if (buffer_.size() - position_ > maxLineBytes_ + 1) {
            ++number_;
            stopped_ = true;
            return Status::TooLong;
        }
        if (!fill()) {
            if (error_) {
                stopped_ = true;
                ++number_;
                return Status::ReadError;
            }
            if (position_ >= buffer_.size()) {
                stopped_ = true;
                return Status::End;
            }
            // A last line without a line break.
            ++number_;
            line.assign(buffer_, position_, std::string::npos);
            position_ = buffer_.size();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > maxLineBytes_) {
                stopped_ = true;
                return Status::TooLong;
            }
            return Status::Line;
        }
    }
}

} // namespace zorkan::cli
