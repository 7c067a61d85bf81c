#include <gtest/gtest.h>

#include "calendar/solar_time.h"
#include "calendar/tzdb.h"
#include "captions/calendar_captions.h"

namespace zorkan {
namespace {

TEST(SolarTime, LongitudeToSpanTruncatesEachField) {
    struct Case {
        const char* longitude;
        const char* sign;
        int expectedSign;
        const char* magnitude;
    };
    const Case cases[] = {
        {"37.3", "+", 1, "02:29:59"},  // 149.99999999999997 minutes lose their last second
        {"37.5", "+", 1, "02:31:20"},  // 37°50′
        {"37.75", "+", 1, "02:33:00"}, // 38°15′
        {"30.01", "+", 1, "02:00:04"},
        {"74.0", "-", -1, "04:56:00"}, // west
        {"0.0", "+", 1, "00:00:00"},
        {" 37.75 ", "", 1, "02:33:00"}, // any sign text but "-" is east
        {"+10", "+", 1, "00:40:00"},
    };
    for (const Case& c : cases) {
        const auto minutes = longitudeToMinutes(c.longitude, c.sign);
        ASSERT_TRUE(minutes) << c.longitude;
        const auto span = minutesToSpan(*minutes);
        ASSERT_TRUE(span) << c.longitude;
        EXPECT_EQ(span->sign, c.expectedSign) << c.longitude;
        EXPECT_EQ(span->magnitudeText(), c.magnitude) << c.longitude;
    }
    EXPECT_EQ(*longitudeToMinutes("37.3", "+"), 149.99999999999997);
}

TEST(SolarTime, SpansOfADayOrMoreCannotBeFormed) {
    EXPECT_FALSE(minutesToSpan(*longitudeToMinutes("360", "+")));
    EXPECT_FALSE(minutesToSpan(-1440));
    EXPECT_TRUE(minutesToSpan(1439.99));
}

TEST(SolarTime, NumbersUseADecimalPointOrComma) {
    // A Russian keyboard types a comma: 37,37 is 37°37', as 37.37 is.
    EXPECT_EQ(*parseFixedNumber("37,5"), 37.5);
    EXPECT_EQ(*longitudeToMinutes("37,37", "+"), *longitudeToMinutes("37.37", "+"));
    EXPECT_EQ(*parseFixedNumber("-180,5"), -180.5);
    EXPECT_FALSE(parseFixedNumber("1,2.3"));
    EXPECT_FALSE(parseFixedNumber("1,2,3"));
    EXPECT_FALSE(parseFixedNumber(","));
    EXPECT_FALSE(parseFixedNumber("abc"));
    EXPECT_FALSE(parseFixedNumber(""));
    EXPECT_FALSE(parseFixedNumber("1.2.3"));
    EXPECT_EQ(*parseFixedNumber("-180"), -180);
    EXPECT_EQ(*parseFixedNumber("+0"), 0);
    EXPECT_EQ(*parseClockSeconds("00:10:00"), 600);
    EXPECT_EQ(*parseClockSeconds("01:02"), 3720);
    EXPECT_FALSE(parseClockSeconds("24:00:00"));
    EXPECT_FALSE(parseClockSeconds("00:60:00"));
    EXPECT_FALSE(parseClockSeconds("1:2:3:4"));
    EXPECT_FALSE(parseClockSeconds("  :  :  "));
}

TEST(SolarTime, AutomaticCorrectionAddsZoneMinutes) {
    struct Case {
        const char* longitude;
        const char* sign;
        const char* zoneMinutes;
        const char* expected; // sign and magnitude, or "" when the correction is left alone
        double zoneOffset;
    };
    const Case cases[] = {
        {"37.75", "+", "-180", "-00:27:00", -180},
        {"37.37", "+", "-180", "-00:29:32", -180},
        {"30.00", "+", "-120", "+00:00:00", -120},
        {"0.30", "-", "0", "-00:01:59", 0},
        {"0.0", "+", "-180", "-03:00:00", -180},
        {"37.5", "+", "junk", "+02:31:20", 0}, // unparsable zone minutes count as 0
        {"east", "+", "-180", "", -180},       // unparsable longitude: nothing changes
    };
    for (const Case& c : cases) {
        SolarTimeSettings s;
        s.longitudeText = c.longitude;
        s.longitudeSignText = c.sign;
        s.zoneMinutesText = c.zoneMinutes;
        const AutomaticCorrection a = automaticCorrection(s);
        EXPECT_EQ(a.zoneOffsetMinutes, c.zoneOffset) << c.longitude;
        if (*c.expected) {
            ASSERT_TRUE(a.correction) << c.longitude;
            EXPECT_EQ(a.correction->signText() + a.correction->magnitudeText(), c.expected) << c.longitude;
        } else {
            EXPECT_FALSE(a.correction) << c.longitude;
        }
    }
}

TEST(SolarTime, ManualModeAndImpossibleSpans) {
    SolarTimeSettings s;
    s.longitudeText = "37.75";
    s.zoneMinutesText = "-180";
    s.manualCorrection = true;
    EXPECT_FALSE(automaticCorrection(s).correction);
    EXPECT_EQ(automaticCorrection(s).zoneOffsetMinutes, -180);

    s.manualCorrection = false;
    s.longitudeText = "300";
    s.zoneMinutesText = "300"; // 1200 + 300 minutes: more than a day
    const AutomaticCorrection a = automaticCorrection(s);
    EXPECT_FALSE(a.correction);
    ASSERT_TRUE(a.error);
}

TEST(SolarTime, ZoneMinutesOfANamedZone) {
    const TzDatabase tz = TzDatabase::fromSource("Z Test/East 3 - +03\n"
                                                 "Z Test/West -5 - -05\n"
                                                 "Z Test/Half 5:30 - +0530\n"
                                                 "Z Test/Greenwich 0 - GMT\n"
                                                 "Z Test/Seconds 2:20:15 - LMT\n"
                                                 "L Test/East Test/Alias\n");
    const UtcInstant noon(encodeDays(CivilDate{2024, 6, 15}, TimeOfDay{12, 0, 0, 0}));
    const struct {
        const char* zone;
        std::optional<std::string> expected;
    } cases[] = {
        {"Test/East", "-180"},     {"Test/Alias", "-180"}, {"Test/West", "+300"},
        {"Test/Half", "-330"},     {"Test/Greenwich", "+0"}, {"Test/Seconds", "-140"},
        {"Test/Nowhere", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(zoneMinutesText(tz, c.zone, noon), c.expected) << c.zone;
}

TEST(SolarTime, StatusTextShowsTheSettingsTexts) {
    SolarTimeSettings s;
    s.correctionSignText = "-";
    s.correctionMagnitudeText = "00:29:31";
    EXPECT_EQ(correctionStatusText(s), "Поправка: -00:29:31");
}

} // namespace
} // namespace zorkan
