#include "platform/process.h"

#include <system_error>

namespace zorkan::platform {

std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : self.parent_path();
}

std::vector<std::string> utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string utf8Path(const std::filesystem::path& path) { return path.string(); }
std::filesystem::path pathFromUtf8(const std::string& utf8) { return utf8; }

void useUtf8Console() {}

} // namespace zorkan::platform
