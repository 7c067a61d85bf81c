#include "places/gazetteer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zorkan::places {
namespace {

// Latin letters with diacritics to their base letter, from the Unicode decompositions ("_": kept
// as it is). U+00C0..U+024F, then U+1E00..U+1EFF (Vietnamese among them).
constexpr char32_t kLatinFirst = 0xC0;
constexpr std::string_view kLatin =
    "aaaaaaaceeeeiiiidnooooo_ouuuuytsaaaaaaaceeeeiiiidnooooo_ouuuuyty"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii__jjkkklllllll"
    "lllnnnnnnn__oooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs"
    "__________________f_____________oo_____________uu_______________"
    "_____________aaiioouuuuuuuuuu_aaaa____ggkkoooo__j___gg__nnaa____"
    "aaaaeeeeiiiioooorrrruuuusstt__hh______aaeeooooooooyy____________"
    "________________";
constexpr char32_t kLatinAdditionalFirst = 0x1E00;
constexpr std::string_view kLatinAdditional =
    "aabbbbbbccddddddddddeeeeeeeeeeffgghhhhhhhhhhiiiikkkkkkllllllllmm"
    "mmmmnnnnnnnnoooooooopppprrrrrrrrssssssssssttttttttuuuuuuuuuuvvvv"
    "wwwwwwwwwwxxxxyyzzzzzzhtwy______aaaaaaaaaaaaaaaaaaaaaaaaeeeeeeee"
    "eeeeeeeeiiiioooooooooooooooooooooooouuuuuuuuuuuuuuyyyyyyyy______";

constexpr std::size_t kMaxFileBytes = 16u << 20;

// The next code point of UTF-8 text; a malformed byte is taken as itself.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + length > text.size()) length = 1;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            length = 1;
            cp = lead;
            break;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isBlank(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xA0 || cp == '-' || (cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212;
}
bool isDropped(char32_t cp) {
    return cp == '.' || cp == '\'' || cp == '`' || cp == 0x2019 || cp == 0x2018 || cp == 0x02BB || cp == 0x02BC ||
           cp == 0x02BF || cp == 0x02B9;
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<double> number(std::string_view text) {
    // strtod on a copy: from_chars for doubles is missing from some standard libraries still.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "RU" as 0..675; -1 for anything but two capital Latin letters.
int countryCodeIndex(std::string_view code) {
    if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') return -1;
    return (code[0] - 'A') * 26 + (code[1] - 'A');
}

bool byPopulation(const Place* a, const Place* b) {
    if (a->population != b->population) return a->population > b->population;
    return a < b; // the file's order
}

std::string label(const Place& place, const std::string& name, const std::string& country) {
    std::string out = name + ", " + country;
    if (place.sharesName && !place.region.empty()) out += " (" + place.region + ")";
    return out;
}

} // namespace

std::string foldName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool pendingBlank = false;
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = nextCodePoint(name, i);
        if (isDropped(cp)) continue;
        if (isBlank(cp)) {
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        if (cp >= 'A' && cp <= 'Z') {
            cp += 'a' - 'A';
        } else if (cp >= 0x410 && cp <= 0x42F) { // А..Я
            cp += 0x20;
        } else if (cp == 0x401 || cp == 0x451) { // Ё ё
            cp = 0x435;
        } else if (cp == 0xDF) { // ß
            out += "ss";
            continue;
        } else if (cp == 0xC6 || cp == 0xE6) { // Æ æ
            out += "ae";
            continue;
        } else if (cp == 0x152 || cp == 0x153) { // Œ œ
            out += "oe";
            continue;
        } else if (cp >= kLatinFirst && cp < kLatinFirst + kLatin.size() && kLatin[cp - kLatinFirst] != '_') {
            cp = static_cast<unsigned char>(kLatin[cp - kLatinFirst]);
        } else if (cp >= kLatinAdditionalFirst && cp < kLatinAdditionalFirst + kLatinAdditional.size() &&
                   kLatinAdditional[cp - kLatinAdditionalFirst] != '_') {
            cp = static_cast<unsigned char>(kLatinAdditional[cp - kLatinAdditionalFirst]);
        }
        appendUtf8(out, cp);
    }
    return out;
}

LongitudeText longitudeText(double degrees) {
    LongitudeText out;
    out.sign = degrees < 0 ? "-" : "+";
    long minutes = std::lround(std::fabs(degrees) * 60.0); // to the nearest minute
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld.%02ld", minutes / 60, minutes % 60);
    out.text = buffer;
    return out;
}

std::optional<Gazetteer> Gazetteer::parse(std::string_view text, std::string* error) {
    Gazetteer g;
    const auto fail = [&](std::size_t lineNumber, const std::string& why) -> std::optional<Gazetteer> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    std::array<int, 26 * 26> countryOfCode; // "AA".."ZZ" to the index in countries_, -1 for none
    countryOfCode.fill(-1);
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> f = splitTabs(line);
        if (f[0] == "C") {
            if (f.size() != 4) return fail(lineNumber, "a country needs a two-letter code and two names");
            const int code = countryCodeIndex(f[1]);
            if (code < 0) return fail(lineNumber, "a country code is two capital letters");
            countryOfCode[code] = static_cast<int>(g.countries_.size());
            g.countries_.push_back(Country{std::string(f[1]), std::string(f[2]), std::string(f[3])});
        } else if (f[0] == "P") {
            if (f.size() != 9) return fail(lineNumber, "a place needs 8 fields");
            const int code = countryCodeIndex(f[3]);
            if (code < 0 || countryOfCode[code] < 0) return fail(lineNumber, "unknown country " + std::string(f[3]));
            const auto latitude = number(f[5]);
            const auto longitude = number(f[6]);
            std::uint32_t population = 0;
            const auto [ptr, ec] = std::from_chars(f[8].data(), f[8].data() + f[8].size(), population);
            if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
                return fail(lineNumber, "bad coordinates");
            if (ec != std::errc() || ptr != f[8].data() + f[8].size()) return fail(lineNumber, "bad population");
            if (f[1].empty() || f[7].empty()) return fail(lineNumber, "a place needs a name and a zone");
            Place p;
            p.name = std::string(f[1]);
            p.russianName = std::string(f[2]);
            p.country = static_cast<std::uint16_t>(countryOfCode[code]);
            p.region = std::string(f[4]);
            p.latitude = *latitude;
            p.longitude = *longitude;
            p.zone = std::string(f[7]);
            p.population = population;
            g.places_.push_back(std::move(p));
        } else {
            return fail(lineNumber, "a line starts with C (country) or P (place)");
        }
    }
    // The index: both names of every place; and which places share a name within their country.
    g.keys_.reserve(g.places_.size() * 2);
    for (std::uint32_t i = 0; i < g.places_.size(); ++i) {
        const Place& p = g.places_[i];
        g.keys_.push_back(Key{foldName(p.name), i});
        if (!p.russianName.empty()) {
            std::string russian = foldName(p.russianName);
            if (russian != g.keys_.back().folded) g.keys_.push_back(Key{std::move(russian), i});
        }
    }
    std::sort(g.keys_.begin(), g.keys_.end(), [](const Key& a, const Key& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.place < b.place;
    });
    for (std::size_t first = 0, last = 0; first < g.keys_.size(); first = last) {
        while (last < g.keys_.size() && g.keys_[last].folded == g.keys_[first].folded) ++last;
        for (std::size_t i = first; i < last; ++i)
            for (std::size_t j = i + 1; j < last; ++j) {
                Place& a = g.places_[g.keys_[i].place];
                Place& b = g.places_[g.keys_[j].place];
                if (a.country == b.country && &a != &b) a.sharesName = b.sharesName = true;
            }
    }
    return g;
}

std::optional<Gazetteer> Gazetteer::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::string text;
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        if (error) *error = path + " is larger than 16 MiB";
        return std::nullopt;
    }
    std::string why;
    auto g = parse(text, &why);
    if (!g && error) *error = path + ", " + why;
    return g;
}

std::vector<const Place*> Gazetteer::matching(const std::string& folded) const {
    std::vector<const Place*> out;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), folded, [](const Key& k, const std::string& s) { return k.folded < s; });
    for (; it != keys_.end() && it->folded == folded; ++it) {
        const Place* p = &places_[it->place];
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    std::sort(out.begin(), out.end(), byPopulation);
    return out;
}

std::vector<const Place*> Gazetteer::named(std::string_view name) const { return matching(foldName(name)); }

Resolution Gazetteer::resolve(std::string_view query) const {
    std::vector<const Place*> candidates = named(query);
    // "Name, where": a country's code or name, or a region.
    const std::size_t comma = query.rfind(',');
    if (candidates.empty() && comma != std::string_view::npos) {
        const std::string where = foldName(query.substr(comma + 1));
        candidates = named(query.substr(0, comma));
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const Place* p) {
                                            const Country& c = countryOf(*p);
                                            return foldName(c.code) != where && foldName(c.english) != where &&
                                                   foldName(c.russian) != where && foldName(p->region) != where;
                                        }),
                         candidates.end());
    }
    Resolution r;
    if (candidates.empty()) return r;
    if (candidates.size() == 1 ||
        std::uint64_t{candidates[0]->population} >= std::uint64_t{kDominantRatio} * candidates[1]->population) {
        r.kind = Resolution::Kind::Found;
        r.places = {candidates[0]};
        return r;
    }
    r.kind = Resolution::Kind::Ambiguous;
    r.places = std::move(candidates);
    return r;
}

std::vector<const Place*> Gazetteer::startingWith(std::string_view prefix, std::size_t limit) const {
    const std::string folded = foldName(prefix);
    std::vector<const Place*> out;
    if (folded.empty() || limit == 0) return out;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), folded, [](const Key& k, const std::string& s) { return k.folded < s; });
    for (; it != keys_.end() && it->folded.compare(0, folded.size(), folded) == 0; ++it) out.push_back(&places_[it->place]);
    std::sort(out.begin(), out.end(), byPopulation);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::string Gazetteer::russianLabel(const Place& place) const {
    return label(place, place.russianName.empty() ? place.name : place.russianName, countryOf(place).russian);
}

std::string Gazetteer::englishLabel(const Place& place) const { return label(place, place.name, countryOf(place).english); }

} // namespace zorkan::places
