#include "calendar/supported_range.h"

#include <cmath>

namespace zorkan {
bool isSupportedDate(const CivilDate& date) { return !(date < kFirstSupportedDate) && !(kLastSupportedDate < date); }

bool isSupportedDay(double days) {
    return std::isfinite(days) && days >= kFirstSupportedDay - kSupportedInstantMarginDays &&
           days < kLastSupportedDay + 1 + kSupportedInstantMarginDays;
}

bool isComputableDay(double days) { return std::isfinite(days) && days >= kFirstComputableDay && days < kEndComputableDay; }

} // namespace zorkan
