// A reader of IANA time-zone source files (zic input, full or compact form) kept in a folder,
// answering the four questions the calendar asks: which names exist, local wall-clock time to UTC
// (refusing wall-clock times the zone skips), UTC to local, and the list of names.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calendar/instant.h"

namespace zorkan {

struct TzError {
    std::string message; // e.g. "The time 2021-03-28 02:30:00 does not exist in Europe/Berlin"
    bool nonexistent = false; // true when the wall-clock time is skipped by the zone
};

template <class T>
using TzResult = std::variant<T, TzError>;

// What localToUtc does with a wall-clock time that the zone skips (a daylight-saving gap).
enum class SkippedTime {
    Refuse,       // "The time ... does not exist in ..."
    OffsetBefore, // read with the offset in force just before the gap
};

// A stretch of wall-clock time that the zone reads with one offset throughout: no gap, no time
// that occurs twice, no change of offset inside. For callers converting many nearby times.
struct LocalSpan {
    std::int64_t fromMilliseconds = 0; // wall clock since 1899-12-30 00:00, first millisecond in
    std::int64_t toMilliseconds = 0;   // the first millisecond after
    std::int32_t offsetSeconds = 0;    // local minus UT

    // Whether localToUtc reads the time in the span (the time rounded to the millisecond, as it
    // reads it, lies inside). Within half a millisecond of either end the answer is no: a caller
    // then asks the zone itself.
    bool covers(CivilInstant local) const {
        const double ms = local.days * 86400000.0;
        return ms >= static_cast<double>(fromMilliseconds) && ms < static_cast<double>(toMilliseconds - 1);
    }
    // What localToUtc gives for a time the span covers, computed the same way.
    UtcInstant utcOf(CivilInstant local) const { return UtcInstant(local.days - offsetSeconds / 86400.0); }
};

class TzDatabase {
public:
    TzDatabase();
    ~TzDatabase();
    TzDatabase(TzDatabase&&) noexcept;
    TzDatabase& operator=(TzDatabase&&) noexcept;

    // Reads every regular file of the folder, in name order, or the one file that `folder` names.
    // A missing folder or an empty or damaged file gives an empty (or partial) database, never an
    // exception: lines that do not parse are skipped.
    static TzDatabase loadFolder(const std::string& folder);
    // Reads from the folder only what one name needs: the zone of that name, or the zone its links
    // lead to, and the rule sets the zone's lines name. Its answers for that name are those of
    // loadFolder; names() lists only what was read. An unknown name gives an empty database.
    static TzDatabase loadZone(const std::string& folder, const std::string& name);
    // Reads source text directly (tests, fixtures).
    static TzDatabase fromSource(const std::string& text);

    // Zone names then link names, each in file order (links whose target is missing are left out).
    // A copy, so that `for (auto& n : TzDatabase::loadFolder(f).names())` is safe.
    std::vector<std::string> names() const;
    bool exists(const std::string& name) const;

    // Wall-clock time in the zone to UTC; a time the zone skips is refused (or read with the offset
    // before the gap); a time that occurs twice gives the earlier instant. Milliseconds pass through
    // unchanged. Instants outside the calendar's range (isComputableDay: years 98 to 10001) are
    // refused, here and in the other queries.
    // The queries expand a zone's transitions on first use and keep them in this object; they may
    // be called from several threads.
    TzResult<UtcInstant> localToUtc(CivilInstant local, const std::string& zone,
                                    SkippedTime skipped = SkippedTime::Refuse) const;
    TzResult<CivilInstant> utcToLocal(UtcInstant utc, const std::string& zone) const;
    // The span around a wall-clock time that localToUtc reads with one offset; none for a time it
    // refuses or reads with the offset of another reading (a gap, a time that occurs twice).
    std::optional<LocalSpan> localSpanAt(CivilInstant local, const std::string& zone) const;
    // UTC minus local, in minutes, at a UTC instant.
    TzResult<double> offsetMinutesAt(UtcInstant utc, const std::string& zone) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zorkan
