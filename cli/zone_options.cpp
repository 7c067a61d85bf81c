#include "cli/zone_options.h"

#include "cli/output.h"
#include "cli/place_option.h"
#include "datafiles/data_files.h"

#include <cctype>

namespace zorkan::cli {

std::string defaultTzdataFolder() {
    // Looked for once a run, so that a skipped folder is named once.
    static const std::string source = [] {
        std::vector<std::string> skipped;
        std::string found = findTzSource(processDataLocations(), &skipped);
        warnOfSkippedDataFiles(skipped);
        return found;
    }();
    return source;
}

namespace {
std::string tzdataFolderOf(const Options& o) {
    if (auto folder = o.value("tzdata")) return *folder;
    return defaultTzdataFolder();
}
} // namespace

std::shared_ptr<const TzDatabase> loadTzDatabase(const Options& o) {
    const std::string folder = tzdataFolderOf(o);
    auto tz = std::make_shared<const TzDatabase>(TzDatabase::loadFolder(folder));
    if (tz->names().empty())
        throw UsageError("no time zones in the folder '" + shown(folder) +
                         "' (it should hold the IANA source files; see --tzdata)");
    return tz;
}

std::string zoneOfOptions(const Options& o) {
    if (const auto place = placeOfOptions(o)) return place->zone;
    return o.value("zone").value_or("");
}

std::shared_ptr<const TzDatabase> loadZoneOfOptions(const Options& o) {
    const std::string zone = zoneOfOptions(o);
    if (zone.empty()) return std::make_shared<const TzDatabase>();
    auto tz = std::make_shared<const TzDatabase>(TzDatabase::loadZone(tzdataFolderOf(o), zone));
    // A name or folder that gives no such zone: the whole folder, to say which of the two is wrong.
    if (!tz->exists(zone)) requireKnownZone(*loadTzDatabase(o), zone);
    return tz;
}

void requireKnownZone(const TzDatabase& tz, const std::string& zone) {
    if (tz.exists(zone)) return;
    const auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const size_t first = zone.find_first_not_of(" \t");
    const std::string trimmed =
        first == std::string::npos ? std::string() : zone.substr(first, zone.find_last_not_of(" \t") - first + 1);
    std::string message = "unknown time zone '" + shown(zone) + "'";
    for (const std::string& name : tz.names()) {
        if (lower(name) == lower(trimmed)) {
            message += " (did you mean " + name + "?)";
            break;
        }
    }
    throw UsageError(message + "; zorkan-cli zones lists the names");
}

} // namespace zorkan::cli
