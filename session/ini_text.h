// The INI text of "calc.conf" in the dialect Qt's QSettings reads and writes (IniFormat): sections
// in square brackets, "key=value" lines, values quoted when they hold ",", ";" or "=" or begin or
// end with a blank, C escapes for control characters, text beyond ASCII as UTF-8. Files written by
// earlier versions of the program through QSettings read here with the same values, and what is
// written here QSettings reads back unchanged. A text keeps its line ends (LF, or CR LF as Windows
// writes them); a new one takes the system's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorkan {

// A text that is not an INI text of ours: not UTF-8, control characters, or a line that is neither
// a section, a key=value line nor a comment. Such a file gives no values and is replaced whole.
bool isDamagedIniText(std::string_view bytes);

class IniText {
public:
    IniText(); // empty, written with the system's line ends
    // Any bytes; a damaged text (see above) holds nothing.
    static IniText parse(std::string_view bytes);

    bool damaged() const { return damaged_; }
    // The value of a key as QSettings gives it as a text: escapes and quotes undone, a list of
    // unquoted items joined by ",". The last line of the key counts. Section names and keys are
    // case sensitive.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the key's value, or adds the key at the end of its section (the section at the end of
    // the text). Lines of other keys, sections and comments stay as they were.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Drops everything (a damaged text is replaced, not patched).
    void clear();
    std::string text() const;

private:
    struct Line {
        std::string raw;        // as read, or as written by set
        std::string key;        // empty for a comment or blank line
        std::string value;      // unescaped
    };
    struct Section {
        std::string name;       // empty for the lines before the first section
        std::vector<Line> lines;
    };
    Section* find(std::string_view section);
    const Section* find(std::string_view section) const;

    std::vector<Section> sections_;
    bool damaged_ = false;
    const char* lineEnd_;   // those of the text read, or the system's
};

// A value as QSettings writes it after "key=" (quoted and escaped where needed).
std::string escapedIniValue(std::string_view value);
// A value text after "key=" as QSettings reads it back into a text (a ";" outside quotes begins a
// comment).
std::string unescapedIniValue(std::string_view raw);

} // namespace zorkan
