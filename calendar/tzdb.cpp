// The time-zone database's queries: names, local to UTC, UTC to local, the offset.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "calendar/supported_range.h"
#include "calendar/tzdb_source.h"

namespace zorkan {

namespace {

TzError unknownZone(const std::string& zone) {
    return TzError{"The time zone \"" + zone + "\" is not in the time-zone database", false};
}

TzError outOfRange(double days) {
    std::ostringstream s;
    s << "The instant " << days << " is outside the range of the time-zone database";
    return TzError{s.str(), false};
}

bool inRange(double days) { return isComputableDay(days); }

int64_t toMilliseconds(double days) { return std::llround(days * (kDaySeconds * kMillisecondsPerSecond)); }

} // namespace

TzDatabase::TzDatabase() : impl_(std::make_unique<Impl>()) {}
TzDatabase::~TzDatabase() = default;
TzDatabase::TzDatabase(TzDatabase&&) noexcept = default;
TzDatabase& TzDatabase::operator=(TzDatabase&&) noexcept = default;

std::vector<std::string> TzDatabase::names() const { return impl_ ? impl_->names : std::vector<std::string>{}; }

bool TzDatabase::exists(const std::string& name) const { return impl_ && impl_->zoneOf.count(name) != 0; }

TzResult<UtcInstant> TzDatabase::localToUtc(CivilInstant local, const std::string& zone, SkippedTime skipped) const {
    if (!impl_) return unknownZone(zone);
    const auto it = impl_->zoneOf.find(zone);
    if (it == impl_->zoneOf.end()) return unknownZone(zone);
    if (!inRange(local.days)) return outOfRange(local.days);
    const int64_t wallMs = toMilliseconds(local.days);
    const int64_t wall = floorDiv(wallMs, kMillisecondsPerSecond);

    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->expand(it->second, wall + kOffsetBound);
    const ZoneTimeline& tl = impl_->timelines[it->second];
    const std::vector<int64_t>& at = tl.at;
    const size_t n = at.size();
    // Interval i runs from at[i-1] (or the beginning of time) to at[i] (or the end of time) with
    // offset[i-1] (or the initial offset). The wall-clock time belongs to those intervals in which
    // it minus the interval's offset falls; look only at intervals within the offset bound.
    size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), wall - kOffsetBound) - at.begin());
    bool found = false;
    int32_t bestOffset = 0;
    for (; i <= n; ++i) {
        if (i > 0 && at[i - 1] > wall + kOffsetBound) break;
        const int32_t offset = i == 0 ? tl.initialOffset : tl.offset[i - 1];
        const int64_t utcMs = wallMs - int64_t{offset} * kMillisecondsPerSecond;
        const bool afterStart = i == 0 || at[i - 1] * kMillisecondsPerSecond <= utcMs;
        const bool beforeEnd = i == n || utcMs < at[i] * kMillisecondsPerSecond;
        // A time that occurs twice takes the larger offset: the earlier instant.
        if (afterStart && beforeEnd && (!found || offset > bestOffset)) {
            found = true;
            bestOffset = offset;
        }
    }
    if (!found && skipped == SkippedTime::OffsetBefore) {
        // The gap opened at the latest transition whose wall-clock time on the old offset is not
        // after the time asked for; the old offset is the one in force just before it.
        size_t k = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), wall - kOffsetBound) - at.begin());
        for (; k < n && at[k] <= wall + kOffsetBound; ++k) {
            const int32_t before = k == 0 ? tl.initialOffset : tl.offset[k - 1];
            if ((at[k] + before) * kMillisecondsPerSecond <= wallMs) {
                found = true;
                bestOffset = before;
            }
        }
    }
    if (!found) {
        return TzError{"The time " + formatDateTime(local.days) + " does not exist in " + zone, true};
    }
    return UtcInstant(local.days - bestOffset / static_cast<double>(kDaySeconds));
}

std::optional<LocalSpan> TzDatabase::localSpanAt(CivilInstant local, const std::string& zone) const {
    const TzResult<UtcInstant> utc = localToUtc(local, zone);
    const UtcInstant* instant = std::get_if<UtcInstant>(&utc);
    if (!instant) return std::nullopt;
    const auto it = impl_->zoneOf.find(zone);
    const int64_t wallMs = toMilliseconds(local.days);
    const int64_t utcSecond = floorDiv(toMilliseconds(instant->days), kMillisecondsPerSecond);
    constexpr int64_t kLookAhead = 400 * kDaySeconds; // past the next transition of a yearly rule
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->expand(it->second, utcSecond + kLookAhead);
    const ZoneTimeline& tl = impl_->timelines[it->second];
    const std::vector<int64_t>& at = tl.at;
    const size_t n = at.size();
    const size_t i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), utcSecond) - at.begin());
    const auto offsetOf = [&](size_t k) { return k == 0 ? tl.initialOffset : tl.offset[k - 1]; };
    const int32_t offset = offsetOf(i);
    if (wallMs - int64_t{offset} * kMillisecondsPerSecond != toMilliseconds(instant->days)) return std::nullopt;
    // Interval i of the timeline (from at[i-1] to at[i] in UT) holds the wall-clock times from
    // at[i-1] + offset to at[i] + offset. Near a transition the wall clocks of the neighbours
    // overlap it or leave a gap: the span keeps clear of both, and of intervals further off.
    int64_t from = INT64_MIN / 2;
    int64_t to = INT64_MAX / 2;
    if (i > 0) from = at[i - 1] + std::max(offset, offsetOf(i - 1));
    if (i > 1) from = std::max(from, at[i - 2] + kOffsetBound);
    if (i < n) to = at[i] + std::min(offset, offsetOf(i + 1));
    if (i + 1 < n) to = std::min(to, at[i + 1] - kOffsetBound);
    if (i >= n && !tl.complete) to = std::min(to, tl.coveredUntil - kOffsetBound);
    // No further than the database answers at all.
    const int64_t wall = floorDiv(wallMs, kMillisecondsPerSecond);
    from = std::max(from, wall - kLookAhead);
    to = std::min(to, wall + kLookAhead);
    if (!(from * kMillisecondsPerSecond <= wallMs && wallMs < to * kMillisecondsPerSecond)) return std::nullopt;
    return LocalSpan{from * kMillisecondsPerSecond, to * kMillisecondsPerSecond, offset};
}

namespace {
int32_t offsetAt(const ZoneTimeline& tl, int64_t utc) {
    const size_t i = static_cast<size_t>(std::upper_bound(tl.at.begin(), tl.at.end(), utc) - tl.at.begin());
    return i == 0 ? tl.initialOffset : tl.offset[i - 1];
}
} // namespace

TzResult<int32_t> TzDatabase::Impl::offsetSecondsAt(const Impl* impl, UtcInstant utc, const std::string& zone) {
    if (!impl) return unknownZone(zone);
    const auto it = impl->zoneOf.find(zone);
    if (it == impl->zoneOf.end()) return unknownZone(zone);
    if (!inRange(utc.days)) return outOfRange(utc.days);
    const int64_t second = floorDiv(toMilliseconds(utc.days), kMillisecondsPerSecond);
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->expand(it->second, second + 1);
    return offsetAt(impl->timelines[it->second], second);
}

TzResult<CivilInstant> TzDatabase::utcToLocal(UtcInstant utc, const std::string& zone) const {
    const auto offset = Impl::offsetSecondsAt(impl_.get(), utc, zone);
    if (const auto* e = std::get_if<TzError>(&offset)) return *e;
    return CivilInstant(utc.days + std::get<int32_t>(offset) / static_cast<double>(kDaySeconds));
}

TzResult<double> TzDatabase::offsetMinutesAt(UtcInstant utc, const std::string& zone) const {
    const auto offset = Impl::offsetSecondsAt(impl_.get(), utc, zone);
    if (const auto* e = std::get_if<TzError>(&offset)) return *e;
    return -std::get<int32_t>(offset) / 60.0;
}

} // namespace zorkan
