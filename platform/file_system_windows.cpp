#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

#include <windows.h>

#include "platform/wide.h"

namespace zorkan::platform {
namespace {

// Our temporary files: this prefix and six characters from kNameCharacters, as on POSIX systems.
constexpr std::wstring_view kTemporaryPrefix = L".zorkan-";
constexpr size_t kTemporarySuffixLength = 6;
constexpr std::wstring_view kNameCharacters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;
constexpr ULONGLONG kStaleTemporary100ns = 24ULL * 60 * 60 * 10'000'000; // a day

// The C library's error number for a Windows error, so that both systems word failures alike.
int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return EBUSY;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
    }
}

FileError systemError(DWORD error) { return FileError{FileError::Kind::System, errnoOf(error), {}, 0}; }

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The target's folder as a prefix to put a name after: "C:/Users/x/", "C:", or empty for the
// working folder.
std::wstring folderPrefix(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos) return path.substr(0, separator + 1);
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return {};
}

// The folder as a message names it.
std::string shownFolder(const std::wstring& prefix) {
    if (prefix.empty()) return ".";
    std::wstring folder = prefix;
    if (folder.size() > 1 && isSeparator(folder.back()) && !(folder.size() == 3 && folder[1] == L':')) folder.pop_back();
    return toUtf8(folder);
}

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    explicit operator bool() const { return h != INVALID_HANDLE_VALUE; }
};

std::wstring randomTemporaryName(const std::wstring& prefix) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
    std::wstring name = prefix + std::wstring(kTemporaryPrefix);
    for (size_t i = 0; i < kTemporarySuffixLength; ++i) name += kNameCharacters[pick(generator)];
    return name;
}

bool isOurTemporaryName(std::wstring_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporarySuffixLength || name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
        return false;
    return name.substr(kTemporaryPrefix.size()).find_first_not_of(kNameCharacters) == std::wstring_view::npos;
}

ULONGLONG ticks(FILETIME t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Removes temporaries of ours that a killed save left, untouched for a day.
void removeStaleTemporaries(const std::wstring& prefix) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((prefix + std::wstring(kTemporaryPrefix) + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    do {
        const bool plainFile = (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        if (plainFile && isOurTemporaryName(entry.cFileName) &&
            ticks(now) - ticks(entry.ftLastWriteTime) > kStaleTemporary100ns)
            DeleteFileW((prefix + entry.cFileName).c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// What is there under the name now, opened without following a reparse point and without any
// access to the content, so that neither a device nor another program's open file is disturbed.
struct Existing {
    bool exists = false;
    BY_HANDLE_FILE_INFORMATION info{};
};

std::optional<FileError> inspect(const std::wstring& target, Existing& existing) {
    Handle file(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
        return systemError(error);
    }
    if (GetFileType(file.h) != FILE_TYPE_DISK) return FileError{FileError::Kind::NotRegular, 0, {}, 0};
    if (!GetFileInformationByHandle(file.h, &existing.info)) return systemError(GetLastError());
    existing.exists = true;
    const DWORD attributes = existing.info.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileError{FileError::Kind::ReparsePoint, 0, toUtf8(target), 0};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileError{FileError::Kind::System, EISDIR, {}, 0};
    if (attributes & FILE_ATTRIBUTE_DEVICE) return FileError{FileError::Kind::NotRegular, 0, {}, 0};
    if (attributes & FILE_ATTRIBUTE_READONLY) return FileError{FileError::Kind::ReadOnly, EACCES, {}, 0};
    if (existing.info.nNumberOfLinks > 1)
        return FileError{FileError::Kind::HardLinks, 0, {}, static_cast<unsigned long long>(existing.info.nNumberOfLinks)};
    return std::nullopt;
}

} // namespace

std::optional<FileError> replaceFile(const std::string& path, const ContentMaker& make) {
    const std::wstring target = toWide(path);
    if (target.empty() || isSeparator(target.back()) || (target.size() == 2 && target[1] == L':'))
        return FileError{FileError::Kind::System, EISDIR, {}, 0};
    Existing existing;
    if (auto failure = inspect(target, existing)) return failure;
    if (existing.exists) {
        // May the file be written, and is no other program holding it against writers?
        Handle probe(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe) return systemError(GetLastError());
    }

    const std::wstring prefix = folderPrefix(target);
    removeStaleTemporaries(prefix);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = randomTemporaryName(prefix);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            const DWORD error = GetLastError();
            return FileError{FileError::Kind::Folder, errnoOf(error), shownFolder(prefix), 0};
        }
    }
    if (file == INVALID_HANDLE_VALUE) return systemError(ERROR_FILE_EXISTS);
    DWORD fillError = 0;
    const ContentSink sink = [&](std::string_view bytes) {
        if (fillError != 0) return false;
        if (writeAll(file, bytes)) return true;
        fillError = GetLastError();
        return false;
    };
    const bool made = make(sink);
    const bool filled = made && fillError == 0 && FlushFileBuffers(file);
    if (made && fillError == 0 && !filled) fillError = GetLastError();
    CloseHandle(file);
    if (!filled) {
        DeleteFileW(temporary.c_str());
        if (fillError == 0) return FileError{FileError::Kind::Abandoned, 0, {}, 0};
        return systemError(fillError);
    }
    // An existing file is replaced in place of its name: it keeps its attributes, security and
    // creation time. Where that fails (some network shares cannot), and for a new file, the
    // temporary file is moved over the name, written through to the disk before the call returns;
    // after any failure of ReplaceFileW the temporary file is still there under its own name.
    bool moved = existing.exists && ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                                 REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                                                 nullptr, nullptr);
    DWORD error = 0;
    if (!moved) {
        moved = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!moved) error = GetLastError();
    }
    if (!moved) {
        DeleteFileW(temporary.c_str());
        return systemError(error);
    }
    return std::nullopt;
}

ReadResult readRegularFile(const std::string& path, size_t maxBytes) {
    const auto failure = [](FileError error) { return ReadResult{std::nullopt, std::move(error)}; };
    const std::wstring name = toWide(path);
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes)) {
        // A device name (NUL, CON) has no attributes to read; it is no regular file either.
        const DWORD error = GetLastError();
        Handle device(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        if (device && GetFileType(device.h) != FILE_TYPE_DISK) return failure(FileError{FileError::Kind::NotRegular, 0, {}, 0});
        return failure(systemError(error));
    }
    if (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return failure(FileError{FileError::Kind::System, EISDIR, {}, 0});
    Handle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return failure(systemError(GetLastError()));
    if (GetFileType(file.h) != FILE_TYPE_DISK) return failure(FileError{FileError::Kind::NotRegular, 0, {}, 0});
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.h, &size)) return failure(systemError(GetLastError()));
    const FileError tooLarge{FileError::Kind::TooLarge, 0, {}, 0};
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) return failure(tooLarge);
    // The file's size, and one byte more to see its end at once.
    std::string bytes(static_cast<size_t>(size.QuadPart) + 1, '\0');
    size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) { // a file that grew while it was read
            if (filled > maxBytes) return failure(tooLarge);
            bytes.resize(std::min(maxBytes + 1, filled * 2 + 4096));
        }
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1u << 30));
        if (!ReadFile(file.h, bytes.data() + filled, chunk, &n, nullptr)) return failure(systemError(GetLastError()));
        if (n == 0) break;
        filled += n;
    }
    if (filled > maxBytes) return failure(tooLarge);
    bytes.resize(filled);
    return ReadResult{std::move(bytes), {}};
}

} // namespace zorkan::platform
