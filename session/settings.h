// The settings value every face shares: what a recomputation and a build read (zone, longitude,
// correction, true solar time, the clock of the terms, the rings), the family and the choosers, the
// program's options and what the windows keep of their controls — with the reader and the writer
// of "calc.conf". The file keeps the keys and values earlier versions wrote: section "circle" (the
// settings window) and section "Main" (the main window), a key being a control's name, "_" and a
// property ("BaMenCheckBox_Checked=1").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/chart_session.h"
#include "session/ini_text.h"

namespace zorkan {

constexpr const char* kConfigFileName = "calc.conf";
constexpr const char* kMainSection = "Main";
constexpr const char* kCircleSection = "circle";

// Field colours as the file writes them: the default colour and the system's inactive-caption
// colour (the correction fields while the correction is computed).
constexpr std::int32_t kDefaultColor = 536870912;
constexpr std::int32_t kInactiveCaptionColor = -2147483645;

// The program's options of the settings window that no computation reads.
struct ProgramOptions {
    bool showSplash = true;         // StartAnimationCheckBox
    bool warnDateOutOfRange = true; // DataCheckCheckBox
    bool showDateNavigator = false; // DateNavigatorCheckBox
    int dayOption = 0;              // RadioGroupDayOption: 0 拆补法, 1 阴盘法, 2 置闰法, 3 茅山法
    bool hourChartsInDay = false;   // CheckBoxHouerInDayInterp
    bool buildAtOnce = false;       // CheckBoxBuildAtOnce
};

// What the windows keep of their controls between runs.
struct KeptControls {
    std::int32_t correctionSignColor = kInactiveCaptionColor; // EditSunTimeDeltaSign
    bool correctionSignEnabled = false;
    std::int32_t correctionColor = kInactiveCaptionColor;     // MaskEditSunTimeDelta
    bool correctionEnabled = false;
    bool tarvStyleEnabled = false;                           // OuterSteamsCheckBoxTarvStyle
    std::string optionsPosition = "poMainFormCenter";        // the settings window's placement
    std::string mainPosition = "poDesktopCenter";            // the main window's placement
    double zoomPercent = 100;                                // ZoomRxSpinEdit
};

struct Settings {
    // Zone, typed longitude, correction fields and the correction in force, true solar time, the
    // clock of the terms, the rings, the place's name.
    SessionSettings session;
    int familyItem = 0;                // TypeComboBox: ChartFamily as an item
    // The choosers: none means what the recomputation publishes (a fresh start's choice).
    std::optional<int> pillarItem;     // 0..60
    std::optional<int> juItem;         // 0..18
    int destinyItem = 0;               // YueMinComboBox: 0 none, 1..60 the destiny year
    ProgramOptions program;
    KeptControls controls;

    // The choosers for a build after the recomputation `calendar`.
    ChartChoices choicesAfter(const RecomputeResult& calendar) const;
};

// One persisted value. The settings window restores them in this order (its list of persisted
// properties, grouped by control in the order of their first appearance).
enum class SettingKey {
    Doors, HourChartsInDay, ManualCorrection, UseDun, WarnDateOutOfRange, DateNavigator, Gates, EarthStems,
    EarthDeities, CorrectionSignColor, CorrectionSignEnabled, CorrectionSign, FlyStars, Highlight, Longitude,
    LongitudeSign, CorrectionColor, CorrectionEnabled, Correction, ZoneMinutes, OuterPillars, OuterStems,
    TarvStyle, TarvStyleEnabled, OptionsPosition, DayOption, Stars, ShowSplash, HeavenStems, HeavenDeities,
    ExactTerms, TrueSolarTime, BuildAtOnce, ZoneName, Place,
    // Section "Main"
    MainPosition, Destiny, Zoom, Family,
};

struct SettingEntry {
    SettingKey key;
    const char* section;
    const char* name; // the key in the file
};
// Section "circle" in the order of restoring, then section "Main".
const std::vector<SettingEntry>& circleEntries();
const std::vector<SettingEntry>& mainEntries();

// The texts of the main window's family and destiny choosers, by item: the file names the chosen
// items by their texts.
struct ChooserTexts {
    std::vector<std::string> families;
    std::vector<std::string> destinies;
};

// The values a file holds, over `base`, and which keys it held with a value of their kind: a flag
// 1 or 0, a colour a signed 32-bit number, an index of an item, a known placement, a number with a
// point, zone minutes within a day, a chooser's text among its items. Any other key or value is
// left out, as is everything of a damaged text.
struct LoadedSettings {
    Settings value;
    std::vector<SettingKey> present;
    bool has(SettingKey key) const;
};
LoadedSettings readSettings(const IniText& file, const ChooserTexts& texts, Settings base = {});

// Writes every key of section "circle", or of section "Main", into the file's text.
void writeCircleSection(const Settings& settings, IniText& file);
void writeMainSection(const Settings& settings, const ChooserTexts& texts, IniText& file);

// Zone minutes a setting may hold: at most a day either way; a text that is no number counts as 0.
bool zoneMinutesInRange(std::string_view text);

// Placements the file names ("poDesktopCenter", "poMainFormCenter", ...).
bool isKnownPosition(std::string_view position);

// The number as the file writes it (general format, 15 digits, a point: 120, 87.5).
std::string settingNumberText(double value);

} // namespace zorkan
