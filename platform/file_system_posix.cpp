#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorkan::platform {
namespace {

constexpr int kMaxLinkHops = 40; // as the kernel's limit for a path (ELOOP)

// Our temporary files: this prefix and six characters from kNameCharacters.
constexpr std::string_view kTemporaryPrefix = ".zorkan-";
constexpr size_t kTemporarySuffixLength = 6;
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;
constexpr time_t kStaleTemporarySeconds = 24 * 60 * 60;

FileError systemError(int error) { return FileError{FileError::Kind::System, error, {}, 0}; }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's protected_symlinks rule: in a sticky world-writable folder, a link is followed only
// by its owner or when it belongs to the folder's owner.
bool plantedLink(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (stat(folderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && linkInfo.st_uid != geteuid() && linkInfo.st_uid != folder.st_uid;
}

// Follows symbolic links to the final target (which need not exist yet).
std::optional<FileError> resolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return std::nullopt;
            return systemError(errno);
        }
        if (!S_ISLNK(st.st_mode)) return std::nullopt;
        if (plantedLink(target, st)) return FileError{FileError::Kind::PlantedLink, 0, target, 0};
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = readlink(target.c_str(), buffer.data(), buffer.size());
        if (n < 0) return systemError(errno);
        const std::string link(buffer.data(), static_cast<size_t>(n));
        target = !link.empty() && link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    return systemError(ELOOP);
}

mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string randomTemporaryName(const std::string& folder) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
    std::string name = folder + "/" + std::string(kTemporaryPrefix);
    for (size_t i = 0; i < kTemporarySuffixLength; ++i) name += kNameCharacters[pick(generator)];
    return name;
}

bool isOurTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporarySuffixLength || name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
        return false;
    return name.substr(kTemporaryPrefix.size()).find_first_not_of(kNameCharacters) == std::string_view::npos;
}

// Removes temporaries of ours that a killed save left: our name, a regular file of the saver's,
// untouched for a day (a save in progress elsewhere is never that old).
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!isOurTemporaryName(entry->d_name)) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > kStaleTemporarySeconds)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

struct Existing {
    bool exists = false;
    struct stat info {};
};

// Gives the new content the old file's permission bits (and owner, where the process may), or a
// new file's.
bool setMode(int fd, const Existing& existing) {
    if (!existing.exists) return fchmod(fd, 0666 & ~currentUmask()) == 0;
    if (fchmod(fd, existing.info.st_mode & 07777) != 0) return false;
    // Only root may give the file back to its owner; for anyone else it is theirs already.
    if (existing.info.st_uid != geteuid() || existing.info.st_gid != getegid()) {
        if (fchown(fd, existing.info.st_uid, existing.info.st_gid) != 0) {
            // Not permitted: the new file stays the saver's, as a new file would be.
        }
    }
    return true;
}

// The content of a replacement: its maker, and whether it gave up.
struct Content {
    const ContentMaker& make;
    bool abandoned = false;
};

// Fills fd: the mode, the maker's bytes, the flush. On failure errno holds the reason; a maker
// that gives up leaves `abandoned` set.
bool fillAndFlush(int fd, const Existing& existing, Content& content) {
    if (!setMode(fd, existing)) return false;
    int writeError = 0;
    const ContentSink sink = [&](std::string_view bytes) {
        if (writeError != 0) return false;
        if (writeAll(fd, bytes)) return true;
        writeError = errno;
        return false;
    };
    const bool made = content.make(sink);
    if (writeError != 0) {
        errno = writeError;
        return false;
    }
    if (!made) {
        content.abandoned = true;
        errno = ECANCELED;
        return false;
    }
    return fsync(fd) == 0;
}

// A maker that copies what fd holds from its start: the content of an unnamed file that could not
// be linked, for the named way to take over without making it again.
ContentMaker copyOf(int fd) {
    return [fd](const ContentSink& sink) {
        if (lseek(fd, 0, SEEK_SET) != 0) return false;
        std::vector<char> buffer(size_t{1} << 16);
        while (true) {
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            if (!sink(std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
        }
    };
}

// Gives the unnamed file fd a short random name in the folder. Returns the errno of a failure,
// or 0.
int linkUnnamed(int fd, const std::string& folder, std::string& name) {
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = randomTemporaryName(folder);
        // Without /proc only a process that may read any file links by descriptor.
        if (linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        int error = errno;
        if (error != EEXIST && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (error != EEXIST) error = errno;
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// The content written into an unnamed temporary file in the folder, then linked under a short
// name. Returns the errno of a failure (0 on success); ENOTSUP when the folder has no unnamed files
// or they cannot be linked, for the named way to take over. Content made but not linked stays open
// in `unlinked` for the named way to copy.
int writeUnnamed(const std::string& folder, const Existing& existing, Content& content, std::string& temporary,
                 int& unlinked) {
    unlinked = -1;
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return ENOTSUP; // an old kernel or a file system without them; the named way says why
    if (!fillAndFlush(fd, existing, content)) {
        const int error = errno;
        close(fd);
        return error;
    }
    const int error = linkUnnamed(fd, folder, temporary);
    if (error == 0 || error == EEXIST) {
        close(fd);
        return error;
    }
    unlinked = fd;
    return ENOTSUP;
}

// The same with a temporary file named from its creation.
int writeNamed(const std::string& folder, const Existing& existing, Content& content, std::string& temporary,
               bool& created) {
    created = false;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = randomTemporaryName(folder);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    created = true;
    if (!fillAndFlush(fd, existing, content)) {
        const int error = errno;
        close(fd);
        return error;
    }
    return close(fd) == 0 ? 0 : errno;
}

} // namespace

std::optional<FileError> replaceFile(const std::string& path, const ContentMaker& make) {
    std::string target;
    if (auto failure = resolveLinks(path, target)) return failure;
    if (nameOf(target).empty()) return systemError(EISDIR);

    Existing existing;
    existing.exists = stat(target.c_str(), &existing.info) == 0;
    if (!existing.exists && errno != ENOENT) return systemError(errno);
    if (existing.exists) {
        const struct stat& st = existing.info;
        if (S_ISDIR(st.st_mode)) return systemError(EISDIR);
        if (!S_ISREG(st.st_mode)) return FileError{FileError::Kind::NotRegular, 0, {}, 0};
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return FileError{FileError::Kind::ReadOnly, EACCES, {}, 0};
        if (access(target.c_str(), W_OK) != 0) return systemError(errno);
        if (st.st_nlink > 1)
            return FileError{FileError::Kind::HardLinks, 0, {}, static_cast<unsigned long long>(st.st_nlink)};
    }

    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    std::string temporary;
    Content content{make};
    int unlinked = -1;
    int error = writeUnnamed(folder, existing, content, temporary, unlinked);
    const FileError abandoned{FileError::Kind::Abandoned, 0, {}, 0};
    if (error == ENOTSUP) {
        // Made once: content written into an unnamed file that could not be linked is copied.
        const ContentMaker copy = unlinked >= 0 ? copyOf(unlinked) : ContentMaker();
        Content again{unlinked >= 0 ? copy : make};
        bool created = false;
        error = writeNamed(folder, existing, again, temporary, created);
        if (unlinked >= 0) close(unlinked);
        if (error != 0) {
            if (created) unlink(temporary.c_str());
            if (again.abandoned) return abandoned;
            return created ? systemError(error) : FileError{FileError::Kind::Folder, error, folder, 0};
        }
    } else if (error != 0) {
        if (content.abandoned) return abandoned;
        return systemError(error);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(temporary.c_str());
        return systemError(error);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return std::nullopt;
}

ReadResult readRegularFile(const std::string& path, size_t maxBytes) {
    const auto failure = [](FileError error) { return ReadResult{std::nullopt, std::move(error)}; };
    const auto notRegular = [&] { return failure(FileError{FileError::Kind::NotRegular, 0, {}, 0}); };
    // Checked before the open, which would wait for a writer on a fifo; the open itself does not
    // wait either, and the open file is checked again.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return failure(systemError(errno));
    if (S_ISDIR(st.st_mode)) return failure(systemError(EISDIR));
    if (!S_ISREG(st.st_mode)) return notRegular();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure(systemError(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        close(fd);
        return S_ISREG(st.st_mode) ? failure(systemError(error)) : notRegular();
    }
    const FileError tooLarge{FileError::Kind::TooLarge, 0, {}, 0};
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        return failure(tooLarge);
    }
    // The file's size, and one byte more to see its end at once.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t size = 0;
    while (true) {
        if (size == bytes.size()) { // a file that grew while it was read
            if (size > maxBytes) {
                close(fd);
                return failure(tooLarge);
            }
            bytes.resize(std::min(maxBytes + 1, size * 2 + 4096));
        }
        const ssize_t n = read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            return failure(systemError(error));
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    close(fd);
    if (size > maxBytes) return failure(tooLarge);
    bytes.resize(size);
    return ReadResult{std::move(bytes), {}};
}

} // namespace zorkan::platform
