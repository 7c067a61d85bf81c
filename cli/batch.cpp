#include "cli/batch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "calendar/tzdb.h"
#include "chart/chart_document.h"
#include "cli/chart_output.h"
#include "document/plain_text.h"
#include "document/rtf.h"
#include "captions/calendar_captions.h"

#ifndef O_CLOEXEC
#define O_CLOEXEC 0 // Windows: handles are not inherited by default
#endif
#ifndef O_BINARY
#define O_BINARY 0 // POSIX reads bytes as they are
#endif

namespace zorkan::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string systemReason(int error) { return std::strerror(error); }

} // namespace

MomentReader::MomentReader(LineReader lines, std::string sourceName)
    : lines_(std::move(lines)), sourceName_(std::move(sourceName)) {}

std::optional<Moment> MomentReader::next() {
    std::string line;
    while (true) {
        switch (lines_.next(line)) {
        case LineReader::Status::End:
            return std::nullopt;
        case LineReader::Status::TooLong:
            throw UsageError("moment on line " + std::to_string(lines_.number()) + " is longer than " +
                             std::to_string(kMaxBatchLineBytes) + " bytes: expected YYYY-MM-DD HH:MM");
        case LineReader::Status::ReadError:
            throw Refusal("cannot read " + sourceName_ + " at line " + std::to_string(lines_.number()) + ": " +
                          systemReason(lines_.error()));
        case LineReader::Status::Line:
            break;
        }
        const int number = lines_.number();
        if (number == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            line.erase(0, kByteOrderMark.size());
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const size_t space = line.find(' ');
        std::optional<CivilDate> date;
        std::optional<TimeOfDay> time;
        if (space != std::string::npos && line.find('\0') == std::string::npos) {
            date = parseIsoDate(line.substr(0, space));
            time = parseTimeOfDay(line.substr(space + 1));
        }
        if (!date || !time)
            throw UsageError("moment on line " + std::to_string(number) + " '" + shown(line) +
                             "': expected YYYY-MM-DD HH:MM");
        if (++count_ > kMaxBatchMoments)
            throw Refusal("more than " + std::to_string(kMaxBatchMoments) + " moments (line " + std::to_string(number) +
                          "): split the list");
        return Moment{*date, *time, line, number};
    }
}

BatchInput::BatchInput(const std::string& name) {
    const std::string shownName = "--moments '" + shown(name) + "'";
    if (name == "-") {
        struct stat st {};
        if (fstat(STDIN_FILENO, &st) == 0 && S_ISDIR(st.st_mode))
            throw Refusal("cannot read standard input: " + systemReason(EISDIR));
        fd_ = STDIN_FILENO;
        return;
    }
    // Checked before the open, which would wait for a writer on a fifo (that wait is wanted: a
    // pipe is a batch input); a device or a directory is never opened.
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) throw Refusal("cannot read " + shownName + ": " + systemReason(errno));
    const auto acceptable = [](const struct stat& s) { return S_ISREG(s.st_mode) || S_ISFIFO(s.st_mode); };
    const auto notAcceptable = [&](const struct stat& s) {
        return Refusal("cannot read " + shownName + ": " +
                       (S_ISDIR(s.st_mode) ? systemReason(EISDIR) : std::string("it is no regular file or pipe")));
    };
    if (!acceptable(st)) throw notAcceptable(st);
    fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_BINARY);
    if (fd_ < 0) throw Refusal("cannot read " + shownName + ": " + systemReason(errno));
    owned_ = true;
    if (fstat(fd_, &st) != 0 || !acceptable(st)) {
        close(fd_);
        owned_ = false;
        throw notAcceptable(st);
    }
}

BatchInput::~BatchInput() {
    if (owned_) close(fd_);
}

std::variant<RecomputeResult, std::string> recomputeRun(const CalendarRun& run, ChartSession& session) {
    if (run.settingsError) return std::string(kCorrectionRefusal);
    session.setMoment(run.date, run.time);
    session.setFamilyItem(run.settings.familyItem);
    session.setSettings(run.settings.session);
    session.startAfresh();
    RecomputeResult result = session.recompute();
    if (result.error) return commandLineRefusalText(result);
    return result;
}

void reportRefusal(const std::string& moment, const std::string& message) { printError(moment + ": " + message); }


BatchOutput::BatchOutput() = default;

BatchOutput::BatchOutput(const document::ByteSink& sink) : sink_(&sink) {}

bool BatchOutput::write(const std::string& bytes) {
    if (sink_) return (*sink_)(bytes);
    return bytes.empty() || emitText(bytes);
}

ChartFileForm chartFileForm(const std::string& path, bool json) {
    if (json) return ChartFileForm::JsonLines;
    return isRtfName(path) ? ChartFileForm::Rtf : ChartFileForm::Text;
}

struct ChartFileStream::Rtf {
    document::RtfStream writer;
    std::FILE* spool = nullptr;
    ~Rtf() {
        if (spool) std::fclose(spool);
    }
};

ChartFileStream::ChartFileStream(ChartFileForm form, BatchOutput& out) : form_(form), out_(out) {
    if (form_ != ChartFileForm::Rtf) return;
    rtf_ = std::make_unique<Rtf>();
    rtf_->spool = std::tmpfile();
    if (!rtf_->spool) spoolError_ = "cannot make a temporary file: " + systemReason(errno);
}

ChartFileStream::~ChartFileStream() = default;

bool ChartFileStream::addGrid(const ChartGrid& grid, const document::StyledText* caption) {
    if (form_ == ChartFileForm::Printed) {
        std::string bytes;
        for (const std::string& line : grid.lines()) bytes += line + '\n';
        return out_.write(bytes);
    }
    if (form_ == ChartFileForm::Text) {
        // As writeCharts joins the lines of every chart: only the very last empty line is dropped.
        std::vector<std::string> lines = grid.lines();
        std::string bytes = pendingEmptyLine_ ? "\r\n" : "";
        pendingEmptyLine_ = !lines.empty() && lines.back().empty();
        bytes += document::plainTextBytes(lines);
        return bytes.empty() || out_.write(bytes);
    }
    if (!rtf_ || !rtf_->spool) return false;
    document::StyledText text;
    if (caption) text = *caption;
    text.append(styledChart(grid));
    const std::string body = rtf_->writer.paragraphs(text);
    if (std::fwrite(body.data(), 1, body.size(), rtf_->spool) != body.size()) {
        spoolError_ = "cannot write a temporary file: " + systemReason(errno);
        return false;
    }
    return true;
}

bool ChartFileStream::addJsonLine(const std::string& line) { return out_.write(line); }

bool ChartFileStream::finish() {
    if (form_ != ChartFileForm::Rtf) return true;
    if (!rtf_ || !rtf_->spool) return false;
    if (!out_.write(rtf_->writer.header())) return false;
    if (std::fflush(rtf_->spool) != 0 || std::fseek(rtf_->spool, 0, SEEK_SET) != 0) {
        spoolError_ = "cannot read a temporary file back: " + systemReason(errno);
        return false;
    }
    std::string chunk(size_t{1} << 16, '\0');
    while (true) {
        const size_t n = std::fread(chunk.data(), 1, chunk.size(), rtf_->spool);
        if (n > 0 && !out_.write(chunk.substr(0, n))) return false;
        if (n < chunk.size()) break;
    }
    if (std::ferror(rtf_->spool)) {
        spoolError_ = "cannot read a temporary file back: " + systemReason(errno);
        return false;
    }
    return out_.write(document::RtfStream::trailer());
}

bool writeFileStreaming(const std::string& path, const std::function<bool(BatchOutput&)>& produce) {
    // An exception (a bad line of the input) abandons the file, then goes on its way.
    std::exception_ptr thrown;
    const document::StreamStatus status = document::writeFileAtomically(path, [&](const document::ByteSink& sink) {
        try {
            BatchOutput out(sink);
            return produce(out);
        } catch (...) {
            thrown = std::current_exception();
            return false;
        }
    });
    if (thrown) std::rethrow_exception(thrown);
    if (status.ok) return true;
    if (!status.abandoned) printError("cannot save " + document::printableName(path) + ": " + status.reason);
    return false;
}

} // namespace zorkan::cli
