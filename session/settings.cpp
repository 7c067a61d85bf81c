/*
 * Moves the program's settings between a Settings value and the sections "circle" and "Main" of an
 * IniText. One table describes each persisted value by its key, section, stored name and kind, and
 * both directions walk it: reading looks up the name, checks the text by its kind and stores it
 * through an accessor, while writing turns the value into text and sets it in the file. Text that
 * fails its check leaves the base value as it was and its key out of the list of present keys. The
 * two chooser items are stored as their texts, not as numbers, so both directions need the lists
 * of texts.
 */
#include "session/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zorkan {
namespace {

// Selects the case in readField and in fieldText, so a new kind needs one in both; without it,
// reading would report false and writing would give an empty text.
enum class Kind { Flag, Colour, Text, DayOption, Position, Zoom, ZoneMinutes, Family, Destiny };

using FlagOf = bool& (*)(Settings&);
using TextOf = std::string& (*)(Settings&);
using ColourOf = std::int32_t& (*)(Settings&);

// One row of the table. At most one of the three accessors is set, and the kind tells which one
// may be called; the others stay null. The helpers below fill the members by position, so the
// order of declaration matters to them.
struct Field {
    SettingKey key;
    const char* section;
    const char* name;
    Kind kind;
    FlagOf flag = nullptr;
    TextOf text = nullptr;
    ColourOf colour = nullptr;
};

Field flag(SettingKey key, const char* name, FlagOf of) { return Field{key, kCircleSection, name, Kind::Flag, of}; }
// Position and ZoneMinutes also live in strings, so they share this helper and differ only in the
// kind, which picks the check made on reading.
Field text(SettingKey key, const char* name, TextOf of, Kind kind = Kind::Text) {
    return Field{key, kCircleSection, name, kind, nullptr, of};
}
Field colour(SettingKey key, const char* name, ColourOf of) {
    return Field{key, kCircleSection, name, Kind::Colour, nullptr, nullptr, of};
}
// A row without an accessor: readField and fieldText must reach its value by themselves, through
// the kind or, for ExactTerms, through the key.
Field other(SettingKey key, const char* section, const char* name, Kind kind) { return Field{key, section, name, kind}; }

// Every persisted value: section "circle" in the settings window's order of restoring, then "Main".
const std::vector<Field>& fields() {
    using K = SettingKey;
    // Built on the first call and then shared. The names are the keys in the file: after a rename
    // the old line would no longer be found, the base value would stay, and the next write would
    // add a second line beside the old one. IniText::set appends keys that are new to a section,
    // so the order here is also the order of lines in a fresh file.
    static const std::vector<Field> kFields = {
        flag(K::Doors, "BaMenCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.doors; }),
        flag(K::HourChartsInDay, "CheckBoxHouerInDayInterp_Checked",
             [](Settings& s) -> bool& { return s.program.hourChartsInDay; }),
        flag(K::ManualCorrection, "CheckBoxManualTime_Checked",
             [](Settings& s) -> bool& { return s.session.solarTime.manualCorrection; }),
        flag(K::UseDun, "CheckBoxUseDun_Checked", [](Settings& s) -> bool& { return s.session.rings.useDun; }),
        flag(K::WarnDateOutOfRange, "DataCheckCheckBox_Checked",
             [](Settings& s) -> bool& { return s.program.warnDateOutOfRange; }),
        flag(K::DateNavigator, "DateNavigatorCheckBox_Checked",
             [](Settings& s) -> bool& { return s.program.showDateNavigator; }),
        flag(K::Gates, "DeSiShuCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.gates; }),
        flag(K::EarthStems, "DiPyanSteamsCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.earthStems; }),
        flag(K::EarthDeities, "DiShenCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.earthDeities; }),
        colour(K::CorrectionSignColor, "EditSunTimeDeltaSign_Color",
               [](Settings& s) -> std::int32_t& { return s.controls.correctionSignColor; }),
        flag(K::CorrectionSignEnabled, "EditSunTimeDeltaSign_Enabled",
             [](Settings& s) -> bool& { return s.controls.correctionSignEnabled; }),
        text(K::CorrectionSign, "EditSunTimeDeltaSign_Text",
             [](Settings& s) -> std::string& { return s.session.solarTime.correctionSignText; }),
        flag(K::FlyStars, "FlyStarsCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.flyStars; }),
        flag(K::Highlight, "MarkMenAndStarCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.highlight; }),
        text(K::Longitude, "MaskEditDolg_Text", [](Settings& s) -> std::string& { return s.session.solarTime.longitudeText; }),
        text(K::LongitudeSign, "MaskEditDolgSign_Text",
             [](Settings& s) -> std::string& { return s.session.solarTime.longitudeSignText; }),
        colour(K::CorrectionColor, "MaskEditSunTimeDelta_Color",
               [](Settings& s) -> std::int32_t& { return s.controls.correctionColor; }),
        flag(K::CorrectionEnabled, "MaskEditSunTimeDelta_Enabled",
             [](Settings& s) -> bool& { return s.controls.correctionEnabled; }),
        text(K::Correction, "MaskEditSunTimeDelta_Text",
             [](Settings& s) -> std::string& { return s.session.solarTime.correctionMagnitudeText; }),
        text(K::ZoneMinutes, "MaskEditTZ_Text", [](Settings& s) -> std::string& { return s.session.solarTime.zoneMinutesText; },
             Kind::ZoneMinutes),
        flag(K::OuterPillars, "OuterSteamsAndBranchesCheckBox_Checked",
             [](Settings& s) -> bool& { return s.session.rings.outerPillars; }),
        flag(K::OuterStems, "OuterSteamsCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.outerStems; }),
        flag(K::TarvStyle, "OuterSteamsCheckBoxTarvStyle_Checked", [](Settings& s) -> bool& { return s.session.rings.tarvStyle; }),
        flag(K::TarvStyleEnabled, "OuterSteamsCheckBoxTarvStyle_Enabled",
             [](Settings& s) -> bool& { return s.controls.tarvStyleEnabled; }),
        text(K::OptionsPosition, "OptionsForm_Position", [](Settings& s) -> std::string& { return s.controls.optionsPosition; },
             Kind::Position),
        other(K::DayOption, kCircleSection, "RadioGroupDayOption_ItemIndex", Kind::DayOption),
        flag(K::Stars, "StarsCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.stars; }),
        flag(K::ShowSplash, "StartAnimationCheckBox_Checked", [](Settings& s) -> bool& { return s.program.showSplash; }),
        flag(K::HeavenStems, "TyanPyanSteamsCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.heavenStems; }),
        flag(K::HeavenDeities, "TyanShenCheckBox_Checked", [](Settings& s) -> bool& { return s.session.rings.heavenDeities; }),
        other(K::ExactTerms, kCircleSection, "CheckBoxExactTerms_Checked", Kind::Flag),
        flag(K::TrueSolarTime, "CheckBoxTrueSolarTime_Checked",
             [](Settings& s) -> bool& { return s.session.solarTime.trueSolarTime; }),
        flag(K::BuildAtOnce, "CheckBoxBuildAtOnce_Checked", [](Settings& s) -> bool& { return s.program.buildAtOnce; }),
        text(K::ZoneName, "ComboBoxTZ_Text", [](Settings& s) -> std::string& { return s.session.solarTime.zoneName; }),
        text(K::Place, "EditPlace_Text", [](Settings& s) -> std::string& { return s.session.placeName; }),
        // Section "Main"
        Field{K::MainPosition, kMainSection, "MainForm_Position", Kind::Position, nullptr,
              [](Settings& s) -> std::string& { return s.controls.mainPosition; }},
        other(K::Destiny, kMainSection, "YueMinComboBox_Text", Kind::Destiny),
        other(K::Zoom, kMainSection, "ZoomRxSpinEdit_Value", Kind::Zoom),
        other(K::Family, kMainSection, "TypeComboBox_Text", Kind::Family),
    };
    return kFields;
}

// Returns a view into the argument, which must outlive it. Blank text gives an empty view.
std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Accepts only "1" and "0", with blanks around them allowed; "true", "01" or an empty text gives
// no value, which is different from false.
std::optional<bool> readFlag(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t == "1") return true;
    if (t == "0") return false;
    return std::nullopt;
}

// The whole trimmed text must be a decimal number: "+15" gives 15, while "12a", "1.5", an empty
// text or a number too large for long long gives nothing.
std::optional<long long> readWhole(std::string_view text) {
    std::string_view t = trimmed(text);
    // from_chars takes a minus sign but no plus sign.
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars stops without an error at the first character that doesn't fit, so "12a" is
    // caught only by comparing the end.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

// The match is exact, with case and blanks counting; of equal items the first one wins.
std::optional<int> itemOf(const std::vector<std::string>& items, std::string_view text) {
    const auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) return std::nullopt;
    return static_cast<int>(it - items.begin());
}

// Reads one stored text into the value; false when it is not of its kind.
bool readField(const Field& f, std::string_view stored, const ChooserTexts& texts, Settings& s) {
    // Each case checks before it assigns, so a result of false means that the settings are
    // unchanged.
    switch (f.kind) {
    case Kind::Flag: {
        const auto v = readFlag(stored);
        if (!v) return false;
        // This row has no flag accessor, since the value is a choice between two clocks; the key
        // must be tested before f.flag is called, as that pointer is null here. "1" stands for
        // DynamicalTime and "0" for Utc.
        if (f.key == SettingKey::ExactTerms) s.session.termClock = *v ? TermClock::DynamicalTime : TermClock::Utc;
        else f.flag(s) = *v;
        return true;
    }
    case Kind::Colour: {
        const auto v = readWhole(stored);
        // The range is checked while the number is still a long long; after the cast, a value such
        // as 4294967296 would have lost its upper bits and passed for 0.
        if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
            return false;
        f.colour(s) = static_cast<std::int32_t>(*v);
        return true;
    }
    case Kind::Text:
        f.text(s) = std::string(stored);
        return true;
    case Kind::ZoneMinutes:
        // Text that is no number passes this check too and is kept exactly as stored, blanks
        // included.
        if (!zoneMinutesInRange(stored)) return false;
        f.text(s) = std::string(stored);
        return true;
    case Kind::Position:
        if (!isKnownPosition(trimmed(stored))) return false;
        // Unlike the text kinds, a position is stored trimmed, so that " poDefault " becomes
        // "poDefault".
        f.text(s) = std::string(trimmed(stored));
        return true;
    case Kind::DayOption: {
        const auto v = readWhole(stored);
        if (!v || *v < 0 || *v > 3) return false; // the four choices
        s.program.dayOption = static_cast<int>(*v);
        return true;
    }
    case Kind::Zoom: {
        // The file writes numbers with a point; a comma there is damage, not a decimal separator.
        if (stored.find(',') != std::string_view::npos) return false;
        const auto v = parseFixedNumber(std::string(stored));
        if (!v) return false;
        s.controls.zoomPercent = *v;
        return true;
    }
    case Kind::Family:
        // The index depends on the list passed in: a text that is not in the list, for instance
        // after its wording changed, is refused and the item of the base settings stays.
        if (const auto item = itemOf(texts.families, stored)) {
            s.familyItem = *item;
            return true;
        }
        return false;
    case Kind::Destiny:
        if (const auto item = itemOf(texts.destinies, stored)) {
            s.destinyItem = *item;
            return true;
        }
        return false;
    }
    return false;
}

// An index outside the list, such as -1, gives an empty text instead of reading past the end.
std::string itemText(const std::vector<std::string>& items, int item) {
    return item >= 0 && item < static_cast<int>(items.size()) ? items[static_cast<size_t>(item)] : std::string();
}

// The reverse of readField. The texts may be null only for rows that are neither Family nor
// Destiny; for those two a null gives an empty text, which would replace the stored one.
std::string fieldText(const Field& f, const Settings& settings, const ChooserTexts* texts) {
    Settings& s = const_cast<Settings&>(settings); // the accessors only read here
    switch (f.kind) {
    case Kind::Flag:
        // As in readField, the key comes first because the flag accessor of this row is null.
        if (f.key == SettingKey::ExactTerms) return s.session.termClock == TermClock::DynamicalTime ? "1" : "0";
        return f.flag(s) ? "1" : "0";
    case Kind::Colour:
        return std::to_string(f.colour(s));
    case Kind::Text:
    case Kind::ZoneMinutes:
    case Kind::Position:
        return f.text(s);
    case Kind::DayOption:
        return std::to_string(s.program.dayOption);
    case Kind::Zoom:
        return settingNumberText(s.controls.zoomPercent);
    case Kind::Family:
        return texts ? itemText(texts->families, s.familyItem) : std::string();
    case Kind::Destiny:
        return texts ? itemText(texts->destinies, s.destinyItem) : std::string();
    }
    return {};
}

std::vector<SettingEntry> entriesOf(std::string_view section) {
    std::vector<SettingEntry> entries;
    // The section is a view, so the comparison below is by characters and not by pointer.
    for (const Field& f : fields())
        if (f.section == section) entries.push_back(SettingEntry{f.key, f.section, f.name});
    return entries;
}

// Goes through IniText::set, which leaves comments and unknown keys in place. It does not reset
// the damaged mark either, so a damaged IniText must be cleared first if it is to be read again as
// the same object.
void writeSection(const Settings& settings, std::string_view section, const ChooserTexts* texts, IniText& file) {
    for (const Field& f : fields())
        if (f.section == section) file.set(section, f.name, fieldText(f, settings, texts));
}

} // namespace

// The pillar and ju items set here win over those that chosenAfter derives from the calendar with
// default choices; an unset one falls back to the derived item. The destiny item has no such
// fallback and is taken as it is.
ChartChoices Settings::choicesAfter(const RecomputeResult& calendar) const {
    const ChartChoices published = ChartSession::chosenAfter(calendar, ChartChoices{});
    return ChartChoices{pillarItem.value_or(published.pillarItem), juItem.value_or(published.juItem), destinyItem};
}

const std::vector<SettingEntry>& circleEntries() {
    // Built once from the table, so the returned reference stays valid for later calls.
    static const std::vector<SettingEntry> kEntries = entriesOf(kCircleSection);
    return kEntries;
}

const std::vector<SettingEntry>& mainEntries() {
    static const std::vector<SettingEntry> kEntries = entriesOf(kMainSection);
    return kEntries;
}

// True only for keys whose text was found and accepted; a refused text counts the same as a
// missing one.
bool LoadedSettings::has(SettingKey key) const { return std::find(present.begin(), present.end(), key) != present.end(); }

// The base supplies the value of every key that is missing or refused. A damaged file therefore
// gives the base unchanged with no key present.
LoadedSettings readSettings(const IniText& file, const ChooserTexts& texts, Settings base) {
    LoadedSettings loaded{std::move(base), {}};
    if (file.damaged()) return loaded;
    for (const Field& f : fields()) {
        const std::optional<std::string> stored = file.value(f.section, f.name);
        // The order of the tests matters: readField runs only when a text was found, and the key
        // is recorded only after its value was stored.
        if (stored && readField(f, *stored, texts, loaded.value)) loaded.present.push_back(f.key);
    }
    return loaded;
}

// No chooser texts are needed, because the Family and Destiny rows both belong to "Main".
void writeCircleSection(const Settings& settings, IniText& file) { writeSection(settings, kCircleSection, nullptr, file); }

void writeMainSection(const Settings& settings, const ChooserTexts& texts, IniText& file) {
    writeSection(settings, kMainSection, &texts, file);
}

// The limit holds in both directions and is itself allowed.
bool zoneMinutesInRange(std::string_view text) {
    const auto minutes = parseFixedNumber(std::string(text));
    return !minutes || std::fabs(*minutes) <= kMaxZoneMinutes; // text that is no number counts as 0
}

// Compares exactly, case included; the caller trims the text beforehand.
bool isKnownPosition(std::string_view position) {
    static constexpr std::string_view kPositions[] = {
        "poDesigned",    "poDefault",        "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
        "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter", "poWorkAreaCenter"};
    return std::find(std::begin(kPositions), std::end(kPositions), position) != std::end(kPositions);
}

// Fifteen significant digits keep a decimal as it was typed: 0.1 gives "0.1", where seventeen
// would give "0.10000000000000001", and 100.0 gives "100". The longest result, with sign and
// exponent, fits well within the buffer.
std::string settingNumberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

} // namespace zorkan
