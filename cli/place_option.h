// --place: a city of the gazetteer named on the command line, as its zone and longitude.
#pragma once

#include <optional>
#include <string>

#include "cli/option_table.h"

namespace zorkan::cli {

// --place NAME: the place of the gazetteer ("places.tsv" where the data files are found) that the
// name means, as its zone and longitude and its labels; none without the option. An unknown or
// ambiguous name (the candidates listed with their countries), or --place given with --zone or
// --longitude, is a UsageError; a gazetteer that cannot be read a Refusal.
struct NamedPlace {
    std::string zone;
    std::string longitudeSign;
    std::string longitudeText;
    std::string englishLabel; // "Novosibirsk, Russia"
    std::string russianLabel; // "Новосибирск, Россия", the captions' name of the place
};
std::optional<NamedPlace> placeOfOptions(const Options& options);

} // namespace zorkan::cli
