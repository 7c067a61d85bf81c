// The tab-separated tables compiled into the formations library (formations.tsv, questions.tsv):
// their lines and fields as views into the text.
#pragma once

#include <string_view>
#include <vector>

namespace zorkan::formations {

// The pieces of `line` between separators; an empty piece where two separators meet.
inline std::vector<std::string_view> splitFields(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

} // namespace zorkan::formations
