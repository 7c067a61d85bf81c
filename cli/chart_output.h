// What the chart and day subcommands share: the ring flags and the writing of charts to a file.
#pragma once

#include <string>
#include <vector>

#include "chart/grid.h"
#include "chart/ring_options.h"
#include "cli/option_table.h"
#include "document/styled_text.h"

namespace zorkan::cli {

// --no-earth-stems, --outer-stems, ...: one flag per ring option, each away from its default, as
// the option table of the subcommands that build charts lists them.
const OptionTable& ringFlagOptions();
RingOptions ringOptionsFrom(const Options& options);

// The name ends in ".rtf" (in any case): the file is RTF.
bool isRtfName(const std::string& path);

// Writes the charts one after another through the atomic writer: RTF when the name ends in
// ".rtf" (in any case), as the window's rich-text saves write it, otherwise plain text as the
// window's text save writes it. In RTF each chart follows its caption (captions[i], when given), as
// the window's saves write them; the plain text holds the grids alone, which the loader reads. A
// failure is printed by printError; returns success.
bool writeCharts(const std::vector<ChartGrid>& grids, const std::vector<document::StyledText>& captions,
                 const std::string& path);

} // namespace zorkan::cli
