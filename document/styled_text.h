// Styled text: paragraphs (one per line) made of runs of UTF-8 text that share one character
// style. The common form of a chart view, the twelve charts of a day and an interpretation, written
// out as RTF or plain text and read back from RTF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorkan::document {

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend constexpr bool operator==(Colour a, Colour b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    friend constexpr bool operator!=(Colour a, Colour b) { return !(a == b); }
};

// The chart font and its stand-ins, in order of preference: box drawing and ideographs are all
// full width in each of them, so the grid lines up whichever one a system has. On Windows its own
// CJK families follow SimHei (an optional font there, while SimSun and Microsoft YaHei come with
// every Windows 10); Linux systems are not given their names, which fontconfig might alias to
// some other font. kChartFallbackFamily is the one the RTF files name beside SimHei.
inline constexpr std::string_view kChartFontFamily = "SimHei";
inline constexpr std::string_view kChartFallbackFamily = "WenQuanYi Zen Hei";
#ifdef _WIN32
inline constexpr std::string_view kChartFontFamilies[] = {kChartFontFamily, "SimSun", "Microsoft YaHei",
                                                          kChartFallbackFamily, "Noto Sans CJK SC"};
#else
inline constexpr std::string_view kChartFontFamilies[] = {kChartFontFamily, kChartFallbackFamily, "Noto Sans CJK SC"};
#endif

struct CharStyle {
    std::string family{kChartFontFamily};
    int halfPoints = 36; // font size in half points (RTF's unit): 36 = 18 pt
    bool bold = false;
    Colour colour;                    // font colour
    std::optional<Colour> background; // none: no background of its own
    friend bool operator==(const CharStyle& a, const CharStyle& b) {
        return a.family == b.family && a.halfPoints == b.halfPoints && a.bold == b.bold && a.colour == b.colour &&
               a.background == b.background;
    }
    friend bool operator!=(const CharStyle& a, const CharStyle& b) { return !(a == b); }
};

struct Run {
    std::string text; // UTF-8, no line breaks
    CharStyle style;
    friend bool operator==(const Run& a, const Run& b) { return a.text == b.text && a.style == b.style; }
};

enum class Alignment { Left, Centre, Right, Justify };

struct Paragraph {
    std::vector<Run> runs;
    Alignment alignment = Alignment::Left;
    // Exact line height in twips (1/20 pt); 0 lets the reader choose from the font.
    int lineHeightTwips = 0;
    // Kept on one page with the next paragraph (the lines of one chart are never split).
    bool keepWithNext = false;

    // Appends text in a style, merged into the last run when the style is the same.
    void append(std::string_view text, const CharStyle& style);
    std::string text() const; // the runs' text joined
    friend bool operator==(const Paragraph& a, const Paragraph& b) {
        return a.runs == b.runs && a.alignment == b.alignment && a.lineHeightTwips == b.lineHeightTwips &&
               a.keepWithNext == b.keepWithNext;
    }
};

struct StyledText {
    std::vector<Paragraph> paragraphs;

    // Each paragraph's text: the lines of the document.
    std::vector<std::string> lines() const;
    // Appends all paragraphs of another document (the twelve charts of a day, one after another).
    void append(const StyledText& other);
    friend bool operator==(const StyledText& a, const StyledText& b) { return a.paragraphs == b.paragraphs; }
};

} // namespace zorkan::document
