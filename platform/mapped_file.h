// A file's bytes as one read-only view. On POSIX systems the file is mapped rather than copied (a
// fresh process pays for every heap page it touches, and a copy of tzdata.zi costs more than parsing
// what a single zone needs); where it cannot be mapped, and on Windows, it is read into memory.
// A file that cannot be opened gives an empty view.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zorkan::platform {

class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view text() const { return text_; }

private:
    void* mapped_ = nullptr;
    std::string copy_;
    std::string_view text_;
};

} // namespace zorkan::platform
