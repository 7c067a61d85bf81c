/*
 * Converts a chart grid to styled paragraphs and measures a loaded text against the size limits.
 * styledChart makes one pass over the characters, closing a run where font colour or background
 * changes and a paragraph at each line break; start marks the open run. savedChartTextProblem
 * works apart from it, checking the number of lines before their length.
 */
#include "chart/chart_document.h"

#include <algorithm>

#include "chart/build.h"

namespace zorkan {


document::CharStyle chartCharStyle(Rgb font, const std::optional<Rgb>& background) {
    document::CharStyle style;
    style.family = kChartFontFamily;
    style.halfPoints = kChartHalfPoints;
    style.bold = true;
    style.colour = font;
    style.background = background;
    return style;
}

document::StyledText styledChart(const ChartGrid& grid) {
    document::StyledText text;
    const std::u32string& chars = grid.chars();
    const int n = grid.size();
    document::Paragraph paragraph;
    const auto startParagraph = [&] {
        paragraph = document::Paragraph{};
        paragraph.alignment = document::Alignment::Centre;
        paragraph.lineHeightTwips = kChartLineTwips;
    };
    startParagraph();
    int start = 0; // first character of the current run
    const auto flush = [&](int end) {
        // Two breaks in a row, or a break at the very start, leave nothing to flush; the paragraph
        // then stays without runs.
        if (end > start)
            paragraph.runs.push_back(document::Run{
                encodeUtf8(std::u32string_view(chars).substr(static_cast<size_t>(start), static_cast<size_t>(end - start))),
                chartCharStyle(grid.font(start), grid.background(start))});
    };
    for (int p = 0; p < n; ++p) {
        if (chars[static_cast<size_t>(p)] == U'\n') {
            flush(p);
            text.paragraphs.push_back(std::move(paragraph));
            startParagraph();
            start = p + 1;
        } else if (p > start && (grid.font(p) != grid.font(start) || grid.background(p) != grid.background(start))) {
            flush(p);
            start = p;
        }
    }
    // The last line has no break after it, so the loop leaves its run and paragraph open.
    flush(n);
    if (n > 0) text.paragraphs.push_back(std::move(paragraph)); // an empty grid has no line
    // One chart is never split across pages.
    for (size_t i = 0; i + 1 < text.paragraphs.size(); ++i) text.paragraphs[i].keepWithNext = true;
    return text;
}

std::optional<SavedChartTextProblem> savedChartTextProblem(const std::vector<std::string>& lines) {
    if (lines.size() > kMaxSavedChartLines)
        return SavedChartTextProblem{true, lines.size(), kMaxSavedChartLines};
    size_t longest = 0;
    for (const std::string& line : lines) {
        // Decoding is skipped where the bytes alone settle it; 24 ideographs of three bytes take
        // 72, so that line is decoded and counts 24, within 64.
        if (line.size() <= kMaxSavedChartLineChars) continue; // no more characters than bytes
        longest = std::max(longest, decodeUtf8(line).size());
    }
    if (longest > kMaxSavedChartLineChars) return SavedChartTextProblem{false, longest, kMaxSavedChartLineChars};
    return std::nullopt;
}

} // namespace zorkan
