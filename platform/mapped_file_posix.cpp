#include "platform/mapped_file.h"

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorkan::platform {

MappedFile::MappedFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        void* mapped = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            mapped_ = mapped;
            text_ = std::string_view(static_cast<const char*>(mapped), static_cast<size_t>(info.st_size));
        }
    }
    ::close(fd);
    if (!mapped_) {
        std::ifstream in(path, std::ios::binary);
        copy_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        text_ = copy_;
    }
}

MappedFile::~MappedFile() {
    if (mapped_) ::munmap(mapped_, text_.size());
}

} // namespace zorkan::platform
