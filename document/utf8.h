// UTF-8 in both directions, the one codec of the program: the RTF reader and writer, the chart
// grid and the data files all go through it.
#pragma once

#include <string>
#include <string_view>

namespace zorkan::document {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Appends c (at most U+10FFFF) as one to four UTF-8 bytes.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes the code point that starts at byte i of text (i < size) and moves i past it. Only
// well-formed UTF-8 decodes: a stray or truncated byte, an overlong form, a surrogate (U+D800..
// U+DFFF) or a value above U+10FFFF gives U+FFFD and moves i by one byte.
inline char32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0; // the smallest value that needs this many bytes
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacementCharacter;
    }
    if (i + extra >= text.size()) {
        ++i;
        return kReplacementCharacter;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char cont = byte(i + k);
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return kReplacementCharacter;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return kReplacementCharacter;
    }
    i += extra + 1;
    return c;
}

// The whole text decoded as nextCodePoint does.
inline std::u32string decodeUtf8Text(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(nextCodePoint(text, i));
    return out;
}

// Bidirectional formatting characters, which would reorder the text around them: U+061C, U+200E,
// U+200F, U+202A..U+202E and U+2066..U+2069.
constexpr bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The text as every output of the program gives it: well-formed UTF-8, with U+FFFD for each byte
// that is no part of a well-formed sequence (as nextCodePoint decodes) and for each NUL; with
// `bidiControls` set, for each bidirectional formatting character too, so that it shows instead
// of reordering what follows. Text that needs no change comes back as it is.
inline std::string sanitizedUtf8(std::string_view text, bool bidiControls = false) {
    std::string out;
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = nextCodePoint(text, i);
        const bool bad = c == 0 || (c == kReplacementCharacter && !(i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) ||
                         (bidiControls && isBidiControl(c));
        if (bad && !changed) {
            out.assign(text.substr(0, start));
            changed = true;
        }
        if (!changed) continue;
        if (bad) {
            appendUtf8(out, kReplacementCharacter);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return changed ? out : std::string(text);
}

} // namespace zorkan::document
