// The settings value and "calc.conf": a file Qt's QSettings wrote for an earlier version reads into
// the value and is written back byte for byte; values of the wrong kind, missing keys and damaged
// texts leave the base; the INI dialect's quotes, escapes and lists.
#include "session/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zorkan {
namespace {

// The main window's choosers, as far as the fixture names them.
const ChooserTexts kTexts{{"Чай  Бу    拆补法", "Дневной 太乙法", "Месячный月家法 "}, {"Судьба по году", "甲子 戊"}};

std::string fixture() {
    std::ifstream in(ZORKAN_FIXTURES_DIR "/settings/calc.conf", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsFile, FileWrittenByQtReadsEveryValue) {
    const IniText file = IniText::parse(fixture());
    ASSERT_FALSE(file.damaged());
    const LoadedSettings loaded = readSettings(file, kTexts);
    EXPECT_EQ(loaded.present.size(), circleEntries().size() + mainEntries().size());
    const Settings& v = loaded.value;
    const SolarTimeSettings& solar = v.session.solarTime;
    EXPECT_EQ(solar.zoneName, "Asia/Novosibirsk");
    EXPECT_EQ(solar.zoneMinutesText, "-420");
    EXPECT_EQ(solar.longitudeText, "82.55");
    EXPECT_EQ(solar.longitudeSignText, "+");
    EXPECT_FALSE(solar.manualCorrection);
    EXPECT_EQ(solar.correctionSignText, "-");
    EXPECT_EQ(solar.correctionMagnitudeText, "00:31:40");
    EXPECT_TRUE(solar.trueSolarTime);
    EXPECT_EQ(v.session.termClock, TermClock::DynamicalTime);
    EXPECT_EQ(v.session.placeName, "Новосибирск, Россия");
    const RingOptions& r = v.session.rings;
    EXPECT_TRUE(r.doors && r.useDun && r.gates && r.earthDeities && r.flyStars && r.outerPillars && r.outerStems && r.tarvStyle);
    EXPECT_FALSE(r.earthStems || r.highlight || r.stars || r.heavenStems || r.heavenDeities);
    EXPECT_TRUE(v.program.hourChartsInDay && v.program.showDateNavigator && v.program.buildAtOnce);
    EXPECT_FALSE(v.program.warnDateOutOfRange || v.program.showSplash);
    EXPECT_EQ(v.program.dayOption, 2);
    EXPECT_EQ(v.controls.correctionSignColor, kInactiveCaptionColor);
    EXPECT_FALSE(v.controls.correctionEnabled);
    EXPECT_TRUE(v.controls.tarvStyleEnabled);
    EXPECT_EQ(v.controls.optionsPosition, "poMainFormCenter");
    EXPECT_EQ(v.controls.mainPosition, "poDesktopCenter");
    EXPECT_EQ(v.controls.zoomPercent, 120);
    EXPECT_EQ(v.familyItem, 2); // its text ends in a blank, so the file quotes it
    EXPECT_EQ(v.destinyItem, 1);
    // A section of another version is read as QSettings reads it.
    EXPECT_EQ(file.value("Other", "Note"), std::string(" a;b=\"c\"\\ \t\x01 "));
    EXPECT_EQ(file.value("Other", "List"), std::string("x,y"));
    EXPECT_EQ(file.value("Other", "At"), std::string("@home"));
}

TEST(SettingsFile, WritingTheSameValueBackChangesNoByte) {
    const std::string text = fixture();
    IniText file = IniText::parse(text);
    const Settings value = readSettings(file, kTexts).value;
    writeMainSection(value, kTexts, file);
    writeCircleSection(value, file);
    EXPECT_EQ(file.text(), text);
}

TEST(SettingsFile, ChangedValuesRoundTrip) {
    Settings value;
    value.session.solarTime.zoneName = "America/New_York";
    value.session.solarTime.zoneMinutesText = "+300";
    value.session.solarTime.longitudeSignText = "-";
    value.session.solarTime.longitudeText = "74.00";
    value.session.solarTime.manualCorrection = true;
    value.session.solarTime.correctionMagnitudeText = "00:10:00";
    value.session.placeName = " \"Springfield, Illinois\"; =@ ";
    value.session.rings.earthDeities = true;
    value.program.dayOption = 3;
    value.controls.correctionColor = kDefaultColor;
    value.controls.zoomPercent = 87.5;
    value.familyItem = 1;
    IniText file;
    writeMainSection(value, kTexts, file);
    writeCircleSection(value, file);
    std::string text = file.text();
    for (size_t cr; (cr = text.find('\r')) != std::string::npos;) text.erase(cr, 1); // CR LF on Windows
    const LoadedSettings again = readSettings(IniText::parse(text), kTexts);
    EXPECT_EQ(again.present.size(), circleEntries().size() + mainEntries().size());
    const Settings& v = again.value;
    EXPECT_EQ(v.session.solarTime.zoneName, "America/New_York");
    EXPECT_EQ(v.session.solarTime.zoneMinutesText, "+300");
    EXPECT_EQ(v.session.solarTime.longitudeSignText, "-");
    EXPECT_TRUE(v.session.solarTime.manualCorrection);
    EXPECT_EQ(v.session.solarTime.correctionMagnitudeText, "00:10:00");
    EXPECT_EQ(v.session.placeName, value.session.placeName);
    EXPECT_TRUE(v.session.rings.earthDeities);
    EXPECT_EQ(v.program.dayOption, 3);
    EXPECT_EQ(v.controls.correctionColor, kDefaultColor);
    EXPECT_EQ(v.controls.zoomPercent, 87.5);
    EXPECT_EQ(v.familyItem, 1);
    EXPECT_EQ(v.destinyItem, 0);
    // Sections as the program wrote them before: each once, keys one per line.
    EXPECT_EQ(text.rfind("[Main]\n", 0), 0u);
    EXPECT_NE(text.find("\n\n[circle]\n"), std::string::npos);
    EXPECT_NE(text.find("\nZoomRxSpinEdit_Value=87.5\n"), std::string::npos);
}

// A value that is not of its key's kind, or a key that is missing, leaves the base value; a
// damaged text gives nothing at all.
TEST(SettingsFile, WhatDoesNotFitLeavesTheBase) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<SettingKey> present;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"only the splash", "[circle]\nStartAnimationCheckBox_Checked=0\n", {SettingKey::ShowSplash}},
        {"wrong kinds",
         "[circle]\nBaMenCheckBox_Checked=yes\nRadioGroupDayOption_ItemIndex=9\nEditSunTimeDeltaSign_Color=red\n"
         "MaskEditSunTimeDelta_Enabled=2\nOptionsForm_Position=middle\nMaskEditTZ_Text=100000\n"
         "EditSunTimeDeltaSign_Color=4294967296\n[Main]\nZoomRxSpinEdit_Value=\"1,5\"\nTypeComboBox_Text=nothing\n",
         {}},
        {"keys of another section", "[Main]\nBaMenCheckBox_Checked=0\n[circle]\nZoomRxSpinEdit_Value=150\n", {}},
        {"section names are case sensitive", "[Circle]\nBaMenCheckBox_Checked=0\n", {}},
        {"broken section header", "[circle\nBaMenCheckBox_Checked=0\n", {}},
        {"not UTF-8", "[circle]\nMaskEditDolg_Text=\xff\n", {}},
        {"C1 control character", "[circle]\nMaskEditDolg_Text=\xc2\x85\n", {}},
        {"blanks and the last of a repeated key",
         "[circle]\n  BaMenCheckBox_Checked = 1 \nBaMenCheckBox_Checked=0 ; a comment\nMaskEditTZ_Text=-180\n",
         {SettingKey::Doors, SettingKey::ZoneMinutes}},
    };
    Settings base;
    base.session.rings.doors = true;
    base.program.showSplash = true;
    base.program.dayOption = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedSettings loaded = readSettings(IniText::parse(c.text), kTexts, base);
        EXPECT_EQ(loaded.present, c.present);
        EXPECT_EQ(loaded.value.program.dayOption, 1);
        EXPECT_EQ(loaded.value.controls.optionsPosition, "poMainFormCenter");
        EXPECT_EQ(loaded.value.session.rings.doors, !loaded.has(SettingKey::Doors));
        EXPECT_EQ(loaded.value.program.showSplash, !loaded.has(SettingKey::ShowSplash));
    }
}

TEST(SettingsFile, WritingKeepsOtherKeysAndReplacesADamagedText) {
    IniText file = IniText::parse("; kept\n[Interpretation]\nFont=SimHei\n[circle]\nBaMenCheckBox_Checked=1\nOld=x\n");
    Settings value;
    value.session.rings.doors = false;
    writeCircleSection(value, file);
    EXPECT_EQ(file.value("Interpretation", "Font"), std::string("SimHei"));
    EXPECT_EQ(file.value("circle", "Old"), std::string("x"));
    EXPECT_EQ(file.value("circle", "BaMenCheckBox_Checked"), std::string("0"));
    EXPECT_EQ(file.text().rfind("; kept\n[Interpretation]\nFont=SimHei\n[circle]\nBaMenCheckBox_Checked=0\nOld=x\n", 0), 0u);

    // A text keeps its own line ends.
    IniText windows = IniText::parse("[circle]\r\nBaMenCheckBox_Checked=1\r\n");
    writeCircleSection(value, windows);
    EXPECT_EQ(windows.text().rfind("[circle]\r\nBaMenCheckBox_Checked=0\r\nCheckBoxHouerInDayInterp_Checked=0\r\n", 0), 0u);

    IniText damaged = IniText::parse("[circle\n\x01garbage=\n");
    ASSERT_TRUE(damaged.damaged());
    damaged.clear();
    writeCircleSection(value, damaged);
    EXPECT_FALSE(IniText::parse(damaged.text()).damaged());
    EXPECT_EQ(damaged.text().find("garbage"), std::string::npos);
}

// The dialect as QSettings writes and reads it.
TEST(IniDialect, ValuesReadAsQtReadsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"  blanks around  ", "blanks around"},
        {"\" quoted, blanks \"", " quoted, blanks "},
        {"a, b ,c", "a,b,c"}, // an unquoted list, joined again
        {"\"a;b=c\"", "a;b=c"},
        {"x ; comment", "x"},
        {"\\x41\\x4e7 \\t\\\\", "A\xd3\xa7 \t\\"}, // \x takes every hex digit: U+04E7
        {"\\x", ""},
        {"@@at", "@at"},
        {"@Invalid()", ""},
    };
    for (const auto& [raw, value] : cases) EXPECT_EQ(unescapedIniValue(raw), std::string(value)) << raw;
}

TEST(IniDialect, EveryWrittenValueReadsBack) {
    const std::string values[] = {"", " lead", "trail ", "a,b", "a;b", "x=y", "\"q\"", "back\\slash", "tab\tline\nend",
                                  std::string("nul\0" "1", 5), "\x01" "f", "\x7f", "\xc2\x85", "@home", "Новосибирск, Россия",
                                  "甲子 戊"};
    for (const std::string& v : values) {
        const std::string written = escapedIniValue(v);
        EXPECT_EQ(unescapedIniValue(written), v) << written;
        IniText file;
        file.set("s", "k", v);
        EXPECT_FALSE(IniText::parse(file.text()).damaged()) << written;
    }
    // As QSettings writes them.
    EXPECT_EQ(escapedIniValue("Новосибирск, Россия"), "\"Новосибирск, Россия\"");
    EXPECT_EQ(escapedIniValue(" a;b=\"c\"\\ \t\x01 "), "\" a;b=\\\"c\\\"\\\\ \\t\\x1 \"");
    EXPECT_EQ(escapedIniValue("@home"), "@@home");
}

} // namespace
} // namespace zorkan
