// What the subcommands that compute many moments in one process share: the moments read from a
// stream as they come, the recomputation with term crossings kept across moments, and the writing
// of every chart as it is made, to standard output or into the atomic writer's temporary file, so
// that memory stays the same whatever the number of moments. A refusal drops the temporary file:
// the named file is written whole or not at all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "calendar/calendar_state.h"
#include "chart/grid.h"
#include "document/styled_text.h"
#include "cli/line_reader.h"
#include "cli/options.h"
#include "document/file_io.h"

namespace zorkan::cli {

// One moment of a batch: civil date and time of day, the text naming it in messages and its line.
struct Moment {
    CivilDate date;
    TimeOfDay time;
    std::string text;
    int line = 0;
};

// Most moments one batch takes: some eleven years of hourly charts. More is refused (exit 1)
// rather than left to run for hours.
constexpr int kMaxBatchMoments = 100000;

// Lines "YYYY-MM-DD HH:MM" (or HH:MM:SS) one at a time; blank lines are skipped, a CR before the
// line break and a byte-order mark before the first line are ignored. A line that is no moment or
// is longer than kMaxBatchLineBytes is a UsageError naming its number; a read error or more than
// kMaxBatchMoments moments a Refusal.
class MomentReader {
public:
    MomentReader(LineReader lines, std::string sourceName);
    // The next moment, or none at the end.
    std::optional<Moment> next();

private:
    LineReader lines_;
    std::string sourceName_;
    int count_ = 0;
};

// The batch input named by --moments: "-" standard input, otherwise a regular file or a pipe
// (a directory, a device or a socket is refused, as is a file that cannot be opened: Refusal).
class BatchInput {
public:
    explicit BatchInput(const std::string& name);
    ~BatchInput();
    BatchInput(const BatchInput&) = delete;
    BatchInput& operator=(const BatchInput&) = delete;
    int descriptor() const { return fd_; }

private:
    int fd_ = 0;
    bool owned_ = false;
};

// The recomputation of a run in the caller's session, whose kept term crossings serve every moment
// of the batch; the session takes the run's moment, family and settings and starts from a fresh
// calendar state, as a single invocation would. The result, or the message of the refusal (of the
// settings' correction or of the recomputation).
std::variant<RecomputeResult, std::string> recomputeRun(const CalendarRun& run, ChartSession& session);

// A refusal of a moment on standard error: "zorkan-cli: error: <moment>: <message>".
void reportRefusal(const std::string& moment, const std::string& message);

// Where a batch writes: standard output, line by line (a failed write is reported once and
// stops the batch), or the sink of a file being written.
class BatchOutput {
public:
    // Standard output.
    BatchOutput();
    // The named file's sink, as the atomic writer gives it.
    explicit BatchOutput(const document::ByteSink& sink);
    // Writes the bytes (whole lines); false when the output failed (already reported for standard
    // output; for a file the atomic writer reports it).
    bool write(const std::string& bytes);

private:
    const document::ByteSink* sink_ = nullptr;
};

// What a file of charts holds, by the name's extension and --json.
enum class ChartFileForm {
    Text,      // the plain-text save: CR LF after every line
    Rtf,       // the RTF save
    JsonLines, // one record a line
    Printed,   // the grid's lines as standard output shows them, LF after each
};
ChartFileForm chartFileForm(const std::string& path, bool json);

// Charts written as they come in one of those forms: text lines, JSON lines, or RTF (whose font
// and colour tables go before the charts, so their paragraphs wait in a temporary spool file
// until finish() writes the header and copies them behind it). writeCharts of all of them gives
// the same bytes.
class ChartFileStream {
public:
    ChartFileStream(ChartFileForm form, BatchOutput& out);
    ~ChartFileStream();
    ChartFileStream(const ChartFileStream&) = delete;
    ChartFileStream& operator=(const ChartFileStream&) = delete;

    // A grid, in RTF after its caption when one is given (the text forms hold the grid alone).
    bool addGrid(const ChartGrid& grid, const document::StyledText* caption = nullptr);
    bool addJsonLine(const std::string& line);
    bool finish();
    // Why the spool failed, when addGrid or finish gave false without an output failure.
    const std::string& spoolError() const { return spoolError_; }

private:
    struct Rtf;
    ChartFileForm form_;
    BatchOutput& out_;
    std::unique_ptr<Rtf> rtf_;
    std::string spoolError_;
    bool pendingEmptyLine_ = false;
};

// Writes the file `path` through the atomic writer with what `produce` puts into it; `produce`
// returns false after reporting a refusal, and then nothing is written. A failed save is printed.
// Returns success.
bool writeFileStreaming(const std::string& path, const std::function<bool(BatchOutput&)>& produce);

} // namespace zorkan::cli
