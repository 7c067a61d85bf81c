// The lines of a batch input: bounded whatever the input, the same whatever the sizes of the reads,
// and a read error told apart from the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/line_reader.h"

namespace {

using namespace zorkan::cli;
using Status = LineReader::Status;

// The input read `piece` bytes at a time; every status and line until the reading stops.
std::vector<std::string> readAll(const std::string& input, size_t piece, bool failAtEnd = false) {
    size_t at = 0;
    LineReader reader([&](char* buffer, size_t n) -> long {
        if (at == input.size() && failAtEnd) {
            errno = EIO;
            return -1;
        }
        const size_t take = std::min({n, piece, input.size() - at});
        std::memcpy(buffer, input.data() + at, take);
        at += take;
        return static_cast<long>(take);
    });
    std::vector<std::string> out;
    std::string line;
    for (Status s = reader.next(line);; s = reader.next(line)) {
        if (s == Status::Line) out.push_back(line);
        if (s == Status::End) return out;
        if (s == Status::TooLong) out.push_back("too long at " + std::to_string(reader.number()));
        if (s == Status::ReadError) out.push_back("read error at " + std::to_string(reader.number()));
        if (s != Status::Line) return out;
    }
}

TEST(LineReader, LinesWhateverTheSizeOfTheReads) {
    const std::string limit(kMaxBatchLineBytes, 'x');
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF and a last line without a break", "a\r\n\nb", {"a", "", "b"}},
        {"a line at the limit, with CR LF", limit + "\r\n" + "c\n", {limit, "c"}},
        {"one byte over", "a\n" + limit + "y\nc\n", {"a", "too long at 2"}},
        {"one byte over without a break", limit + "y", {"too long at 1"}},
        {"endless", std::string(100000, '\0'), {"too long at 1"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(piece));
            EXPECT_EQ(readAll(c.input, piece), c.lines);
        }
    }
    EXPECT_EQ(readAll("a\nb", 3, true), (std::vector<std::string>{"a", "read error at 2"}));
}

TEST(MomentReader, MomentsRefusalsAndTheCountLimit) {
    MomentReader reader(LineReader::ofBytes("\xEF\xBB\xBF" "2021-03-21 15:30\n\n  \n2021-03-21 17:30:05\nbad\n"), "input");
    auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->line, 1);
    EXPECT_EQ(first->text, "2021-03-21 15:30");
    auto second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->line, 4);
    EXPECT_EQ(second->time.second, 5);
    EXPECT_THROW(reader.next(), UsageError);
    const std::string withNul("2021-03-21 15:30\0", 17);
    MomentReader nul(LineReader::ofBytes(withNul), "input");
    EXPECT_THROW(nul.next(), UsageError);
    std::string many;
    for (int i = 0; i <= kMaxBatchMoments; ++i) many += "2021-03-21 15:30\n";
    MomentReader limited(LineReader::ofBytes(many), "input");
    for (int i = 0; i < kMaxBatchMoments; ++i) ASSERT_TRUE(limited.next());
    try {
        limited.next();
        FAIL() << "no refusal";
    } catch (const Refusal& e) {
        EXPECT_EQ(std::string(e.what()), "more than 100000 moments (line 100001): split the list");
    }
}

} // namespace
