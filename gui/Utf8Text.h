// UTF-8 text of the cores (names, captions) as a QString.
#pragma once

#include <QString>

#include <string_view>

inline QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
