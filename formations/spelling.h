// Chinese names in queries are accepted in traditional and simplified characters alike: a name and
// a label are compared after both are folded to one spelling.
#pragma once

#include <string>
#include <string_view>

namespace zorkan::formations {

// The text with every traditional (or variant) character of the names the program knows — doors,
// stars, deities, formations and their groups — written in its simplified form (螣 for 騰 and 腾,
// as the charts write the deity). Other text is left as it is.
std::string foldedSpelling(std::string_view text);

} // namespace zorkan::formations
