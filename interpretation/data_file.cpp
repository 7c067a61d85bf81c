#include "interpretation/data_file.h"

#include "document/utf8.h"

#include <algorithm>
#include <utility>

#include "chart/grid.h"
#include "document/file_io.h"

namespace zorkan {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Simple case folding of the cased scripts a key could plausibly use (Basic Latin, Latin-1, Greek,
// Cyrillic);
// every other character, the Chinese ones included, folds to itself.
char32_t foldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;             // À..Þ, not ×
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;          // Α..Ϋ
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                         // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                         // Ѐ..Џ
    return c;
}

// Folding keeps the UTF-8 length of every character it changes, so texts of different byte
// lengths never match.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    const std::u32string x = decodeUtf8(a);
    const std::u32string y = decodeUtf8(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (foldCase(x[i]) != foldCase(y[i])) return false;
    }
    return true;
}

// Whether a text holds a letter that folding could change or produce: ASCII letters, or the lead
// byte of a Latin-1, Greek or Cyrillic letter. A key without one equals only its own bytes.
bool hasCasedLetter(std::string_view s) {
    for (unsigned char ch : s) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == 0xC3 || (ch >= 0xCE && ch <= 0xD1))
            return true;
    }
    return false;
}

} // namespace

std::string unableToOpenMessage(const std::string& fileName, const std::string& reason) {
    return "Unable to open file " + document::printableName(fileName) + ": " + reason;
}

InterpretationFile InterpretationFile::fromText(std::string_view text) { return split(std::string(text)); }

InterpretationFile InterpretationFile::split(std::string bytes) {
    InterpretationFile file;
    // Invalid UTF-8, NUL bytes and bidirectional controls reach no output: each shows as U+FFFD.
    file.bytes_ = document::sanitizedUtf8(bytes, true);
    const std::string_view all = file.text();
    size_t start = all.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    // The next CR and the next LF, each searched again only once passed.
    size_t cr = all.find('\r', start);
    size_t lf = all.find('\n', start);
    while (start < all.size()) {
        const size_t end = std::min(cr, lf);
        if (end == std::string_view::npos) {
            file.lines_.push_back(Span{start, all.size() - start});
            break;
        }
        file.lines_.push_back(Span{start, end - start});
        start = end + 1;
        if (end == cr && lf == start) ++start; // CR LF ends one line
        if (cr != std::string_view::npos && cr < start) cr = all.find('\r', start);
        if (lf != std::string_view::npos && lf < start) lf = all.find('\n', start);
    }
    return file;
}

std::string_view InterpretationFile::line(size_t index) const {
    if (index >= lines_.size()) return {};
    return text().substr(lines_[index].from, lines_[index].length);
}

InterpretationFileLoad InterpretationFile::Load(const std::string& fileName) {
    InterpretationFileLoad result;
    document::FileContent content = document::readFileLimited(fileName, document::kMaxDataFileBytes);
    if (!content.bytes) {
        result.error = unableToOpenMessage(fileName, content.reason);
        return result;
    }
    result.file = split(std::move(*content.bytes));
    return result;
}

std::string_view InterpretationFile::TextFor(std::string_view key) const {
    const bool cased = hasCasedLetter(key);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view candidate = line(i);
        if (candidate != key && !(cased && equalIgnoringCase(candidate, key))) continue;
        return line(i + 1); // a key on the last line has no text: ""
    }
    return line(0); // an empty file has no line 0 either: ""
}

} // namespace zorkan
