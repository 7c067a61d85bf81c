#pragma once

// The time-zone database staged beside the build's programs, loaded once per test or benchmark
// program.
#include "calendar/tzdb.h"

inline const zorkan::TzDatabase& stagedTz() {
    static const zorkan::TzDatabase kTz = zorkan::TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    return kTz;
}
