#include "cli/chart_options.h"

#include "cli/chart_output.h"

namespace zorkan::cli {

const OptionTable& chartOptionTable() {
    static const OptionTable kTable = [] {
        OptionTable table = calendarOptionTable();
        table.insert(
            table.end(),
            {{"ju", OptionKind::Integer, "0..18", "item of the Ju chooser (default: the recomputation's)", 0, 18},
             {"pillar", OptionKind::Integer, "0..60", "item of the working-pillar chooser (default: the recomputation's)",
              0, 60},
             {"destiny", OptionKind::Integer, "0..60", "item of the destiny-year chooser (default 0, none)", 0, 60}});
        table.insert(table.end(), ringFlagOptions().begin(), ringFlagOptions().end());
        return table;
    }();
    return kTable;
}

std::string buildRefusalText(BuildRefusal refusal) {
    switch (refusal) {
    case BuildRefusal::NoDayPillar:
        return "no day pillar chosen (--pillar)";
    case BuildRefusal::NoJu:
        return "no Ju chosen (--ju)";
    case BuildRefusal::NoPillar:
        return "no working pillar chosen (--pillar)";
    case BuildRefusal::None:
        break;
    }
    return "refused";
}

} // namespace zorkan::cli
