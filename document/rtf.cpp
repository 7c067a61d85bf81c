#include "document/rtf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "document/utf8.h"

namespace zorkan::document {
namespace {

constexpr std::string_view kChartFamily = kChartFontFamilies[0];
constexpr std::string_view kChartFallback = kChartFallbackFamily;
constexpr int kDefaultHalfPoints = 24; // RTF's size when a document names none
constexpr int kMaxHalfPoints = 3276;    // the largest size a reader takes (1638 pt)
constexpr char32_t kReplacement = kReplacementCharacter;


// ------------------------------------------------------------------------------------------
// Writer

void appendNumber(std::string& out, long value) {
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%ld", value);
    out.append(buf, static_cast<size_t>(n));
}

void appendControl(std::string& out, const char* word, long value) {
    out += '\\';
    out += word;
    appendNumber(out, value);
}

// \uN? for one UTF-16 code unit (N is signed 16-bit, as RTF reads it).
void appendUnit(std::string& out, unsigned unit) {
    appendControl(out, "u", static_cast<long>(static_cast<int16_t>(static_cast<uint16_t>(unit))));
    out += '?';
}

// Text in RTF: printable ASCII as is (\ { } escaped), a tab as \tab, everything else as \uN?.
void appendEscaped(std::string& out, std::string_view utf8) {
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = nextCodePoint(utf8, i);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c > 0xFFFF) {
            const char32_t v = c - 0x10000;
            appendUnit(out, 0xD800 + (v >> 10));
            appendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendUnit(out, c);
        }
    }
}

// A family as the font table can hold it: ';' ends an entry, and a control character (a tab
// would be written as \tab, which a font table does not read as text) is no part of a name, nor
// are blanks at its ends; a name left empty is read as the chart font, so it is written as that.
std::string writtenFamily(std::string name) {
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return c == ';' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
               name.end());
    // Blanks at either end: the reader drops them.
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
    return name.empty() ? std::string(kChartFamily) : name;
}

template <class T>
int indexOf(std::vector<T>& table, const T& value) {
    const auto it = std::find(table.begin(), table.end(), value);
    if (it != table.end()) return static_cast<int>(it - table.begin());
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
}

// Box-drawing characters (U+2500..U+257F) at byte i of UTF-8 text.
bool isBoxDrawing(std::string_view text, size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 &&
           (static_cast<unsigned char>(text[i + 1]) == 0x94 || static_cast<unsigned char>(text[i + 1]) == 0x95);
}

// A line of exact height is 1.2 em high, more than the glyphs of the frame reach: word processors put
// the baseline at about four fifths of the line, the vertical stroke runs from 0.92 em above the
// baseline to 0.12 em below it, so the strokes of two rows would not meet. In such a line the frame's
// characters are written a third larger and lowered by a sixth of the em, so that their strokes
// cover the whole line whether the baseline sits at 75 % or 85 % of it (what the line does not hold
// is clipped, and the rows join); narrowed to 75 % they keep the width of one ideograph. A reader
// takes the size times the width scale as the character's size, which gives the run's size back.
constexpr int kFrameWidthPercent = 75;
long frameHalfPoints(int halfPoints) {
    const long taller = std::lround(halfPoints * 100.0 / kFrameWidthPercent);
    return taller <= kMaxHalfPoints ? taller : halfPoints; // beyond what a reader takes: as it is
}
long frameDropHalfPoints(int halfPoints) { return std::lround(halfPoints / 6.0); }

const char* alignmentWord(Alignment a) {
    switch (a) {
    case Alignment::Centre: return "\\qc";
    case Alignment::Right: return "\\qr";
    case Alignment::Justify: return "\\qj";
    case Alignment::Left: break;
    }
    return "\\ql";
}

} // namespace

namespace {

// The font and colour tables, each in order of first use.
struct RtfTables {
    std::vector<std::string> fonts;
    std::vector<Colour> colours;
    bool hasChartFamily = false;

    // Enters the fonts and colours of the text's runs.
    void enter(const StyledText& text) {
        for (const Paragraph& p : text.paragraphs) {
            for (const Run& run : p.runs) {
                indexOf(fonts, writtenFamily(run.style.family));
                indexOf(colours, run.style.colour);
                if (run.style.background) indexOf(colours, *run.style.background);
            }
        }
    }
    // SimHei's stand-in for the Latin and high-ANSI classes (box drawing, the ideographic space
    // and ASCII fall there in LibreOffice), where a system without SimHei would otherwise take a
    // proportional Western font and break the frame apart.
    void enterFallback() {
        hasChartFamily = std::find(fonts.begin(), fonts.end(), kChartFamily) != fonts.end();
        if (hasChartFamily) indexOf(fonts, std::string(kChartFallback));
    }
    long westernFont(const std::string& family) {
        return static_cast<long>(indexOf(fonts, family == kChartFamily ? std::string(kChartFallback) : family));
    }
};

void appendHeader(std::string& out, const RtfTables& tables) {
    const std::vector<std::string>& fonts = tables.fonts;
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (size_t f = 0; f < fonts.size(); ++f) {
        out += '{';
        appendControl(out, "f", static_cast<long>(f));
        out += "\\fnil\\fcharset134 ";
        appendEscaped(out, fonts[f]);
        // Alternatives for Word where a font is missing: each of the pair names the other.
        if (tables.hasChartFamily && (fonts[f] == kChartFamily || fonts[f] == kChartFallback)) {
            out += "{\\*\\falt ";
            out += fonts[f] == kChartFamily ? kChartFallback : kChartFamily;
            out += '}';
        }
        out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (const Colour& c : tables.colours) {
        appendControl(out, "red", c.red);
        appendControl(out, "green", c.green);
        appendControl(out, "blue", c.blue);
        out += ';';
    }
    out += "}\n";
}

void appendParagraphs(std::string& out, const StyledText& text, RtfTables& tables) {
    std::vector<std::string>& fonts = tables.fonts;
    std::vector<Colour>& colours = tables.colours;
    const auto westernFont = [&](const std::string& family) { return tables.westernFont(family); };
    for (const Paragraph& p : text.paragraphs) {
        out += "\\pard\\plain";
        out += alignmentWord(p.alignment);
        if (p.lineHeightTwips > 0) {
            appendControl(out, "sl", -static_cast<long>(p.lineHeightTwips)); // negative: exactly
            out += "\\slmult0";
        }
        if (p.keepWithNext) out += "\\keepn";
        // As written: runs that differ only in what a name loses are one. In a line of exact height
        // the box-drawing characters are pieces of their own, written taller (see kFrameScale).
        struct Piece {
            std::string_view text;
            CharStyle style;
            bool frame;
        };
        std::optional<std::pair<CharStyle, bool>> previous;
        const auto writePiece = [&](const Piece& piece) {
            if (previous && previous->first == piece.style && previous->second == piece.frame) {
                out.pop_back(); // the previous run's '}'
                appendEscaped(out, piece.text);
                out += '}';
                return;
            }
            previous = std::make_pair(piece.style, piece.frame);
            const CharStyle& s = piece.style;
            const std::string& family = s.family;
            const long font = indexOf(fonts, family);
            const long western = westernFont(family);
            out += '{';
            appendControl(out, "f", western);
            appendControl(out, "hich\\af", western);
            appendControl(out, "dbch\\af", font); // the run's family, for the ideographs
            appendControl(out, "loch\\f", western);
            if (piece.frame) {
                appendControl(out, "fs", frameHalfPoints(s.halfPoints));
                appendControl(out, "charscalex", kFrameWidthPercent);
                appendControl(out, "dn", frameDropHalfPoints(s.halfPoints));
            } else {
                appendControl(out, "fs", s.halfPoints);
            }
            if (s.bold) out += "\\b";
            appendControl(out, "cf", indexOf(colours, s.colour) + 1);
            if (s.background) {
                const long bg = indexOf(colours, *s.background) + 1;
                out += "\\chshdng0";
                appendControl(out, "chcbpat", bg);
                appendControl(out, "cb", bg);
            }
            out += ' ';
            appendEscaped(out, piece.text);
            out += '}';
        };
        for (const Run& run : p.runs) {
            CharStyle s = run.style;
            s.family = writtenFamily(s.family);
            if (p.lineHeightTwips <= 0 || frameHalfPoints(s.halfPoints) == s.halfPoints) {
                writePiece(Piece{run.text, s, false});
                continue;
            }
            const std::string_view text = run.text;
            size_t start = 0;
            bool frame = false;
            for (size_t i = 0; i < text.size();) {
                const bool box = isBoxDrawing(text, i);
                if (box != frame && i > start) {
                    writePiece(Piece{text.substr(start, i - start), s, frame});
                    start = i;
                }
                frame = box;
                i += box ? 3 : 1;
            }
            if (start < text.size()) writePiece(Piece{text.substr(start), s, frame});
        }
        out += "\\par\n";
    }
}

} // namespace

std::string writeRtf(const StyledText& text) {
    // Tables first: fonts in order of first use (the chart font when nothing is used), colours
    // likewise; colour index 0 is RTF's "auto", so the table starts at 1.
    RtfTables tables;
    tables.enter(text);
    if (tables.fonts.empty()) tables.fonts.emplace_back(kChartFamily);
    tables.enterFallback();
    std::string body;
    body.reserve(text.paragraphs.size() * 64 * 8);
    appendParagraphs(body, text, tables);
    std::string out;
    appendHeader(out, tables);
    return out + body + "}\n";
}

struct RtfStream::Tables : RtfTables {};

RtfStream::RtfStream() : tables_(std::make_unique<Tables>()) {}
RtfStream::~RtfStream() = default;

std::string RtfStream::paragraphs(const StyledText& text) {
    tables_->enter(text);
    tables_->enterFallback();
    std::string out;
    appendParagraphs(out, text, *tables_);
    return out;
}

std::string RtfStream::header() const {
    RtfTables tables = *tables_;
    if (tables.fonts.empty()) {
        tables.fonts.emplace_back(kChartFamily);
        tables.enterFallback();
    }
    std::string out;
    appendHeader(out, tables);
    return out;
}

std::string RtfStream::trailer() { return "}\n"; }

// ------------------------------------------------------------------------------------------
// Reader

namespace {

enum class Destination { Text, FontTable, ColourTable, Skip };

struct ReadState {
    Destination destination = Destination::Text;
    int font = -1; // index into the font table as numbered by \fN; -1 the default font
    int asianFont = -1; // \dbch\afN: the family of the run when given
    bool doubleByte = false; // after \dbch, until \hich or \loch
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    int colour = 0;     // colour table index, 0 auto
    int background = 0; // colour table index, 0 none
    int unicodeSkip = 1;
    Alignment alignment = Alignment::Left;
    int lineHeightTwips = 0;
    bool keepWithNext = false;
    int widthPercent = 100; // \charscalex: the size read is the font size times this
};

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool isSkippedDestination(std::string_view word) {
    static const char* const kSkipped[] = {
        "info",     "stylesheet", "pict",   "header",  "footer",      "headerl",  "headerr",     "headerf",
        "footerl",  "footerr",    "footerf", "object", "listtable",   "listoverridetable", "rsidtbl", "xmlnstbl",
        "fldinst",  "themedata",  "colorschememapping", "latentstyles", "datastore", "generator", "footnote",
        "filetbl",  "revtbl",     "nonshppict", "shp",  "author",      "operator", "title",       "subject"};
    for (const char* s : kSkipped)
        if (word == s) return true;
    return false;
}

class Reader {
public:
    explicit Reader(std::string_view rtf) : in_(rtf) {}

    RtfReadResult run() {
        RtfReadResult result;
        size_t start = 0;
        while (start < in_.size() && (in_[start] == ' ' || in_[start] == '\r' || in_[start] == '\n' || in_[start] == '\t'))
            ++start;
        if (in_.substr(start, 5) != "{\\rtf") {
            result.error = "нет заголовка RTF";
            return result;
        }
        pos_ = start;
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                flushPendingSurrogate();
                flushText();
                stack_.push_back(state_);
            } else if (c == '}') {
                ++pos_;
                flushPendingSurrogate();
                flushText();
                if (stack_.empty()) {
                    result.error = "лишняя закрывающая скобка";
                    return result;
                }
                const Destination leaving = state_.destination;
                state_ = stack_.back();
                stack_.pop_back();
                if (leaving == Destination::FontTable && state_.destination == Destination::FontTable) finishFont();
                if (stack_.empty()) {
                    closed_ = true;
                    break;
                }
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else if (c == '\r' || c == '\n') {
                ++pos_;
            } else {
                ++pos_;
                text(static_cast<unsigned char>(c));
            }
        }
        if (!closed_) {
            result.error = "документ RTF не закрыт";
            return result;
        }
        flushPendingSurrogate();
        if (!paragraph_.runs.empty()) endParagraph();
        result.text = std::move(doc_);
        return result;
    }

private:
    // A byte of text (not of a \u): in the text destination it is Windows-1252 (ASCII in practice).
    void text(unsigned char byte) {
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        char32_t c = byte;
        if (byte >= 0x80 && byte < 0xA0) c = kCp1252High[byte - 0x80];
        character(c, byte);
    }

    void character(char32_t c, int rawByte = -1) {
        flushPendingSurrogate();
        switch (state_.destination) {
        case Destination::Skip: return;
        case Destination::ColourTable:
            if (c == ';') {
                colours_.push_back(colourParts_); // an entry without parts is "auto"
                colourParts_.reset();
            }
            return;
        case Destination::FontTable:
            if (c == ';') finishFont();
            else if (rawByte != ' ' || !fontName_.empty()) appendUtf8(fontName_, c);
            return;
        case Destination::Text: appendUtf8(textBuffer_, c); return;
        }
    }

    void flushText() {
        if (textBuffer_.empty()) return;
        CharStyle style;
        const int number = state_.asianFont >= 0 ? state_.asianFont : state_.font < 0 ? defaultFont_ : state_.font;
        const auto font = fonts_.find(number);
        style.family = font != fonts_.end() ? font->second : std::string(kChartFamily);
        style.halfPoints = state_.widthPercent == 100
                               ? state_.halfPoints
                               : static_cast<int>(std::clamp(std::lround(state_.halfPoints * state_.widthPercent / 100.0),
                                                             1L, static_cast<long>(kMaxHalfPoints)));
        style.bold = state_.bold;
        style.colour = colourAt(state_.colour).value_or(Colour{});
        style.background = colourAt(state_.background);
        paragraph_.append(textBuffer_, style);
        textBuffer_.clear();
    }

    std::optional<Colour> colourAt(int index) const {
        if (index <= 0 || index >= static_cast<int>(colours_.size())) return std::nullopt;
        return colours_[static_cast<size_t>(index)]; // none for "auto"
    }

    void endParagraph() {
        flushText();
        paragraph_.alignment = state_.alignment;
        paragraph_.lineHeightTwips = state_.lineHeightTwips;
        paragraph_.keepWithNext = state_.keepWithNext;
        doc_.paragraphs.push_back(std::move(paragraph_));
        paragraph_ = Paragraph{};
    }

    void finishFont() {
        if (fontNumber_ >= 0 && !fontName_.empty()) {
            while (!fontName_.empty() && fontName_.back() == ' ') fontName_.pop_back();
            fonts_[fontNumber_] = fontName_;
        }
        fontName_.clear();
    }

    // A high surrogate not followed by its low half stands for U+FFFD.
    void flushPendingSurrogate() {
        if (pendingHigh_) {
            pendingHigh_ = 0;
            character(kReplacement);
        }
    }

    // \uN: N is a signed 16-bit code unit; a surrogate pair arrives as two of them.
    void unicode(long value) {
        const unsigned u = static_cast<unsigned>(value < 0 ? value + 65536 : value);
        if (u >= 0xD800 && u < 0xDC00) {
            flushPendingSurrogate();
            pendingHigh_ = static_cast<char16_t>(u);
        } else if (u >= 0xDC00 && u < 0xE000) {
            if (pendingHigh_) {
                const char32_t c = 0x10000 + ((static_cast<char32_t>(pendingHigh_) - 0xD800) << 10) + (u - 0xDC00);
                pendingHigh_ = 0;
                character(c);
            } else {
                character(kReplacement);
            }
        } else {
            character(u > 0x10FFFF ? kReplacement : static_cast<char32_t>(u));
        }
        skipping_ = state_.unicodeSkip;
    }

    void controlWord() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) { // a control symbol
            ++pos_;
            switch (c) {
            case '\\': case '{': case '}': text(static_cast<unsigned char>(c)); return;
            case '~': character(0x00A0); return;
            case '_': character(0x2011); return;
            case '-': return; // optional hyphen
            case '*': state_.destination = Destination::Skip; return;
            case '\r': case '\n': if (state_.destination == Destination::Text) endParagraph(); return;
            case '\'': {
                if (pos_ + 2 > in_.size()) return;
                const std::string hex(in_.substr(pos_, 2));
                pos_ += 2;
                char* end = nullptr;
                const long byte = std::strtol(hex.c_str(), &end, 16);
                if (end == hex.c_str() + 2) text(static_cast<unsigned char>(byte));
                return;
            }
            default: return;
            }
        }
        const size_t wordStart = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
        const std::string_view word = in_.substr(wordStart, pos_ - wordStart);
        bool hasValue = false;
        long value = 0;
        const size_t numberStart = pos_;
        if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
            size_t p = pos_ + (in_[pos_] == '-' ? 1 : 0);
            while (p < in_.size() && std::isdigit(static_cast<unsigned char>(in_[p])) && p - numberStart < 12) ++p;
            if (p > numberStart + (in_[numberStart] == '-' ? 1 : 0)) {
                value = std::strtol(std::string(in_.substr(numberStart, p - numberStart)).c_str(), nullptr, 10);
                hasValue = true;
                pos_ = p;
            }
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_; // the delimiter belongs to the word
        apply(word, hasValue, value);
    }

    void apply(std::string_view w, bool hasValue, long v) {
        if (w == "u" && hasValue) {
            unicode(v);
            return;
        }
        if (w != "bin") skipping_ = 0; // a control word ends the replacement characters of a \u
        if (w == "bin") { // binary data: skip it whole
            pos_ += static_cast<size_t>(std::max(0L, v));
            return;
        }
        if (state_.destination == Destination::Skip) return;
        if (w == "fonttbl") { state_.destination = Destination::FontTable; return; }
        if (w == "colortbl") { state_.destination = Destination::ColourTable; return; }
        if (isSkippedDestination(w)) { state_.destination = Destination::Skip; return; }
        if (state_.destination == Destination::FontTable) {
            if (w == "f" && hasValue) {
                fontNumber_ = static_cast<int>(v);
                fontName_.clear();
            }
            return;
        }
        if (state_.destination == Destination::ColourTable) {
            const int part = static_cast<int>(std::clamp(v, 0L, 255L));
            if (!colourParts_) colourParts_ = Colour{};
            if (w == "red") colourParts_->red = static_cast<uint8_t>(part);
            else if (w == "green") colourParts_->green = static_cast<uint8_t>(part);
            else if (w == "blue") colourParts_->blue = static_cast<uint8_t>(part);
            return;
        }
        // The text destination: the structure of the document and the character formatting.
        // Text ends its run before any formatting changes.
        flushText();
        if (w == "par" || w == "line") endParagraph();
        else if (w == "tab") character('\t');
        else if (w == "uc" && hasValue) state_.unicodeSkip = static_cast<int>(std::max(0L, v));
        else if (w == "deff" && hasValue) defaultFont_ = static_cast<int>(v);
        else if (w == "pard") {
            state_.alignment = Alignment::Left;
            state_.lineHeightTwips = 0;
            state_.keepWithNext = false;
        } else if (w == "keepn") state_.keepWithNext = true;
        else if (w == "ql") state_.alignment = Alignment::Left;
        else if (w == "qc") state_.alignment = Alignment::Centre;
        else if (w == "qr") state_.alignment = Alignment::Right;
        else if (w == "qj") state_.alignment = Alignment::Justify;
        else if (w == "sl" && hasValue) state_.lineHeightTwips = v < 0 ? static_cast<int>(-v) : 0;
        else if (w == "plain") {
            state_.font = defaultFont_;
            state_.halfPoints = kDefaultHalfPoints;
            state_.widthPercent = 100;
            state_.bold = false;
            state_.colour = 0;
            state_.background = 0;
            state_.asianFont = -1;
            state_.doubleByte = false;
        } else if (w == "f" && hasValue) state_.font = static_cast<int>(v);
        else if (w == "dbch") state_.doubleByte = true;
        else if (w == "hich" || w == "loch") state_.doubleByte = false;
        else if (w == "af" && hasValue && state_.doubleByte) state_.asianFont = static_cast<int>(v);
        else if (w == "fs" && hasValue) state_.halfPoints = static_cast<int>(std::clamp(v, 1L, static_cast<long>(kMaxHalfPoints)));
        else if (w == "charscalex" && hasValue) state_.widthPercent = static_cast<int>(std::clamp(v, 1L, 600L));
        else if (w == "b") state_.bold = !hasValue || v != 0;
        else if (w == "cf" && hasValue) state_.colour = static_cast<int>(v);
        else if ((w == "cb" || w == "chcbpat" || w == "highlight") && hasValue) state_.background = static_cast<int>(v);
    }

    std::string_view in_;
    size_t pos_ = 0;
    bool closed_ = false;
    ReadState state_;
    std::vector<ReadState> stack_;
    int defaultFont_ = 0;
    std::map<int, std::string> fonts_;
    int fontNumber_ = -1;
    std::string fontName_;
    std::vector<std::optional<Colour>> colours_; // index 0 is normally "auto" (none)
    std::optional<Colour> colourParts_;
    int skipping_ = 0; // replacement characters of the last \u still to skip
    char16_t pendingHigh_ = 0;
    std::string textBuffer_;
    Paragraph paragraph_;
    StyledText doc_;
};

} // namespace

RtfReadResult readRtf(std::string_view rtf) { return Reader(rtf).run(); }

} // namespace zorkan::document
