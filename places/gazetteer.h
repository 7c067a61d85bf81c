// The gazetteer: a place's name, Russian or Latin, to its country, coordinates and IANA zone. The
// data is the text of "places.tsv" (tools/places/gen_places.py writes it from GeoNames' cities as
// Debian packages them); nothing here reads a file but load().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorkan::places {

struct Country {
    std::string code;    // ISO 3166-1 alpha-2, "RU"
    std::string english; // "Russia"
    std::string russian; // "Россия"
};

struct Place {
    std::string name;        // Latin, as GeoNames writes it: "Novosibirsk", "São Paulo"
    std::string russianName; // "Новосибирск"; empty where the data has none
    std::uint16_t country = 0; // index into Gazetteer::countries()
    std::string region;      // first-order division, Latin: "Novosibirsk Oblast"
    double latitude = 0;     // degrees, north positive
    double longitude = 0;    // degrees, east positive
    std::string zone;        // IANA zone: "Asia/Novosibirsk"
    std::uint32_t population = 0;
    bool sharesName = false; // another place of its country has the same name: show the region too
};

// Longitude as the settings keep it: sign "+" east or "-" west, and "degrees.minutes" rounded to
// the minute ("82.56" for 82°55'58").
struct LongitudeText {
    std::string sign;
    std::string text;
};
LongitudeText longitudeText(double degrees);

// What a name resolves to: one place, several (none clearly meant), or none.
struct Resolution {
    enum class Kind { Found, Ambiguous, Unknown };
    Kind kind = Kind::Unknown;
    std::vector<const Place*> places; // Found: the one; Ambiguous: the candidates, largest first
};

class Gazetteer {
public:
    // Parses the text of places.tsv; none with a message naming the line that is malformed.
    static std::optional<Gazetteer> parse(std::string_view text, std::string* error = nullptr);
    // Reads and parses the file (at most 16 MiB); none with the reason.
    static std::optional<Gazetteer> load(const std::string& path, std::string* error = nullptr);

    const std::vector<Place>& places() const { return places_; }
    const std::vector<Country>& countries() const { return countries_; }
    const Country& countryOf(const Place& place) const { return countries_[place.country]; }

    // Every place named so, in Russian or Latin; letter case, "ё" and "е", diacritics of Latin
    // letters, hyphens and blanks, dots and apostrophes do not matter. Largest first.
    std::vector<const Place*> named(std::string_view name) const;
    // The place a user means by a name: the only place of that name, or one that has at least
    // kDominantRatio times the people of any other (Moscow, not Moscow in Idaho). "Name, where"
    // narrows the candidates to a country (its code, English or Russian name) or region.
    Resolution resolve(std::string_view query) const;
    // Places whose Russian or Latin name begins with the text, largest first, at most limit.
    std::vector<const Place*> startingWith(std::string_view prefix, std::size_t limit) const;

    // "Новосибирск, Россия", or with the region where the country has two places of the name:
    // "Спрингфилд, США (Illinois)". The Latin name where there is no Russian one.
    std::string russianLabel(const Place& place) const;
    // "Novosibirsk, Russia", "Springfield, United States of America (Illinois)".
    std::string englishLabel(const Place& place) const;

    static constexpr std::uint32_t kDominantRatio = 20;

private:
    struct Key {
        std::string folded;
        std::uint32_t place;
    };
    std::vector<const Place*> matching(const std::string& folded) const;

    std::vector<Country> countries_;
    std::vector<Place> places_;
    std::vector<Key> keys_; // both names of every place, folded, sorted
};

// The form names are compared in: lower case, "ё" as "е", Latin letters without diacritics,
// dots and apostrophes dropped, hyphens and runs of blanks as one blank, no blanks at the ends.
std::string foldName(std::string_view name);

} // namespace zorkan::places
