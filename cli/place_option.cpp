#include "cli/place_option.h"

#include "cli/output.h"
#include "datafiles/data_files.h"
#include "places/gazetteer.h"

#include <map>

namespace zorkan::cli {

std::optional<NamedPlace> placeOfOptions(const Options& o) {
    const auto name = o.value("place");
    if (!name) return std::nullopt;
    for (const char* given : {"zone", "longitude", "longitude-sign"})
        if (o.has(given)) throw UsageError(std::string("--place gives the zone and the longitude: leave out --") + given);
    // One reading of the gazetteer per process, whichever part of the command asks.
    static std::map<std::string, NamedPlace> known;
    if (const auto found = known.find(*name); found != known.end()) return found->second;
    std::string error;
    const auto gazetteer = places::Gazetteer::load(findDataFile("places.tsv"), &error);
    if (!gazetteer) throw Refusal("cannot read the places: " + error);
    const places::Resolution r = gazetteer->resolve(*name);
    if (r.kind == places::Resolution::Kind::Unknown)
        throw UsageError("unknown place '" + shown(*name) +
                         "': give a city's name in Russian or Latin, or --zone and --longitude");
    if (r.kind == places::Resolution::Kind::Ambiguous) {
        constexpr size_t kListed = 8;
        std::string list;
        for (size_t i = 0; i < r.places.size() && i < kListed; ++i)
            list += (i ? "; " : "") + gazetteer->englishLabel(*r.places[i]);
        if (r.places.size() > kListed) list += "; and " + std::to_string(r.places.size() - kListed) + " more";
        throw UsageError("place '" + shown(*name) + "' is ambiguous: " + list +
                         " (add the country or region after a comma)");
    }
    const places::Place& p = *r.places[0];
    const places::LongitudeText longitude = places::longitudeText(p.longitude);
    NamedPlace named{p.zone, longitude.sign, longitude.text, gazetteer->englishLabel(p), gazetteer->russianLabel(p)};
    known.emplace(*name, named);
    return named;
}

} // namespace zorkan::cli
