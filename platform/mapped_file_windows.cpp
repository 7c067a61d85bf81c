#include "platform/mapped_file.h"

#include <fstream>
#include <iterator>

namespace zorkan::platform {

// Read into memory: a mapped file would stay locked against replacement (a tzdata update) for as
// long as the view lives. The path opens through its UTF-16 name.
MappedFile::MappedFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    copy_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    text_ = copy_;
}

MappedFile::~MappedFile() = default;

} // namespace zorkan::platform
