// RTF of styled text, and the reader of RTF back into styled text.
//
// The writer's form, chosen so that LibreOffice Writer and MS Word show the same thing:
// - a font table built from the runs' families; every run names its family for the double-byte
//   class (\dbch\af), so that Word does not put the ideographs in its default East Asian font,
//   and the same family for the Latin and high-ANSI classes (\f, \hich\af, \loch\f) - except
//   "SimHei", whose Latin classes take the CJK-capable "WenQuanYi Zen Hei": LibreOffice counts box
//   drawing and the ideographic space as Latin and, where SimHei is missing, would draw them in a
//   proportional Western font and break the frame apart. Each of the two names the other as its
//   alternative (\falt) for Word;
// - a colour table of every font and background colour;
// - size \fs (half points), \b, font colour \cf;
// - a background as character shading: \chshdng0\chcbpat N (Word honours any colour there, while
//   \highlight only knows Word's sixteen marker colours) followed by \cb N, which LibreOffice and
//   older readers take as the character background;
// - every character outside printable ASCII as \uN? (UTF-16 code units, a surrogate pair above
//   U+FFFF), so the file is 7-bit and independent of any code page;
// - one paragraph per line, each ending in \par, with its alignment and exact line height.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/styled_text.h"

namespace zorkan::document {

std::string writeRtf(const StyledText& text);

// writeRtf in pieces, for a document too long to hold: the paragraphs of each piece as they come,
// then the header with the tables of every font and colour they used, which goes before them,
// and the trailer after them. header() + every paragraphs() + trailer() is what writeRtf writes of
// the pieces joined, whenever the first piece names every font family (as every chart does).
class RtfStream {
public:
    RtfStream();
    ~RtfStream();
    RtfStream(const RtfStream&) = delete;
    RtfStream& operator=(const RtfStream&) = delete;

    std::string paragraphs(const StyledText& text);
    std::string header() const;
    static std::string trailer();

private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

struct RtfReadResult {
    std::optional<StyledText> text; // none: the input is no RTF document
    std::string error;               // why, when text is none
};

// Reads everything writeRtf writes, and plain RTF of other writers: groups, the font and colour
// tables, \plain \b \fs \f \cf \cb \chcbpat \highlight, \pard \ql \qc \qr \qj \sl, \par and
// \line as line ends, \tab, \uN with \ucN, \'hh (Windows-1252), escaped symbols; destinations
// marked \* and known non-text destinations (info, stylesheet, pictures, headers...) are skipped.
// Text after the last \par forms a last paragraph when it is not empty.
RtfReadResult readRtf(std::string_view rtf);

} // namespace zorkan::document
