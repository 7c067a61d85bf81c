// The chart options shared by the chart and interpret subcommands: the calendar options, the
// choosers (--ju, --pillar, --destiny) and one flag per ring option.
#pragma once


#include "cli/options.h"
#include "session/chart_session.h"

namespace zorkan::cli {

// The calendar options, the choosers --ju, --pillar, --destiny and the ring flags (chart_output.h),
// all read into the settings value by calendarChoicesFromOptions.
const OptionTable& chartOptionTable();

// Why a build was refused, in the command line's words (naming the option that would help).
std::string buildRefusalText(BuildRefusal refusal);

} // namespace zorkan::cli
