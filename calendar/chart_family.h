// The families of methods a chart is cast with: each chooses its Yuan and Ju in its own way
// (yuan_ju.h) and lays out its own chart.
#pragma once

#include <optional>

namespace zorkan {

// Item index of the family chooser; any other index means no family is chosen.
enum class ChartFamily {
    ChaiBu = 0,  // 拆补法, hourly
    TaiYi = 1,   // 太乙法, daily
    Monthly = 2, // 月家法
    Yearly = 3,  // 年家法
    YinPan = 4,  // 阴盘法, hourly
    ZhiRun = 5,  // 置闰法, hourly
    YinYang = 6, // 阴阳法, daily
    MaoShan = 7, // 茅山法, hourly
};
constexpr int kChartFamilyCount = 8;
inline std::optional<ChartFamily> chartFamilyFromItem(int item) {
    if (item < 0 || item >= kChartFamilyCount) return std::nullopt;
    return static_cast<ChartFamily>(item);
}

} // namespace zorkan
