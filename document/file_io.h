// Reading and writing whole files, for every save and load of the program and the command line.
//
// writeFileAtomically is the one writer of saved files: the content goes into a new temporary file
// in the target's folder, is flushed to the disk, and the temporary file is renamed over the
// target. A failure at any step leaves the old file as it was and removes the temporary file.
// - The temporary file is unnamed (O_TMPFILE) until its content is on the disk, then linked under a
//   short name (".zorkan-" and six characters, so that a target name of 255 bytes still works) and
//   renamed at once: a process killed mid-save leaves nothing behind. Where the file system has no
//   unnamed files, the temporary file is named from the start; such temporaries of ours (that
//   name, owned by the saver) older than a day are removed from the folder on the next save there.
// - A symbolic link is followed to its final target, which is replaced; the link stays. A link in
//   a sticky world-writable folder (/tmp) is followed only when it belongs to the saver or to the
//   folder's owner, as the kernel's protected_symlinks rule has it: a link another user planted
//   there is refused, whatever the system's setting.
// - Refused: an empty name, a target that is a directory or no regular file (device, fifo,
//   socket: /dev/null too, even for root), a file that may not be written (a read-only file is
//   refused even where root could replace it), a folder that may not be written (named in the
//   message).
// - A file with several hard links is refused: renaming a new file over one of its names would
//   silently split it from the others, and writing it in place cannot be atomic (a failure halfway
//   would destroy the content every name shares). The user can save under another name.
// - A replaced file keeps its permission bits (and, where the process may, its owner); a new file
//   gets 0666 less the umask, as any other program would create it.
//
// On Windows (platform/file_system_windows.cpp) the temporary file is named from the start and moved
// over the target with ReplaceFileW, which keeps the old file's attributes and security, or with
// MoveFileExW written through; a target that is a symbolic link or junction is refused, since
// Windows has no sticky folders by which to tell whose link it is; there are no permission bits.
// The system calls live in platform/file_system.h; this file words their failures.
//
// Each failure comes in two wordings: a Russian message for the windows (with the file name) and
// an English reason for the command line (without it). File names in messages are shown by
// printableName.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorkan::document {

struct FileStatus {
    bool ok = false;
    std::string message; // when not ok: the file name and the reason, in Russian
    std::string reason;  // when not ok: the reason alone, in English (the system's words for its errors)
    explicit operator bool() const { return ok; }
};

[[nodiscard]] FileStatus writeFileAtomically(const std::string& path, std::string_view bytes);

// The same for content made while it is written, so that a long export never holds it whole: the
// target is checked first, then `produce` is called with a sink that appends bytes to the
// temporary file (the sink gives false once a write has failed). When `produce` returns false the
// temporary file is dropped, the target stays as it was and the status says `abandoned`.
using ByteSink = std::function<bool(std::string_view bytes)>;
using ContentProducer = std::function<bool(const ByteSink& sink)>;
struct StreamStatus : FileStatus {
    bool abandoned = false; // the producer gave up: nothing was written, and there is no message
};
[[nodiscard]] StreamStatus writeFileAtomically(const std::string& path, const ContentProducer& produce);

struct FileContent {
    std::optional<std::string> bytes; // none: refused, see message and reason
    std::string message;              // Russian, with the file name
    std::string reason;               // English, without it
};

// Largest chart file the program loads: a chart is about a kilobyte, and the view holds the
// whole file in memory and colours it.
constexpr size_t kMaxLoadedFileBytes = size_t{1} << 20;

// Largest data file the program reads ("men.int", "steams.int", "dragon.gif"): the shipped ones
// are at most some hundred kilobytes, and the whole file is held in memory.
constexpr size_t kMaxDataFileBytes = size_t{4} << 20;

// The whole file, or a refusal with the file name and the reason: a name that is no regular file
// (a directory, a fifo, a device: refused before anything is read, so a fifo never blocks), a
// file that cannot be opened or read, or one of more than maxBytes bytes (nothing larger is ever
// held in memory).
[[nodiscard]] FileContent readFileLimited(const std::string& path, size_t maxBytes = kMaxLoadedFileBytes);

// A message of the two functions above with the system's reason at its end (as the C library words
// it in the process's locale) put in Russian, for the windows, which speak Russian whatever the
// locale. A reason that is not in the table stays as it is.
[[nodiscard]] std::string withRussianReason(std::string message);

// A file name as a message shows it, in double quotes: valid UTF-8 as it is; a line break, a tab,
// other control characters, a backslash and bytes that are no UTF-8 as C escapes (\n, \t, \\, \xNN),
// so a name can neither break a message's line nor garble its text. On Windows, where the backslash
// separates folders, it is shown as it is.
std::string printableName(std::string_view name);

} // namespace zorkan::document
