// The command line's options as every subcommand reads them: output and errors, the option tables,
// the place and zone options and the calendar options (each in a file of its own).
#pragma once

#include "cli/calendar_options.h"
#include "cli/option_table.h"
#include "cli/output.h"
#include "cli/place_option.h"
#include "cli/zone_options.h"
