// The RTF writer and reader: what the writer writes is well formed, carries the tables and the
// character formatting, and reads back as the same styled text.
#include <gtest/gtest.h>

#include "document/rtf.h"

#include <string>

namespace {

using namespace zorkan::document;

constexpr Colour kBlue{0, 0, 255};
constexpr Colour kMaroon{128, 0, 0};
constexpr Colour kYellow{255, 255, 0};

CharStyle style(Colour colour, std::optional<Colour> background = std::nullopt, bool bold = true,
                int halfPoints = 36, std::string family = "SimHei") {
    CharStyle s;
    s.family = std::move(family);
    s.halfPoints = halfPoints;
    s.bold = bold;
    s.colour = colour;
    s.background = background;
    return s;
}

// Two chart-like lines, a run with a highlight, other families and sizes, an empty line, and the
// characters that need escaping: RTF's own symbols, a tab, Cyrillic, an ideographic space, an
// ideograph above U+FFFF (𠀀, a surrogate pair) and an emoji.
StyledText sample() {
    StyledText text;
    Paragraph header;
    header.alignment = Alignment::Centre;
    header.lineHeightTwips = 360;
    header.keepWithNext = true;
    header.append("干支：时", style(kBlue));
    header.append("戊午", style(kMaroon));
    header.append("　生年", style(kBlue));
    text.paragraphs.push_back(header);
    Paragraph frame;
    frame.alignment = Alignment::Centre;
    frame.lineHeightTwips = 360;
    frame.append("┃　", style(kBlue));
    frame.append("開", style(kMaroon, kYellow));
    frame.append("门┃", style(kMaroon));
    text.paragraphs.push_back(frame);
    text.paragraphs.push_back(Paragraph{});
    Paragraph other;
    other.append("a\\b{c}\td ", style(Colour{}, std::nullopt, false, 24, "Liberation Serif"));
    other.append("Юань 𠀀😀", style(Colour{1, 2, 3}, Colour{4, 5, 6}, false, 21, "Шрифт {x}"));
    other.alignment = Alignment::Right;
    text.paragraphs.push_back(other);
    return text;
}

TEST(Rtf, RoundTripKeepsCharactersAndFormatting) {
    const StyledText text = sample();
    const RtfReadResult back = readRtf(writeRtf(text));
    ASSERT_TRUE(back.text) << back.error;
    EXPECT_EQ(*back.text, text);
}

// The document written in pieces, the header last but placed first, is the one writeRtf writes of
// the pieces joined (the first piece naming every family), and it grows the colour table as the
// pieces bring new colours.
TEST(Rtf, StreamWritesWhatTheWholeDocumentWrites) {
    const StyledText one = sample();
    const StyledText later = [] {
        StyledText text;
        Paragraph p;
        p.append("新", style(Colour{9, 9, 9}, Colour{8, 8, 8}));
        text.paragraphs.push_back(p);
        return text;
    }();
    StyledText whole;
    for (const StyledText* piece : {&one, &later, &one}) whole.append(*piece);
    RtfStream stream;
    std::string body;
    for (const StyledText* piece : {&one, &later, &one}) body += stream.paragraphs(*piece);
    EXPECT_EQ(stream.header() + body + RtfStream::trailer(), writeRtf(whole));
    RtfStream empty;
    EXPECT_EQ(empty.header() + RtfStream::trailer(), writeRtf(StyledText{}));
}

TEST(Rtf, WrittenFileIsSevenBitAndWellFormed) {
    const std::string rtf = writeRtf(sample());
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    int depth = 0;
    bool escaped = false;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rtf[i]);
        ASSERT_LT(c, 0x80) << "byte " << i;
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == '\\') escaped = true;
        else if (c == '{') ++depth;
        else if (c == '}') {
            --depth;
            ASSERT_GE(depth, 0) << "byte " << i;
            if (depth == 0) {
                EXPECT_EQ(rtf.find_first_not_of("\r\n", i + 1), std::string::npos) << "text after the end";
            }
        }
    }
    EXPECT_EQ(depth, 0);
    for (const char* part : {"{\\fonttbl{\\f0\\fnil\\fcharset134 SimHei{\\*\\falt WenQuanYi Zen Hei};}",
                             "{\\colortbl;\\red0\\green0\\blue255;", "\\red255\\green255\\blue0;",
                             "\\qc\\sl-360\\slmult0\\keepn", "\\fs36\\b\\cf",
                             // the frame of a line of exact height: taller, narrowed, lowered
                             "\\fs48\\charscalex75\\dn6\\b\\cf1 \\u9475?}", "\\chshdng0\\chcbpat3\\cb3 ",
                             "\\u-10176?\\u-9216?", // U+20000 as a surrogate pair
                             "\\u24178?\\u25903?",  // 干支
                             "a\\\\b\\{c\\}\\tab d "})
        EXPECT_NE(rtf.find(part), std::string::npos) << part;
    size_t pars = 0;
    for (size_t at = rtf.find("\\par\n"); at != std::string::npos; at = rtf.find("\\par\n", at + 1)) ++pars;
    EXPECT_EQ(pars, 4u); // one per line, the empty one too
}

TEST(Rtf, ReadsRtfOfOtherWriters) {
    // As a word processor writes it: stylesheet and info to skip, a font table without groups,
    // \'hh bytes, \uc0, \ucN with longer replacements, \line, \highlight, an ignorable destination.
    const std::string rtf =
        "{\\rtf1\\ansi\\deff1{\\fonttbl\\f0\\froman Times;\\f1\\fswiss Arial;}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\title x}}{\\*\\generator w;}\n"
        "\\pard\\qc Caf\\'e9 {\\b\\cf1 bold}\\line {\\uc0\\u1070 }{\\uc2\\u1072 ab}"
        "{\\f0\\fs20\\highlight2 m}\\par}";
    const RtfReadResult read = readRtf(rtf);
    ASSERT_TRUE(read.text) << read.error;
    ASSERT_EQ(read.text->paragraphs.size(), 2u);
    EXPECT_EQ(read.text->lines(), (std::vector<std::string>{"Café bold", "Юаm"}));
    const Paragraph& first = read.text->paragraphs[0];
    EXPECT_EQ(first.alignment, Alignment::Centre);
    ASSERT_EQ(first.runs.size(), 2u);
    EXPECT_EQ(first.runs[0].style.family, "Arial");
    EXPECT_EQ(first.runs[1].style, style(Colour{255, 0, 0}, std::nullopt, true, 24, "Arial"));
    const zorkan::document::Run& last = read.text->paragraphs[1].runs.back();
    EXPECT_EQ(last.style, style(Colour{}, Colour{0, 255, 0}, false, 20, "Times"));
}

TEST(Rtf, RefusesWhatIsNoRtfAndReadsBrokenTextWithoutCrash) {
    struct Case {
        const char* name;
        std::string input;
        bool readable;
    };
    const Case cases[] = {
        {"plain text", "hello", false},
        {"empty", "", false},
        {"unclosed group", "{\\rtf1 abc", false},
        {"extra closing brace", "{\\rtf1 a}}", true}, // the document ends at its closing brace
        {"dangling high surrogate", "{\\rtf1 \\u-10176?x\\par}", true},
        {"truncated hex", "{\\rtf1 \\'e", false},
        {"huge numbers", "{\\rtf1\\fs99999999999999\\uc999999 \\u99999999 x\\par}", true},
        {"binary", std::string("{\\rtf1 \x01\xff\x80\\bin3 {{{ ok\\par}"), true},
    };
    for (const Case& c : cases) {
        const RtfReadResult read = readRtf(c.input);
        EXPECT_EQ(static_cast<bool>(read.text), c.readable) << c.name << ": " << read.error;
        if (!read.text) {
            EXPECT_FALSE(read.error.empty()) << c.name;
        }
    }
    const RtfReadResult surrogate = readRtf("{\\rtf1 \\u-10176?x\\par}");
    ASSERT_TRUE(surrogate.text);
    EXPECT_EQ(surrogate.text->lines().at(0), "\xEF\xBF\xBDx");
}

// A family name the font table cannot hold as it is (a ';' ends an entry, a tab would become
// \tab): written without those characters, so that what is read back writes the same file.
TEST(Rtf, FontNamesWithSeparatorsOrControlsReachAFixedPoint) {
    const struct {
        const char* family;
        const char* read;
    } cases[] = {{" Ari;al\tBold\x01 ", "ArialBold"}, {"\x14; ", "SimHei"}}; // nothing left: the chart font
    for (const auto& c : cases) {
        StyledText text;
        text.paragraphs.emplace_back();
        text.paragraphs.back().append("x", style(kMaroon, std::nullopt, false, 24, c.family));
        const std::string written = writeRtf(text);
        const RtfReadResult read = readRtf(written);
        ASSERT_TRUE(read.text) << read.error;
        EXPECT_EQ(read.text->paragraphs.at(0).runs.at(0).style.family, c.read);
        EXPECT_EQ(writeRtf(*read.text), written) << c.read;
    }
    // Two runs whose names differ only in what is left out are one run in the file.
    StyledText twoRuns;
    twoRuns.paragraphs.emplace_back();
    twoRuns.paragraphs.back().append("a", style(kMaroon, std::nullopt, false, 24, "Arial"));
    twoRuns.paragraphs.back().append("b", style(kMaroon, std::nullopt, false, 24, "Ari;al"));
    const std::string written = writeRtf(twoRuns);
    const RtfReadResult read = readRtf(written);
    ASSERT_TRUE(read.text) << read.error;
    EXPECT_EQ(read.text->paragraphs.at(0).runs.size(), 1u);
    EXPECT_EQ(writeRtf(*read.text), written);
}

} // namespace
