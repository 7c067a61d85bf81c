// The gazetteer over the shipped data: names in Russian and Latin as users type them, the choice
// among places of one name, completion, the longitude as the settings keep it, and bad data.
#include <gtest/gtest.h>

#include <filesystem>

#include "places/gazetteer.h"

namespace zorkan::places {
namespace {

const std::string kPlacesFile = std::string(ZORKAN_RESOURCES_DIR) + "/places.tsv";

const Gazetteer& shipped() {
    static const Gazetteer g = [] {
        std::string error;
        auto loaded = Gazetteer::load(kPlacesFile, &error);
        if (!loaded) throw std::runtime_error(error);
        return std::move(*loaded);
    }();
    return g;
}

TEST(Gazetteer, ShippedDataIsWithinItsBudget) {
    EXPECT_LE(std::filesystem::file_size(kPlacesFile), 5u << 20);
    EXPECT_GT(shipped().places().size(), 20000u);
}

TEST(Gazetteer, NamesResolveToCountryZoneAndLongitude) {
    const struct {
        const char* query;
        const char* country;
        const char* zone;
        const char* sign;
        const char* longitude;
        const char* label;
    } cases[] = {
        {"Новосибирск", "RU", "Asia/Novosibirsk", "+", "82.56", "Новосибирск, Россия"},
        {"Novosibirsk", "RU", "Asia/Novosibirsk", "+", "82.56", "Новосибирск, Россия"},
        {"новосибирск", "RU", "Asia/Novosibirsk", "+", "82.56", "Новосибирск, Россия"},
        {"Санкт-Петербург", "RU", "Europe/Moscow", "+", "30.19", "Санкт-Петербург, Россия"},
        {"санкт петербург", "RU", "Europe/Moscow", "+", "30.19", "Санкт-Петербург, Россия"},
        {"Saint Petersburg", "RU", "Europe/Moscow", "+", "30.19", "Санкт-Петербург, Россия"},
        {"New York", "US", "America/New_York", "-", "74.00", "Нью-Йорк, США"},
        {"нью-йорк", "US", "America/New_York", "-", "74.00", "Нью-Йорк, США"},
        {"Орёл", "RU", "Europe/Moscow", "+", "36.05", "Орёл, Россия"},
        {"Орел", "RU", "Europe/Moscow", "+", "36.05", "Орёл, Россия"},
        {"Sao Paulo", "BR", "America/Sao_Paulo", "-", "46.38", "Сан-Паулу, Бразилия"},
        {"São Paulo", "BR", "America/Sao_Paulo", "-", "46.38", "Сан-Паулу, Бразилия"},
        {"Reykjavik", "IS", "Atlantic/Reykjavik", "-", "21.54", "Рейкьявик, Исландия"},
        // One place far larger than any other of its name is the one meant.
        {"Москва", "RU", "Europe/Moscow", "+", "37.37", "Москва, Россия"},
        {"Paris", "FR", "Europe/Paris", "+", "2.21", "Париж, Франция"},
        // "Name, where" picks another: a country's code or name, or a region.
        {"Moscow, US", "US", "America/Los_Angeles", "-", "117.00", "Москва, США"},
        {"Москва, США", "US", "America/Los_Angeles", "-", "117.00", "Москва, США"},
        {"Springfield, Illinois", "US", "America/Chicago", "-", "89.39", "Спрингфилд, США (Illinois)"},
    };
    const Gazetteer& g = shipped();
    for (const auto& c : cases) {
        const Resolution r = g.resolve(c.query);
        ASSERT_EQ(r.kind, Resolution::Kind::Found) << c.query;
        const Place& p = *r.places[0];
        EXPECT_EQ(g.countryOf(p).code, c.country) << c.query;
        EXPECT_EQ(p.zone, c.zone) << c.query;
        const LongitudeText lon = longitudeText(p.longitude);
        EXPECT_EQ(lon.sign + lon.text, std::string(c.sign) + c.longitude) << c.query;
        EXPECT_EQ(g.russianLabel(p), c.label) << c.query;
    }
}

TEST(Gazetteer, AmbiguousAndUnknownNames) {
    const Gazetteer& g = shipped();
    const Resolution springfield = g.resolve("Springfield");
    ASSERT_EQ(springfield.kind, Resolution::Kind::Ambiguous);
    EXPECT_GE(springfield.places.size(), 5u);
    for (size_t i = 1; i < springfield.places.size(); ++i)
        EXPECT_GE(springfield.places[i - 1]->population, springfield.places[i]->population);
    EXPECT_EQ(g.englishLabel(*springfield.places[0]), "Springfield, United States of America (Missouri)");
    for (const char* unknown : {"Qqxyzzy", "", "   ", "Новосибирск, Франция", "Springfield, Mars"})
        EXPECT_EQ(g.resolve(unknown).kind, Resolution::Kind::Unknown) << unknown;
}

TEST(Gazetteer, CompletionOffersTheLargestPlacesFirst) {
    const Gazetteer& g = shipped();
    const auto offered = g.startingWith("Новос", 5);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(g.russianLabel(*offered[0]), "Новосибирск, Россия");
    EXPECT_LE(offered.size(), 5u);
    EXPECT_EQ(g.russianLabel(*g.startingWith("novos", 1).at(0)), "Новосибирск, Россия");
    EXPECT_TRUE(g.startingWith("", 5).empty());
    EXPECT_TRUE(g.startingWith("Qqqzz", 5).empty());
}

TEST(Gazetteer, LongitudeInDegreesAndMinutes) {
    const struct {
        double degrees;
        const char* text;
    } cases[] = {
        {37.6173, "+37.37"}, {-0.1, "-0.06"}, {59.9999, "+60.00"}, {0.0, "+0.00"},
        {179.999, "+180.00"}, {-74.00597, "-74.00"}, {82.9346, "+82.56"}, {30.5083, "+30.30"},
    };
    for (const auto& c : cases) {
        const LongitudeText t = longitudeText(c.degrees);
        EXPECT_EQ(t.sign + t.text, c.text) << c.degrees;
    }
}

TEST(Gazetteer, MalformedDataIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"C\tRU\tRussia\n", "line 1: a country needs"},
        {"C\tRU\tRussia\tРоссия\nP\tX\t\tFR\t\t1\t2\tEurope/Paris\t3\n", "line 2: unknown country FR"},
        {"C\tRU\tRussia\tРоссия\nP\tX\t\tRU\t\t91\t2\tEurope/Moscow\t3\n", "line 2: bad coordinates"},
        {"C\tRU\tRussia\tРоссия\nP\tX\t\tRU\t\t1\tx\tEurope/Moscow\t3\n", "line 2: bad coordinates"},
        {"C\tRU\tRussia\tРоссия\nP\tX\t\tRU\t\t1\t2\tEurope/Moscow\t-3\n", "line 2: bad population"},
        {"# note\nX\n", "line 2: a line starts with C"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Gazetteer::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(Gazetteer::load("/nonexistent/places.tsv", &error));
    EXPECT_NE(error.find("/nonexistent/places.tsv"), std::string::npos);
}

} // namespace
} // namespace zorkan::places
