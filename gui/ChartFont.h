// The chart's font families as Qt takes them: the one list the documents name (the RTF font table
// and styled text), for the chart view, the formations line and the generated pictures alike.
// Header-only, so that the picture generators, which have Qt Gui but no widgets, share it too.
#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

#include "document/styled_text.h"

inline QStringList chartFontFamilies() {
    QStringList families;
    for (const std::string_view family : zorkan::document::kChartFontFamilies)
        families << QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    return families;
}
