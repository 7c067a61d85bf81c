#include "formations/spelling.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "document/utf8.h"

namespace zorkan::formations {
namespace {

struct Fold {
    char32_t from;
    char32_t to;
};

// Traditional and variant forms of the characters in the names of doors, stars, deities and
// formations (resources/formations.tsv, chart/symbols.cpp), each with the form the program writes.
constexpr Fold kFolds[] = {
    {U'並', U'并'}, {U'書', U'书'}, {U'會', U'会'}, {U'傷', U'伤'}, {U'儀', U'仪'}, {U'勢', U'势'}, {U'華', U'华'}, {U'姦', U'奸'},
    {U'宮', U'宫'}, {U'師', U'师'}, {U'張', U'张'}, {U'復', U'复'}, {U'擊', U'击'}, {U'攝', U'摄'}, {U'昇', U'升'}, {U'時', U'时'},
    {U'歲', U'岁'}, {U'沖', U'冲'}, {U'熒', U'荧'}, {U'獄', U'狱'}, {U'矯', U'矫'}, {U'祿', U'禄'}, {U'網', U'网'}, {U'纏', U'缠'},
    {U'羅', U'罗'}, {U'腾', U'螣'}, {U'蓋', U'盖'}, {U'衝', U'冲'}, {U'見', U'见'}, {U'詐', U'诈'}, {U'謀', U'谋'}, {U'貴', U'贵'},
    {U'軒', U'轩'}, {U'轉', U'转'}, {U'輔', U'辅'}, {U'轅', U'辕'}, {U'遊', U'游'}, {U'遯', U'遁'}, {U'開', U'开'}, {U'門', U'门'},
    {U'陰', U'阴'}, {U'陳', U'陈'}, {U'陽', U'阳'}, {U'隨', U'随'}, {U'雲', U'云'}, {U'霧', U'雾'}, {U'靈', U'灵'}, {U'順', U'顺'},
    {U'風', U'风'}, {U'飛', U'飞'}, {U'騰', U'螣'}, {U'驚', U'惊'}, {U'鳥', U'鸟'}, {U'龍', U'龙'}, {U'歡', U'欢'}, {U'顯', U'显'},
};

} // namespace

std::string foldedSpelling(std::string_view text) {
    static const std::vector<Fold> kSorted = [] {
        std::vector<Fold> folds(std::begin(kFolds), std::end(kFolds));
        std::sort(folds.begin(), folds.end(), [](const Fold& a, const Fold& b) { return a.from < b.from; });
        return folds;
    }();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = document::nextCodePoint(text, i);
        const auto it = std::lower_bound(kSorted.begin(), kSorted.end(), c,
                                         [](const Fold& f, char32_t v) { return f.from < v; });
        if (it != kSorted.end() && it->from == c) {
            document::appendUtf8(out, it->to);
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

} // namespace zorkan::formations
