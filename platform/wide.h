// UTF-8 and UTF-16 (Windows' wide strings), converted without loss for valid text; an invalid
// sequence becomes U+FFFD. Windows side only.
#pragma once

#include <string>
#include <string_view>

namespace zorkan::platform {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

} // namespace zorkan::platform
