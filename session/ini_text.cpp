#include "session/ini_text.h"

#include "document/utf8.h"

#include <algorithm>

namespace zorkan {
namespace {

#ifdef _WIN32
constexpr const char* kSystemLineEnd = "\r\n"; // as QSettings writes on Windows
#else
constexpr const char* kSystemLineEnd = "\n";
#endif

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The lines of a text, without their ends (CR LF, LF or CR).
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// QSettings keeps a UTF-16 unit per escape; one beyond the basic plane cannot come from a single
// escape, so a code unit is written as its UTF-8 form (a lone surrogate as U+FFFD).
void appendUnit(std::string& out, char32_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = document::kReplacementCharacter;
    document::appendUtf8(out, unit);
}

// Section headers and keys: "%XX" and "%UXXXX" escapes as QSettings writes them.
std::string unescapedKey(std::string_view key) {
    std::string out;
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '\\') {
            out += '/';
        } else if (key[i] == '%' && i + 5 < key.size() && key[i + 1] == 'U' &&
                   std::all_of(key.begin() + i + 2, key.begin() + i + 6, isHexDigit)) {
            char32_t c = 0;
            for (size_t k = i + 2; k < i + 6; ++k) c = c * 16 + hexValue(key[k]);
            appendUnit(out, c);
            i += 5;
        } else if (key[i] == '%' && i + 2 < key.size() && isHexDigit(key[i + 1]) && isHexDigit(key[i + 2])) {
            appendUnit(out, static_cast<char32_t>(hexValue(key[i + 1]) * 16 + hexValue(key[i + 2])));
            i += 2;
        } else {
            out += key[i];
        }
    }
    return out;
}

// A ";" outside quotes ends a value (what follows is a comment), as QSettings reads it.
std::string_view beforeComment(std::string_view raw) {
    bool inQuotes = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') ++i;
        else if (raw[i] == '"') inQuotes = !inQuotes;
        else if (raw[i] == ';' && !inQuotes) return raw.substr(0, i);
    }
    return raw;
}

} // namespace

IniText::IniText() : lineEnd_(kSystemLineEnd) {}

bool isDamagedIniText(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t at = i;
        const char32_t c = document::nextCodePoint(bytes, i);
        if (c == document::kReplacementCharacter && bytes.substr(at, 3) != "\xEF\xBF\xBD") return true; // no UTF-8
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (control && c != '\t' && c != '\r' && c != '\n') return true;
    }
    for (std::string_view raw : splitLines(bytes)) {
        const std::string_view line = trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line.find('=') != std::string_view::npos) continue;
        if (line.front() == '[' && line.back() == ']') continue;
        return true; // neither a section, a key=value line nor a comment
    }
    return false;
}

std::string unescapedIniValue(std::string_view raw) {
    raw = beforeComment(raw);
    // The reading of QSettings: blanks before a value and after an unquoted one are dropped; quotes
    // join; "," outside quotes separates the items of a list, which the text joins again by ",".
    std::string result;
    std::vector<std::string> items;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    size_t i = 0;
    size_t chopLimit = 0; // blanks before this point are part of the value (escaped or quoted)
    const auto skipBlanks = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    };
    const auto chopTrailingBlanks = [&] {
        while (result.size() > chopLimit && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
    };
    skipBlanks();
    while (i < raw.size()) {
        const char ch = raw[i];
        if (ch == '\\') {
            ++i;
            if (i >= raw.size()) break;
            const char e = raw[i++];
            static constexpr std::string_view kFrom = "abfnrtv\"?'\\";
            static constexpr std::string_view kTo = "\a\b\f\n\r\t\v\"?'\\";
            if (const size_t k = kFrom.find(e); k != std::string_view::npos) {
                result += kTo[k];
            } else if (e == 'x') {
                char32_t value = 0;
                const size_t digits = i;
                while (i < raw.size() && isHexDigit(raw[i])) value = ((value << 4) + hexValue(raw[i++])) & 0xFFFF;
                if (i > digits) appendUnit(result, value); // "\x" without a digit is dropped
            } else if (e >= '0' && e <= '7') {
                char32_t value = static_cast<char32_t>(e - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7') value = ((value << 3) + (raw[i++] - '0')) & 0xFFFF;
                appendUnit(result, value);
            } // any other escaped character is dropped
            chopLimit = result.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipBlanks();
            chopLimit = result.size();
        } else if (ch == ',' && !inQuotes) {
            if (!quoted) chopTrailingBlanks();
            isList = true;
            items.push_back(std::move(result));
            result.clear();
            chopLimit = 0;
            quoted = false;
            ++i;
            skipBlanks();
        } else {
            size_t j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && !(raw[j] == ',' && !inQuotes)) ++j;
            result.append(raw.substr(i, j - i));
            if (inQuotes) chopLimit = result.size();
            i = j;
        }
    }
    if (!quoted) chopTrailingBlanks();
    if (isList) {
        items.push_back(std::move(result));
        std::string joined;
        for (size_t k = 0; k < items.size(); ++k) joined += (k ? "," : "") + items[k];
        return joined;
    }
    // Stored variants: "@@" escapes a leading "@"; "@Invalid()" is no value.
    if (result.size() >= 2 && result[0] == '@' && result[1] == '@') return result.substr(1);
    if (result == "@Invalid()") return {};
    for (std::string_view prefix : {std::string_view("@ByteArray("), std::string_view("@String(")})
        if (result.size() > prefix.size() && result.compare(0, prefix.size(), prefix) == 0 && result.back() == ')')
            return result.substr(prefix.size(), result.size() - prefix.size() - 1);
    return result;
}

std::string escapedIniValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    if (!value.empty() && value[0] == '@') out += '@'; // not read as a stored variant
    for (size_t i = 0; i < value.size();) {
        const size_t at = i;
        const char32_t c = document::nextCodePoint(value, i);
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (escapeNextIfHex && c < 0x80 && isHexDigit(static_cast<char>(c))) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
        case '\0': out += "\\0"; escapeNextIfHex = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) {
                // Control characters escaped, DEL and the C1 range too: a file holding them raw would
                // read as damaged.
                out += "\\x";
                if (c >= 16) out += kHex[(c >> 4) & 15];
                out += kHex[c & 15];
                escapeNextIfHex = true;
            } else {
                // UTF-8 as it is; a byte that is no UTF-8 as U+FFFD
                const bool stray = c == document::kReplacementCharacter && value.substr(at, 3) != "\xEF\xBF\xBD";
                out.append(stray ? std::string_view("\xEF\xBF\xBD") : value.substr(at, i - at));
            }
        }
    }
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
    return out;
}

IniText IniText::parse(std::string_view bytes) {
    IniText ini;
    if (isDamagedIniText(bytes)) {
        ini.damaged_ = true;
        return ini;
    }
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    // A file keeps the line ends it was written with.
    if (const size_t end = bytes.find_first_of("\r\n"); end != std::string_view::npos)
        ini.lineEnd_ = bytes.substr(end, 2) == "\r\n" ? "\r\n" : bytes[end] == '\n' ? "\n" : "\r";
    ini.sections_.push_back(Section{});
    for (std::string_view raw : splitLines(bytes)) {
        const std::string_view line = trimmed(raw);
        Line kept{std::string(raw), {}, {}};
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            std::string name = unescapedKey(line.substr(1, line.size() - 2));
            if (name == "General") name.clear(); // QSettings' name for the keys outside a section
            ini.sections_.push_back(Section{std::move(name), {std::move(kept)}});
            continue;
        }
        const size_t equals = line.find('=');
        if (!line.empty() && line[0] != ';' && line[0] != '#' && equals != std::string_view::npos) {
            kept.key = unescapedKey(trimmed(line.substr(0, equals)));
            kept.value = unescapedIniValue(line.substr(equals + 1));
        }
        ini.sections_.back().lines.push_back(std::move(kept));
    }
    return ini;
}

const IniText::Section* IniText::find(std::string_view section) const {
    // The last section of the name: QSettings merges repeated sections, later keys winning.
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
        if (it->name == section) return &*it;
    return nullptr;
}

IniText::Section* IniText::find(std::string_view section) {
    return const_cast<Section*>(static_cast<const IniText*>(this)->find(section));
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (s->name != section) continue;
        for (auto line = s->lines.rbegin(); line != s->lines.rend(); ++line)
            if (!line->key.empty() && line->key == key) return line->value;
    }
    return std::nullopt;
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string raw = std::string(key) + '=' + escapedIniValue(value);
    // The last line of the key, wherever its section is repeated.
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (s->name != section) continue;
        for (auto line = s->lines.rbegin(); line != s->lines.rend(); ++line) {
            if (line->key != key) continue;
            line->raw = raw;
            line->value = std::string(value);
            return;
        }
    }
    Section* target = find(section);
    if (!target) {
        // A blank line between sections, as QSettings writes them.
        if (!sections_.empty()) {
            Section& last = sections_.back();
            if (!last.lines.empty() && !trimmed(last.lines.back().raw).empty()) last.lines.push_back(Line{});
        }
        sections_.push_back(Section{std::string(section), {Line{'[' + std::string(section) + ']', {}, {}}}});
        target = &sections_.back();
    }
    // Before the blank lines that close the section.
    auto at = target->lines.end();
    while (at != target->lines.begin() && std::prev(at)->key.empty() && trimmed(std::prev(at)->raw).empty()) --at;
    target->lines.insert(at, Line{raw, std::string(key), std::string(value)});
}

void IniText::clear() {
    sections_.clear();
    damaged_ = false;
    lineEnd_ = kSystemLineEnd;
}

std::string IniText::text() const {
    std::string out;
    for (const Section& s : sections_)
        for (const Line& line : s.lines) out += line.raw + lineEnd_;
    return out;
}

} // namespace zorkan
