#include "formations/search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calendar/supported_range.h"
#include "formations/query_answers.h"

namespace zorkan::formations {
namespace {

constexpr std::int64_t kMillisecondsPerMinute = 60000;
constexpr std::int64_t kMillisecondsPerHour = 3600000;
constexpr std::int64_t kDoubleHour = 2 * kMillisecondsPerHour;
constexpr int kProgressEvery = 512; // stretches between progress reports

// The first civil minute after `minute` at which the solar time reaches the next double hour
// (they begin at odd hours: 23:00, 01:00, ...), while the civil clock keeps its offset to UTC.
CivilMinute nextDoubleHour(CivilMinute minute, std::int64_t solarMilliseconds) {
    std::int64_t intoHour = (solarMilliseconds - kMillisecondsPerHour) % kDoubleHour;
    if (intoHour < 0) intoHour += kDoubleHour;
    const std::int64_t left = kDoubleHour - intoHour; // 1 .. 2 hours
    return minute + (left + kMillisecondsPerMinute - 1) / kMillisecondsPerMinute;
}

// A moment of the search: its calendar, and the answer of its chart from the query's table.
struct Probe {
    Moment moment;
    const QueryAnswers::Answer* answer = nullptr;
};

// What may change inside a double hour besides the hour itself: the term (and with it the Ju),
// and the zone's offset (which moves the civil clock against the solar one).
bool sameClockAndTerm(const std::optional<Probe>& a, const Probe& b) {
    return a && a->moment.key.term == b.moment.key.term && a->moment.offsetMilliseconds == b.moment.offsetMilliseconds;
}

class Search {
public:
    Search(const SearchRequest& request, const TzDatabase& tz, const SearchCallbacks& callbacks)
        : request_(request), callbacks_(callbacks), charts_(request.settings, tz),
          answers_(request.query, charts_.family()) {}

    SearchOutcome run();

private:
    // The moment at a civil minute with its chart's answer; none when no chart can be computed
    // there (the recomputation or the build refuses).
    std::optional<Probe> probe(CivilMinute minute);
    // Where a term that begins inside (from, end] begins, on the civil clock: the first minute of
    // the term `next` lies in, known from its start; none when the clock's offset changes too or the
    // start lies outside the double hour.
    static std::optional<CivilMinute> termChange(CivilMinute from, CivilMinute end, const Probe& current,
                                                 const std::optional<Probe>& next);
    // The first minute in (good, bad] at which the chart differs from `from` in term or clock, or
    // cannot be computed; `bad` is known to differ.
    CivilMinute firstChange(CivilMinute good, CivilMinute bad, const Probe& from);
    // The first minute in (bad, limit) at which a chart can be computed, or limit.
    CivilMinute firstComputable(CivilMinute bad, CivilMinute limit);
    void addStretch(CivilMinute start, CivilMinute end, const Probe& probe);
    void flush();
    bool cancelled() const { return callbacks_.cancel && callbacks_.cancel->load(std::memory_order_relaxed); }

    const SearchRequest& request_;
    const SearchCallbacks& callbacks_;
    MomentCharts charts_;
    QueryAnswers answers_;
    std::size_t hits_ = 0;
    // The stretch being gathered: one chart over contiguous minutes.
    std::optional<ChartKey> pendingChart_;
    CivilMinute pendingStart_ = 0;
    CivilMinute pendingEnd_ = 0;
    const QueryAnswers::Answer* pendingAnswer_ = nullptr;
};

std::optional<Probe> Search::probe(CivilMinute minute) {
    std::optional<Moment> moment = charts_.momentAt(minute);
    if (!moment) return std::nullopt;
    const QueryAnswers::Answer& answer = answers_.at(*moment, charts_);
    if (answer.refused) return std::nullopt;
    return Probe{*moment, &answer};
}

std::optional<CivilMinute> Search::termChange(CivilMinute from, CivilMinute end, const Probe& current,
                                              const std::optional<Probe>& next) {
    if (!next || next->moment.offsetMilliseconds != current.moment.offsetMilliseconds) return std::nullopt;
    // The term's start lies on the UTC minute grid of `end`, whole minutes before it; with one offset
    // throughout, the civil minutes keep the same distance.
    const double minutesBefore = (next->moment.utc.days - next->moment.termStart.days) * kCivilDayMinutes;
    const CivilMinute change = end - std::llround(minutesBefore);
    if (change <= from || change > end) return std::nullopt;
    return change;
}

CivilMinute Search::firstChange(CivilMinute good, CivilMinute bad, const Probe& from) {
    while (bad - good > 1) {
        const CivilMinute middle = good + (bad - good) / 2;
        if (sameClockAndTerm(probe(middle), from)) {
            good = middle;
        } else {
            bad = middle;
        }
    }
    return bad;
}

CivilMinute Search::firstComputable(CivilMinute bad, CivilMinute limit) {
    CivilMinute step = 1;
    CivilMinute good = bad + 1;
    while (good < limit && !probe(good)) { // a gap is usually an hour: found in a few steps
        bad = good;
        step *= 2;
        good = std::min(limit, bad + step);
    }
    if (good >= limit) {
        good = limit;
        if (bad + 1 >= limit) return limit;
    }
    while (good - bad > 1) {
        const CivilMinute middle = bad + (good - bad) / 2;
        if (probe(middle)) {
            good = middle;
        } else {
            bad = middle;
        }
    }
    return good;
}

void Search::flush() {
    if (!pendingChart_) return;
    for (const PalaceMatch& m : pendingAnswer_->matches) {
        ++hits_;
        if (callbacks_.onHit) callbacks_.onHit(SearchHit{pendingStart_, pendingEnd_, m.palace, m.formations});
    }
    pendingChart_.reset();
    pendingAnswer_ = nullptr;
}

void Search::addStretch(CivilMinute start, CivilMinute end, const Probe& probe) {
    if (pendingChart_ && pendingEnd_ == start && *pendingChart_ == probe.moment.key) {
        pendingEnd_ = end; // the same chart goes on: the same palaces answer
        return;
    }
    flush();
    pendingAnswer_ = probe.answer;
    pendingChart_ = probe.moment.key;
    pendingStart_ = start;
    pendingEnd_ = end;
}

SearchOutcome Search::run() {
    SearchOutcome outcome;
    const CivilMinute first = civilMinuteOf(request_.from);
    const CivilMinute limit = civilMinuteOf(request_.to) + kCivilDayMinutes; // to the end of the last date
    const double span = static_cast<double>(limit - first);

    CivilMinute minute = first;
    std::optional<Probe> current = probe(minute);
    int sinceProgress = 0;
    while (minute < limit) {
        if (cancelled()) {
            outcome.status = SearchStatus::Cancelled;
            break;
        }
        if (callbacks_.onProgress && ++sinceProgress == kProgressEvery) {
            sinceProgress = 0;
            callbacks_.onProgress(static_cast<double>(minute - first) / span);
        }
        if (!current) { // a time the zone skips: no chart until the clock resumes
            minute = firstComputable(minute, limit);
            if (minute < limit) current = probe(minute);
            continue;
        }
        CivilMinute end = nextDoubleHour(minute, current->moment.solarMilliseconds);
        std::optional<Probe> next = probe(end);
        if (!sameClockAndTerm(next, *current)) {
            const std::optional<CivilMinute> known = termChange(minute, end, *current, next);
            const CivilMinute change = known ? *known : firstChange(minute, end, *current);
            if (change < end) {
                end = change;
                next = probe(end);
            }
        }
        addStretch(minute, std::min(end, limit), *current);
        minute = end;
        current = std::move(next);
    }
    flush();
    if (outcome.status == SearchStatus::Finished && callbacks_.onProgress) callbacks_.onProgress(1.0);
    outcome.hits = hits_;
    return outcome;
}

} // namespace

std::optional<std::string> rangeProblem(const CivilDate& from, const CivilDate& to) {
    if (!isSupportedDate(from) || !isSupportedDate(to))
        return std::string("the dates must lie between 0100-01-01 and 9999-12-31");
    if (to < from) return std::string("the range ends before it begins");
    const CivilDate limit{from.year + kMaxSearchYears, from.month, from.day};
    if (!(to < limit)) return "the range is longer than " + std::to_string(kMaxSearchYears) + " years";
    return std::nullopt;
}

SearchOutcome searchFormations(const SearchRequest& request, const TzDatabase& tz, const SearchCallbacks& callbacks) {
    if (const auto problem = rangeProblem(request.from, request.to)) {
        SearchOutcome refused;
        refused.status = SearchStatus::Refused;
        refused.refusal = *problem;
        return refused;
    }
    return Search(request, tz, callbacks).run();
}

} // namespace zorkan::formations
