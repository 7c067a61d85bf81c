// Where the time zones of a command come from: the --tzdata folder (or the program's own), the
// zone of --zone or --place, and the refusal of an unknown zone name.
#pragma once

#include <memory>
#include <string>

#include "calendar/tzdb.h"
#include "cli/option_table.h"

namespace zorkan::cli {

// The whole time-zone database of --tzdata (or the default folder); a folder that gives no zone is
// refused.
std::shared_ptr<const TzDatabase> loadTzDatabase(const Options& options);
// What the calendar options need of it: nothing without --zone, else only that zone's lines. An
// unknown zone is refused as requireKnownZone does (or the folder, when it gives no zone at all).
std::shared_ptr<const TzDatabase> loadZoneOfOptions(const Options& options);
// Refuses a zone name the database does not know, suggesting a name that differs only in case or
// surrounding blanks.
void requireKnownZone(const TzDatabase& tz, const std::string& zone);
// The zone of --zone, or of --place; empty for none.
std::string zoneOfOptions(const Options& options);

// The time-zone source where the program's data files are looked for (see findTzSource).
std::string defaultTzdataFolder();

} // namespace zorkan::cli
