// The system calls of the program's one atomic file writer and of reading a whole file. The rules
// (what is refused, what a replaced file keeps) are those document/file_io.h describes; this layer
// only says what went wrong, as a kind and the C library's error number, and document/ words it.
//
// POSIX: an unnamed temporary file (O_TMPFILE) linked under a short name once its content is on
// the disk, or a named one where the file system has none; symbolic links followed to the final
// target, except a link another user planted in a sticky world-writable folder.
// Windows: a named temporary file in the target's folder, FlushFileBuffers, then ReplaceFileW (an
// existing target keeps its attributes and security) or MoveFileExW with MOVEFILE_WRITE_THROUGH;
// names as UTF-16. A target that is a reparse point (symbolic link, junction) is refused: Windows
// has no sticky folders by which to tell whose link it is. Folders on the way are followed, as a
// profile's folders redirected elsewhere are.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorkan::platform {

struct FileError {
    enum class Kind {
        System,       // error: the C library's error number (errno values on every system)
        PlantedLink,  // name: a link in a shared folder that belongs to another user (POSIX)
        ReparsePoint, // name: a symbolic link, junction or mount point on the way (Windows)
        NotRegular,   // a device, a fifo or a socket
        ReadOnly,     // the file is marked read-only
        HardLinks,    // count: the file's number of names
        Folder,       // name: the folder that cannot take a new file; error as above
        TooLarge,     // larger than the limit the caller gave
        Abandoned,    // the content's maker gave up: nothing was written
    };
    Kind kind = Kind::System;
    int error = 0;
    std::string name;
    unsigned long long count = 0;
};

// Content made while it is written: `make` is called once, after the target was checked, with a
// sink that appends bytes to the temporary file (false once a write failed); when it returns false
// the temporary file is dropped (Abandoned, unless a write failed).
using ContentSink = std::function<bool(std::string_view bytes)>;
using ContentMaker = std::function<bool(const ContentSink& sink)>;

// Replaces (or creates) the file with the content, atomically; none when written. The path is
// UTF-8 and not empty.
std::optional<FileError> replaceFile(const std::string& path, const ContentMaker& make);
inline std::optional<FileError> replaceFile(const std::string& path, std::string_view bytes) {
    return replaceFile(path, [bytes](const ContentSink& sink) { return sink(bytes); });
}

struct ReadResult {
    std::optional<std::string> bytes; // none: see error
    FileError error;
};

// The whole regular file, refused when it has more than maxBytes bytes. The path is UTF-8 and not
// empty.
ReadResult readRegularFile(const std::string& path, size_t maxBytes);

} // namespace zorkan::platform
